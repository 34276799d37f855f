// Height sensing and correction of the waterjet heads, for both head
// processes. While a head senses, its sensor value is compared with the
// reference, the difference limited to one step per scan and the step added
// to the head's correction word, which the axes task applies to the head's
// vertical axis. Also here: the head-sensor supervision, M60 to M63, M197,
// M198, the blocking of the sensing, the tilt interlock and the sensor
// checks that the part program asks for.
#include "cutting/waterjet_head.h"
#include "link/conventions.h"
#include "link/numeric.h"
#include "shared/N_VERRE.h"

namespace plc::wj {

namespace {

// The fields of one head.
struct Sensore {
  Bit sensore, esclusione, tacitato, manca, allarme;
  Bit attiva, tastatura, bloccata, richiesta;
  Timer in_quota;
  Word abilita_cnc;
  Bit non_calibrato, allarme_non_calibrato, allarme_mancante;
  Word altezza;
  Double riferimento, offset, scala, guadagno, abilita_correzione;
  Word errore;
  Double banda_scalata;
  Bit banda_fine;
  Word passo, correzione;
};

inline constexpr Sensore kSensore1{
    SensoreTesta1, EsclusioneSensoreTesta1, SensoreTesta1Tacitato, MancaSensoreTesta1, AllarmeSensoreTesta1,
    TestaWj1Attiva, TastaturaTesta1, TastaturaBloccata1, RichiestaTastatura1,
    TimerInQuota1,
    AbilitaAltezzaCnc1,
    SensoreNonCalibrato1, AllarmeSensoreNonCalibrato1, AllarmeSensoreMancante1,
    SensoreAltezza1,
    RiferimentoSensoreAltezza1, OffsetSensoreAltezza1, ScalaAltezza1, GuadagnoSensoreAltezza1,
    AbilitaCorrezioneAltezzaWj1,
    ErroreAltezza1,
    BandaFineScalata1, BandaFineAltezza1,
    PassoCorrezione1, CorrezioneZ1,
};

inline constexpr Sensore kSensore2{
    SensoreTesta2, EsclusioneSensoreTesta2, SensoreTesta2Tacitato, MancaSensoreTesta2, AllarmeSensoreTesta2,
    TestaWj2Attiva, TastaturaTesta2, TastaturaBloccata2, RichiestaTastatura2,
    TimerInQuota2,
    AbilitaAltezzaCnc2,
    SensoreNonCalibrato2, AllarmeSensoreNonCalibrato2, AllarmeSensoreMancante2,
    SensoreAltezza2,
    RiferimentoSensoreAltezza2, OffsetSensoreAltezza2, ScalaAltezza2, GuadagnoSensoreAltezza2,
    AbilitaCorrezioneAltezzaWj2,
    ErroreAltezza2,
    BandaFineScalata2, BandaFineAltezza2,
    PassoCorrezione2, CorrezioneZ2,
};

inline constexpr const Sensore* kSensori[] = {&kSensore1, &kSensore2};

bool in_ciclo() { return CicloAttivo != 0; }

// S1, S2. A missing sensor: the message in manual, the alarm until
// acknowledged. Type 1 lets the operator exclude the sensor input.
void sensore(const Sensore& s, TipoTesta tipo) {
  const bool escluso = tipo == TipoTesta::Tipo1 && s.esclusione;
  set(s.manca, MacchinaAccesa && ModoManuale != 0 && !s.sensore && !escluso);
  set(s.allarme, MacchinaAccesa && !s.tacitato && !escluso && (!s.sensore || (s.allarme && !reset_key_or_cnc())));
}

// S5. The alarm acknowledged in manual.
void tacita(const Sensore& s) {
  if (ModoManuale != 0 && s.allarme && reset_key_or_cnc()) {
    set(s.tacitato, true);
    set(s.allarme, false);
  }
}

// H6. A CNC reset blocks; extended code 1101 blocks and 1100 releases in
// cycle.
void blocco(const Sensore& s) {
  set(s.bloccata,
      reset_outside_retrace() || ((s.bloccata || funzione_estesa_in_ciclo(1101)) && !funzione_estesa_in_ciclo(1100)));
}

// H7, H11. The in-tolerance timer, on the error of the previous scan.
void in_quota(const Sensore& s) {
  run(s.in_quota, done(TimerRitardoCorrezione) &&
                      magnitude(static_cast<double>(int16_t{s.errore})) < magnitude(TolleranzaAltezzaWj * s.scala));
}

// H8, H12. A sensing starts on a re-sensing request or in continuous mode
// and holds itself until the head has stayed within tolerance; head 1 waits
// while the screens request a sensing, and type 1 ends the hold in manual.
void tastatura_testa(const Sensore& s, TipoTesta tipo, bool attende_richiesta) {
  const bool tiene = s.tastatura && !done(s.in_quota) && (tipo == TipoTesta::Tipo2 || ModoManuale == 0);
  set(s.tastatura, s.attiva && !s.bloccata && s.abilita_cnc != 0 && in_ciclo() &&
                       !(attende_richiesta && s.richiesta) && (RitastaturaWj || TastaturaContinuaWj || tiene));
}

// H9. The screens' request ends.
void fine_richiesta(const Sensore& s) {
  if (s.tastatura || !MacchinaAccesa || CncInHold || cnc_reset() || !ModoCalibrazioneSensore || ModoManuale == 0) {
    set(s.richiesta, false);
  }
}

bool fuori_quota(double q) { return !(q >= -0.5 && q <= 0.5); }

bool controllo_sensore() {
  return funzione_estesa(1200) || funzione_estesa(1201) || funzione_estesa(1202);
}

// H25 to H29 for one head (H30: head 2 the same).
void correzione(const Sensore& s, TipoTesta tipo) {
  // H25, H26. Asked for by the part program; only a CNC reset or the
  // machine-on input dropping clears them.
  set(s.allarme_non_calibrato,
      (controllo_sensore() && s.non_calibrato) || (s.allarme_non_calibrato && !cnc_reset() && IngressoMacchinaAccesa));
  const bool testa = tipo == TipoTesta::Tipo2 || s.attiva;
  set(s.allarme_mancante, (controllo_sensore() && !s.sensore && testa) ||
                              (s.allarme_mancante && !cnc_reset() && IngressoMacchinaAccesa));

  // H27. The error, by the sign of the gain.
  set(s.offset, OffsetAltezzaWj * s.scala);
  const double d = static_cast<double>(int16_t{s.altezza}) - (s.riferimento + s.offset);
  if (s.abilita_correzione == 0.0) {
    set(s.errore, int16_t{0});
  } else if (s.guadagno < 0.0) {
    set(s.errore, sat_i16(d));
  } else if (s.guadagno > 0.0) {
    set(s.errore, sat_i16(-d));
  }

  // H28. The fine band, kept to the end of the sensing.
  set(s.banda_scalata, BandaFineWj * s.scala);
  if (magnitude(static_cast<double>(int16_t{s.errore})) < magnitude(s.banda_scalata) && done(TimerRitardoCorrezione)) {
    set(s.banda_fine, true);
  }
  if (!done(TimerRitardoCorrezione) && !done(TimerAvvioCorrezione)) set(s.banda_fine, false);

  // H29. The step, limited to L either way, added to the correction word
  // (16 bits, wrapping). The limit is taken by its size: a negative limit
  // would send every error the wrong way; not a number gives no step.
  if (done(s.in_quota) || !done(TimerAvvioCorrezione)) return;
  double limite = magnitude(s.banda_fine ? PassoMaxFineWj : PassoMaxCorrezioneWj);
  if (!(limite >= 0.0)) limite = 0.0;
  const int16_t errore = s.errore;
  int16_t passo = errore;
  if (errore > limite) passo = sat_i16(limite);
  else if (errore < -limite) passo = sat_i16(-limite);
  set(s.passo, passo);
  if (s.abilita_cnc != 0 && (done(TimerRitardoCorrezione) || (off_delay(TimerRitastatura) && done(TimerAvvioCorrezione))) &&
      s.passo != 0 && s.tastatura) {
    set(s.correzione, static_cast<int16_t>(static_cast<uint16_t>(s.correzione) + static_cast<uint16_t>(s.passo)));
  }
}

}  // namespace

void supervisione_sensori(TipoTesta tipo) {
  // S1 to S4.
  for (const Sensore* s : kSensori) sensore(*s, tipo);
  // S5.
  for (const Sensore* s : kSensori) tacita(*s);
  // S6. The acknowledge ends once the message is clear.
  for (const Sensore* s : kSensori) {
    if (!s->manca) set(s->tacitato, false);
  }
}

void tastatura(TipoTesta tipo) {
  // H1. Re-sensing after every DistanzaRitastaturaWj of travel.
  set(RitastaturaWj, false);
  const double distanza = DistanzaRitastaturaWj;
  const bool percorso = distanza - PercorsoAsse0 <= 0.0 || distanza - PercorsoAsse1 <= 0.0 ||
                        distanza - PercorsoAsse10 <= 0.0;
  const auto ritasta = [] {
    set(PercorsoAsse0, 0.0);
    set(PercorsoAsse1, 0.0);
    set(PercorsoAsse10, 0.0);
    set(RitastaturaWj, true);
  };
  if (ModoRitastatura && percorso) ritasta();
  // H2.
  if (funzione_estesa_in_ciclo(1104)) ritasta();
  // H3. Only while a head cuts, never while repositioning.
  if (ModoRiposizionamento != 0 || (!AcquaTesta1 && !AcquaTesta2)) set(RitastaturaWj, false);

  // H4, H5. The host blocks and releases through event channels (0, 0) and
  // (0, 1).
  esito = static_cast<uint16_t>(tst_out(0, 0));
  if (esito != 0) {
    set(TastaturaBloccata1, true);
    set(TastaturaBloccata2, true);
    zero_out(0, 0);
  }
  esito = static_cast<uint16_t>(tst_out(0, 1));
  if (esito != 0) {
    set(TastaturaBloccata1, false);
    set(TastaturaBloccata2, false);
    zero_out(0, 1);
  }
  // H6.
  blocco(kSensore1);
  blocco(kSensore2);

  // H7 to H10. Head 1.
  in_quota(kSensore1);
  tastatura_testa(kSensore1, tipo, true);
  fine_richiesta(kSensore1);
  fine_richiesta(kSensore2);
  set(ControlloAltezzaTesta1, TastaturaTesta1 || RichiestaTastatura1 || ModoM197);
  // H11 to H13. Head 2.
  in_quota(kSensore2);
  tastatura_testa(kSensore2, tipo, false);
  set(ControlloAltezzaTesta2, TastaturaTesta2 || RichiestaTastatura2);

  // H14. Continuous sensing, 1102 to 1103.
  const bool tiene_continua = tipo == TipoTesta::Tipo1 ? ModoCnc56 == 0 && ModoManuale == 0
                                                       : ModoRiposizionamento == 0 && ModoCnc56 == 0;
  set(TastaturaContinuaWj, funzione_estesa(1102) || (TastaturaContinuaWj && !funzione_estesa(1103) &&
                                                     !reset_outside_retrace() && tiene_continua));

  // H15.
  const bool tastatura_teste = TastaturaTesta1 || TastaturaTesta2;
  run(TimerRitardoCorrezione, tastatura_teste);
  run(TimerAvvioCorrezione, tastatura_teste);
  run(TimerRitastatura, RitastaturaWj);

  // H16. M61 waits while a head senses.
  set(AttesaM61, funzione_in_ciclo(61) && tastatura_teste);
  // H17. M62 to M60, in or out of cycle.
  set(ModoRitastatura, MacchinaAccesa && !cnc_reset() && (funzione(62) || (ModoRitastatura && !funzione(60))));
  // H18. M63 waits for a head in tolerance.
  set(AttesaM63, funzione_in_ciclo(63) && !((done(TimerInQuota1) && TastaturaTesta1) ||
                                            (done(TimerInQuota2) && TastaturaTesta2)));

  // H19. The tilt interlock: the tilt axes near 0 while the sensing waits.
  // A position that is not a number is not near 0.
  const double calibrazione = TipoCalibrazioneBevel;
  if (calibrazione == 1.0 || calibrazione == 2.0) {
    const bool inclinata = fuori_quota(QuotaAsse7) || (calibrazione == 1.0 && fuori_quota(QuotaAsse8));
    if ((AttesaM61 || ModoRitastatura || AttesaM63) && inclinata) set(AllarmeInclinazioneWj, true);
    if (cnc_reset()) set(AllarmeInclinazioneWj, false);
  }

  // H20, H21. M197: head-1 height control on until M198, a sensing wait, a
  // head-1 request or a reset; M198 as the scan before saw it.
  set(FronteM197, edge(funzione_in_ciclo(197), MemM197));
  set(ModoM197, FronteM197 || (ModoM197 && !FronteM198 && MacchinaAccesa && !AttesaM61 && !ModoRitastatura &&
                               !AttesaM63 && !RichiestaTastatura1 && !cnc_reset()));
  // H22, H23. M198 for T71.
  set(FronteM198, edge(funzione_in_ciclo(198), MemM198));
  set(ModoM198, FronteM198 || (ModoM198 && !FronteM197 && MacchinaAccesa && !AttesaM61 && !ModoRitastatura &&
                               !AttesaM63 && !cnc_reset() && !done(TimerModoM198)));
  // H24.
  run(TimerModoM197, ModoM197);
  run(TimerModoM198, ModoM198);

  // H25 to H29, head 1; H30, head 2.
  correzione(kSensore1, tipo);
  correzione(kSensore2, tipo);
}

}  // namespace plc::wj
