// Height-map loading and height following of the waterjet heads: the map
// file of the active head loaded into the host's map service (functions 180
// and 199, or the screens), the map value published every scan while it is
// loaded, and, from function 199, the head's height axis driven as a
// PLC-driven servo axis (the host's Smv services) to the map value (mode
// 1206) or to the reference less the lagged axis position (mode 1205),
// until function 196, a reset outside retrace or the machine-on input
// dropping. Head 1 follows with axis 4, head 2 with axis 11.
//
// Whatever drops a follower also stops its axis and switches the servo mode
// off: a follower dropped by a change of head or of the mode selector would
// otherwise leave its axis under the PLC and the other head waiting for the
// mode to go off.
#include "link/conventions.h"
#include "link/numeric.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"
#include "shared/height_maps.h"
#include "shared/syn_dat.h"

namespace plc {
#include "PLC_Mappatura.fields"

namespace {

unsigned short OrdineAsseW[1] = {4};
unsigned short OrdineAsseV[1] = {11};
constexpr unsigned short NumeroAssi = 1;
int16_t EsitoWrParplcStr, ReadMap, ValueMap, SmvStatus, EsitoOffSmv;

struct Testa {
  Bit attiva, altra;
  const NomeFileMappa& nome;
  UWord passo_mappa, passo_inseguimento;
  Bit allarme_lettura, allarme_valore;
  bool lettura_riuscita_cancella_allarme;  // head 1: a load that succeeds clears its alarm
  unsigned short asse;
  unsigned short* ordine;
  Double velocita, quota, posizione, velocita_letta, target;
  Bit controllo;
  Word errore;
  Double scala;
  bool ferma_senza_mappa;  // head 2: its follower also stops once its map is not loaded
};

const Testa kTesta1{TestaWj1Attiva, TestaWj2Attiva, kNomeFileMappa1, PassoMappaturaTesta1, PassoInseguimentoTesta1,
                    AllarmeLetturaMappa1, AllarmeValoreMappa1, true, 4, OrdineAsseW, VelocitaSmvTesta1,
                    QuotaMappaTesta1, PosizioneCompensata1, VelocitaLetta1, TargetSmv1, ControlloAltezzaTesta1,
                    ErroreAltezza1, ScalaAltezza1, false};
const Testa kTesta2{TestaWj2Attiva, TestaWj1Attiva, kNomeFileMappa2, PassoMappaturaTesta2, PassoInseguimentoTesta2,
                    AllarmeLetturaMappa2, AllarmeValoreMappa2, false, 11, OrdineAsseV, VelocitaSmvTesta2,
                    QuotaMappaTesta2, PosizioneCompensata2, VelocitaLetta2, TargetSmv2, ControlloAltezzaTesta2,
                    ErroreAltezza2, ScalaAltezza2, true};

bool modo_mappa() { return SelettoreModoWj == 5.0; }
bool sola(const Testa& t) { return t.attiva && !t.altra; }

// A follower dropped: its axis stopped, the servo mode to go off.
void abbandona_inseguimento(const Testa& t) {
  if (t.passo_inseguimento != 0) {
    StopMovSmv(t.asse);
    set(RichiestaOffSmv, true);
  }
  set(t.passo_inseguimento, static_cast<uint16_t>(0));
}

void caricamento(const Testa& t) {
  // The start test: a new request also reloads a loaded map. A map number
  // that names no file is a map that cannot be read.
  if ((AvvioMappaturaDaHmi || FunzioneM180 || FunzioneM199) && (t.passo_mappa == 0 || t.passo_mappa == 30)) {
    if (FunzioneM180) set(AttesaMappatura, true);
    if (nome_file_mappa(t.nome, NumeroMappaWj)) {
      set(t.passo_mappa, static_cast<uint16_t>(10));
    } else {
      set(AvvioMappaturaDaHmi, false);
      set(t.allarme_lettura, true);
      set(t.passo_mappa, static_cast<uint16_t>(200));
    }
  }

  switch (static_cast<uint16_t>(t.passo_mappa)) {
    case 10:
      EsitoWrParplcStr = WrParplcStr(0, t.nome.nome);
      if (EsitoWrParplcStr == 1) set(t.passo_mappa, static_cast<uint16_t>(20));
      break;
    case 20:
      set(AvvioMappaturaDaHmi, false);
      ReadMap = ReadHmap(t.nome.nome);
      if (ReadMap < 0) {
        set(t.allarme_lettura, true);
        set(t.passo_mappa, static_cast<uint16_t>(200));
      } else if (ReadMap == 0) {
        if (t.lettura_riuscita_cancella_allarme) set(t.allarme_lettura, false);
        set(t.passo_mappa, static_cast<uint16_t>(30));
      }
      break;
    case 30:
      set(AttesaMappatura, false);
      ValueMap = ValueHmap();
      if (ValueMap < 0) {
        set(t.allarme_valore, true);
        set(t.passo_mappa, static_cast<uint16_t>(200));
      } else {
        set(ValoreMappaCorrente, get(ValoreMappa));
      }
      break;
    case 200:
      ValueMap = 0;
      ReadMap = 0;
      set(AttesaMappatura, false);
      set(t.passo_mappa, static_cast<uint16_t>(0));
      break;
    default: break;
  }
}

// One move towards the target; a target that is no number is not sent and
// counts as refused.
int16_t muovi(const Testa& t, double target) { return is_finite(target) ? StartMovSmv(t.asse, target) : -1; }

void inseguimento(const Testa& t) {
  switch (static_cast<uint16_t>(t.passo_inseguimento)) {
    case 0:
      if (FunzioneM199 && IngressoMacchinaAccesa && AssiAzzerati && !RichiestaOffSmv) {
        set(t.quota, 0.0);
        set(t.target, 0.0);
        set(t.passo_inseguimento, static_cast<uint16_t>(10));
      }
      break;
    case 10:
      if (SmvAttivo == 0 && SetAxesSmv(t.ordine, NumeroAssi) == 0) set(t.passo_inseguimento, static_cast<uint16_t>(11));
      break;
    case 11:
      if (SetVelSmv(t.asse, t.velocita) == 0) set(t.passo_inseguimento, static_cast<uint16_t>(12));
      break;
    case 12:
      if (OnSmv() == 0) {
        set(t.posizione, 0.0);
        set(t.passo_inseguimento, static_cast<uint16_t>(30));
      }
      break;
    case 30:
      if (t.passo_mappa == 30 && !FunzioneM196 && SmvAttivo != 0) {
        set(t.quota, get(ValoreMappa));
        bool muove = true;
        if (ModoInseguimento1205) {
          read_var(4, 6000, -1, static_cast<short>(t.asse), address_of(t.posizione));
          read_var(4, 6010, -1, -1, address_of(t.velocita_letta));
          set(t.posizione, t.posizione - (TempoScansione * 1000.0 + 1.0) * t.velocita_letta);
          set(t.target, QuotaRiferimentoMappa - t.posizione);
          SmvStatus = muovi(t, t.target);
        } else if (ModoInseguimento1206) {
          SmvStatus = muovi(t, t.quota);
        } else {
          muove = false;
        }
        if (muove && SmvStatus == 0) {
          set(MovimentoSmvAvviato, true);
        } else if (muove && SmvStatus < 0) {
          set(AllarmeMovimentoSmv, true);
          set(MovimentoSmvAvviato, false);
          set(t.passo_inseguimento, static_cast<uint16_t>(200));
        }
      }
      if (reset_outside_retrace() || FunzioneM196 || !IngressoMacchinaAccesa ||
          (t.ferma_senza_mappa && t.passo_mappa != 30)) {
        if (StopMovSmv(t.asse) == 0) set(t.passo_inseguimento, static_cast<uint16_t>(200));
      }
      break;
    case 200:
      set(t.quota, 0.0);
      set(RichiestaOffSmv, true);
      set(t.passo_inseguimento, static_cast<uint16_t>(0));
      break;
    default: break;
  }
}

void tolleranza(const Testa& t) {
  set(TestaInTolleranzaMappa, t.controllo && magnitude(t.errore) < magnitude(TolleranzaAltezzaWj * t.scala));
}

}  // namespace

void PLC_Mappatura() {
  // 1. The edges of functions 180 and 199.
  set(FunzioneM180, edge(funzione_in_ciclo(180), MemM180));
  set(FunzioneM199, edge(funzione_in_ciclo(199), MemM199));

  // 2. Maps and followers dropped with the mode selector or the head.
  if (((PassoMappaturaTesta2 != 0 || PassoMappaturaTesta1 != 0) && !modo_mappa()) ||
      (PassoMappaturaTesta1 != 0 && !TestaWj1Attiva) || (PassoMappaturaTesta2 != 0 && !TestaWj2Attiva)) {
    set(AttesaMappatura, false);
    set(PassoMappaturaTesta1, static_cast<uint16_t>(0));
    set(PassoMappaturaTesta2, static_cast<uint16_t>(0));
    abbandona_inseguimento(kTesta1);
    abbandona_inseguimento(kTesta2);
  }

  // 3.
  if (cnc_reset() && (AllarmeLetturaMappa1 || AllarmeValoreMappa1 || AllarmeLetturaMappa2 || AllarmeValoreMappa2 ||
                      AllarmeMovimentoSmv)) {
    set(AllarmeLetturaMappa1, false);
    set(AllarmeValoreMappa1, false);
    set(AllarmeLetturaMappa2, false);
    set(AllarmeValoreMappa2, false);
    set(AllarmeMovimentoSmv, false);
  }
  if (cnc_reset() && (PassoMappaturaTesta1 != 0 || PassoMappaturaTesta2 != 0)) set(AttesaMappatura, false);

  // 4. Head 1's map.
  if (sola(kTesta1) && modo_mappa()) caricamento(kTesta1);

  // 5. How the followers follow, and the stop function.
  const bool segue = IngressoMacchinaAccesa && (ResetCnc == 0 || (FaseRetrace & 0x10) != 0);
  set(Funzione1205, funzione_estesa_in_ciclo(1205) && !Mem1205);
  set(Mem1205, funzione_estesa(1205));
  set(ModoInseguimento1205, Funzione1205 || (ModoInseguimento1205 && !Funzione1206 && segue));
  set(Funzione1206, funzione_estesa_in_ciclo(1206) && !Mem1206);
  set(Mem1206, funzione_estesa(1206));
  set(ModoInseguimento1206, Funzione1206 || (ModoInseguimento1206 && !Funzione1205 && segue));
  set(FunzioneM196, edge(funzione_in_ciclo(196), MemM196));

  // 6.
  set(VelocitaSmvTesta1, 0.5 * DatoSyncAsse4);
  set(FronteModoManuale, ModoManuale != 0 && !MemModoManuale);
  set(MemModoManuale, (ModoManuale & 1) != 0);

  // 7. The followers dropped.
  if (reset_outside_retrace() || !IngressoMacchinaAccesa || (SmvAttivo != 0 && !modo_mappa()) ||
      (FronteModoManuale && SmvAttivo != 0)) {
    abbandona_inseguimento(kTesta1);
    abbandona_inseguimento(kTesta2);
    set(QuotaMappaTesta1, 0.0);
    set(QuotaMappaTesta2, 0.0);
    set(RichiestaOffSmv, true);
  }

  // 8. Head 1's follower.
  if (sola(kTesta1)) {
    inseguimento(kTesta1);
    tolleranza(kTesta1);
  }

  // 9-10. Head 2's map.
  if (sola(kTesta2) && modo_mappa()) caricamento(kTesta2);
  set(VelocitaSmvTesta2, 0.5 * DatoSyncAsse11);

  // 11. Head 2's follower.
  if (sola(kTesta2)) {
    inseguimento(kTesta2);
    tolleranza(kTesta2);
  }

  // 12. The servo mode off.
  if (RichiestaOffSmv) {
    EsitoOffSmv = OffSmv();
    if (EsitoOffSmv == 0) {
      set(RichiestaOffSmv, false);
      set(MovimentoSmvAvviato, false);
    }
  }

  // 13. Both heads in map mode in automatic or MDI: neither is served.
  if (TestaWj1Attiva && TestaWj2Attiva && modo_mappa() && (ModoAutomatico != 0 || ModoMdi != 0))
    set(AllarmeDueTesteMappa, true);
  if (cnc_reset()) set(AllarmeDueTesteMappa, false);
}

}  // namespace plc
