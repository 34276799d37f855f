// Part-program sequencer. Every scan it runs the key sequence that starts a
// program on the CNC when the operator screen asks for it in automatic, calls
// the host's program-status save and restore while the machine-line screens
// request them, keeps VolantinoInAutomatico, and publishes the selector
// values that the part program reads as machine variables.
//
// It runs in the middle of the scan, after the machine-line screens, which
// write its requests.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestPartProgram.fields"

namespace {

// Request codes of the operator screen that start the sequence.
bool richiesta_programma() { return HmiRequest == 1 || HmiRequest == 13 || HmiRequest == 99; }

// The value published for the technology of a tool; a technology not in the
// list (6.0 among them) leaves the value as it is.
struct ValorePerTecnologia {
  double tecnologia;
  Double valore;
};
inline constexpr ValorePerTecnologia kValori[] = {
    {0.0, ValoreDaCnc5016}, {1.0, V942}, {2.0, V945}, {3.0, V943},
    {4.0, V944},            {5.0, V844}, {7.0, FiltroMappa2},  // V[1207]
};

void valore_per_tecnologia(Double tecnologia, Double valore) {
  for (const ValorePerTecnologia& v : kValori)
    if (tecnologia == v.tecnologia) {
      set(valore, v.valore);
      return;
    }
}

}  // namespace

void PLC_GestPartProgram() {
  using P = PassiProgramma;

  // 1. A CNC reset, or the machine switching off, ends a running sequence and
  // puts retrace back as it was. (The machine off would otherwise let the
  // sequence go on to select and start a program.)
  if ((cnc_reset() || !MacchinaAccesa) && PassoProgramma != P::Riposo) {
    set(RetraceAbilitato, RetraceAbilitatoSalvato);
    set(PassoProgramma, P::Riposo);
  }

  // 2. The start, tested whatever the step. Retrace is saved only by a start
  // from idle: a second request during the sequence would save the retrace
  // that the sequence has switched off, and it would stay off. With the
  // machine off the request is taken and dropped: the sequence would end on
  // the next scan (rung 1), and a request left waiting would start a
  // program by itself once the machine comes on.
  if (AbilitaRichiestaHmiProgramma == 1.0 && ModoAutomatico != 0 && !CncInLavoro && richiesta_programma()) {
    if (!MacchinaAccesa) {
      set(HmiRequest, 0);
    } else {
      if (PassoProgramma == P::Riposo) set(RetraceAbilitatoSalvato, RetraceAbilitato);
      set(PassoProgramma, P::Avvio);
    }
  }

  // 3. The key sequence. Its keys wait for a free mailbox; a key that waits
  // is let through by the key that the cut control posts over and over.
  switch (PassoProgramma) {
    case P::Riposo: break;
    case P::Avvio:
      set(RetraceAbilitato, false);
      set(HmiRequest, 0);
      set(PassoProgramma, P::SelezioneProgramma);
      break;
    case P::Tasto94:
      if (post_key_when_free(0x94)) set(PassoProgramma, P::SelezioneProgramma);
      break;
    case P::SelezioneProgramma:
      if (post_key_when_free(0x98)) {
        set(ParolaCncB6, 1);
        set(PassoProgramma, P::Start);
      }
      break;
    case P::Start:
      if (CicloAttivo == 0 && post_key_when_free(0xb2)) set(PassoProgramma, P::AttesaLavoro);
      break;
    case P::AttesaLavoro:
      if (free_mailbox() && CncInLavoro) set(PassoProgramma, P::AttesaFineLavoro);
      break;
    case P::AttesaFineLavoro:
      if (!CncInLavoro && post_key_when_free(0x9a)) {
        set(RetraceAbilitato, RetraceAbilitatoSalvato);
        set(PassoProgramma, P::Riposo);
      }
      break;
  }

  // 4. Program status: the host is called on every scan in automatic while
  // the request lasts, until it reports done.
  if (ModoAutomatico != 0 && RichiestaSalvaStatoProgramma) {
    esito = static_cast<uint16_t>(SaveProgramStatus());
    if (esito == 0) {
      set(StatoProgrammaSalvato, true);
      set(RichiestaSalvaStatoProgramma, false);
    }
  }
  if (ModoAutomatico != 0 && RichiestaRipristinoStatoProgramma) {
    esito = static_cast<uint16_t>(RestoreProgramStatus());
    if (esito == 0) {
      set(StatoProgrammaSalvato, false);
      set(RichiestaRipristinoStatoProgramma, false);
    }
  }

  // 5. Handwheel intervention during automatic: set while the CNC idles in
  // automatic with its mode word 0x56, held by that word alone.
  if (ModoAutomatico != 0 && ModoCnc56 != 0 && !CncInLavoro) set(VolantinoInAutomatico, true);
  set(VolantinoInAutomatico, VolantinoInAutomatico && ModoCnc56 != 0);

  // 6. The head code, first case that applies.
  const bool via = VolantinoInAutomatico;
  double codice_testa = 0.0;
  if (via && V5100 == 1.0 && !TestaCoerente) codice_testa = 1.0;
  else if (via && V5101 == 1.0 && TestaCoerente) codice_testa = 2.0;
  else if (via && ((V5100 == 0.0 && !TestaCoerente) || (V5101 == 0.0 && TestaCoerente))) codice_testa = 3.0;
  set(CodiceSelezioneTesta, codice_testa);

  // 7.
  double codice2 = 0.0;
  if (V5100 == 1.0 && V5101 == 0.0) codice2 = 1.0;
  else if (V5100 == 0.0 && V5101 == 1.0) codice2 = 2.0;
  else if (V5100 == 1.0 && V5101 == 1.0) codice2 = 3.0;
  set(CodiceSelezione2, codice2);

  // 8. The high byte of CNC variable 5016, as a signed byte. A read that
  // fails (a negative result) leaves the last value read, never one the CNC
  // did not give.
  uint8_t variabile[8] = {};
  if (read_var(1, 5016, -1, -1, variabile) >= 0) set(ValoreDaCnc5016, static_cast<int8_t>(variabile[1]));

  // 9, 10. The values of the technologies of axes 0 and 10.
  valore_per_tecnologia(TecnologiaAsse0, ValoreTecnologiaAsse0);
  valore_per_tecnologia(TecnologiaAsse10, ValoreTecnologiaAsse10);

  // 11. Four separate tests; a pair that none of them takes leaves the value.
  if (V963 == 0.0 && V5098 == 0.0) set(CodiceSelezione1, 0.0);
  if (V963 == 1.0 && V5098 == 0.0) set(CodiceSelezione1, 1.0);
  if (V963 == 0.0 && V5098 == 1.0) set(CodiceSelezione1, 2.0);
  if (V963 == 1.0 && V5098 == 1.0) set(CodiceSelezione1, 3.0);
}

}  // namespace plc
