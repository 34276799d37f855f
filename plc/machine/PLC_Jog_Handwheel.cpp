// Manual motion: the jog axis of the CNC kept on a fitted axis, the panel's
// jog keys choosing it, the handwheel scale and the host's jog and handwheel
// state, and the panel's jog keys turned into the CNC's jog keys through the
// key mailbox. The PLC's direct jog comes last, on scans with ModoJog = 1.0.
#include "link/conventions.h"
#include "link/masks.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"
#include "shared/syn_dat.h"

namespace plc {

// Steps of the jog-key sequence.
enum class PassiJogTasti : uint8_t {
  Riposo = 0,
  AvvioPiu = 10,       // post the plus key
  RilascioPiu = 11,    // held jog: wait for the release
  PiuMantenuto = 12,   // held jog: it runs until the next press
  StopPiu = 20,        // post the stop key of the plus jog
  AvvioMeno = 30,
  RilascioMeno = 31,
  MenoMantenuto = 32,
  StopMeno = 40,
};

#include "PLC_Jog_Handwheel.fields"

namespace {

// Handwheel axis selector type; with 0 no selector is read.
uint8_t TypeVol;

// The previous scan ran the PLC's direct jog (ModoJog 1.0).
bool JogDirettoPrecedente;

// The stop step (20 or 40) was reached from a held jog (12 or 32), not
// straight from its start key (10 or 30).
bool StopDaMantenuto;

// The CNC's jog keys.
constexpr uint8_t kTastoJogPiu = 0xa3;
constexpr uint8_t kTastoJogMeno = 0xa4;
constexpr uint8_t kTastoStopPiu = 0xb5;
constexpr uint8_t kTastoStopMeno = 0xb4;

// One rung of the jog-axis chain: the jog axis moves on from an axis that is
// not fitted. AsseJog is only compared, so any value is harmless; above 13
// no rung moves it.
void salta(uint8_t asse, uint8_t successivo, bool non_montato) {
  if (AsseJog == asse && non_montato) set(AsseJog, successivo);
}

// The panel's jog inputs, in the order in which they choose the jog axis.
struct IngressiJog {
  uint8_t asse;
  Bit piu, meno;
};
inline constexpr IngressiJog kIngressiJog[] = {
    {0, TastoJogPiu0, TastoJogMeno0},    {1, TastoJogPiu1, TastoJogMeno1},
    {2, TastoJogPiu2, TastoJogMeno2},    {4, TastoJogPiu4, TastoJogMeno4},
    {5, TastoJogPiu5, TastoJogMeno5},    {6, TastoJogPiu6, TastoJogMeno6},
    {7, TastoJogPiu7, TastoJogMeno7},    {8, TastoJogPiu8, TastoJogMeno8},
    {10, TastoJogPiu10, TastoJogMeno10}, {11, TastoJogPiu11, TastoJogMeno11},
    {12, TastoJogPiu12, TastoJogMeno12}, {13, TastoJogPiu13, TastoJogMeno13},
};

// CNC jog: the flags from every jog input, and the last axis in table order
// with an input pressed becomes the jog axis.
void tasti_jog_cnc() {
  bool piu = TastoJogPiuComune;
  bool meno = TastoJogMenoComune;
  for (const IngressiJog& t : kIngressiJog) {
    piu = piu || t.piu;
    meno = meno || t.meno;
  }
  set(JogPiuPremuto, piu);
  set(JogMenoPremuto, meno);
  for (const IngressiJog& t : kIngressiJog)
    if (t.piu || t.meno) set(AsseJog, t.asse);
}

// The mailbox terms of the start condition, which the stop steps test too.
bool tastiera_libera() { return TastieraCncPronta && !TastoCncPremuto && !TastoOccupato && !RichiestaTasto; }

// The start condition S.
bool avvio_possibile() {
  return ModoManuale != 0 && AssiFermi != 0 && tastiera_libera() && SegnaleCnc1A == 0 && !cnc_reset() &&
         AllarmeCnc == 0;
}

// A jog key of this task's that the CNC has not taken yet.
bool tasto_proprio_in_attesa() {
  const uint8_t k = CodiceTasto;
  return RichiestaTasto && !TastoOccupato &&
         (k == kTastoJogPiu || k == kTastoJogMeno || k == kTastoStopPiu || k == kTastoStopMeno);
}

// Steps 10 and 30: the start key is posted at once, over a key that another
// task posted and the host has not taken (the rule of the keys posted at
// once). A key that the host has just taken is another matter: the closing
// logic of this scan withdraws the request, and a key posted over it would
// go with it unread; the step waits that one scan.
void avvio(uint8_t tasto, PassiJogTasti mantenuto, PassiJogTasti stop) {
  if (!post_key_now(tasto)) return;
  set(PassoJogTasti, JogMantenuto ? mantenuto : stop);
  StopDaMantenuto = false;
}

// Steps 12 and 32: the held jog runs until the next press of a jog key.
void fine_mantenuto(PassiJogTasti stop) {
  if (!(JogPiuPremuto || JogMenoPremuto)) return;
  set(PassoJogTasti, stop);
  StopDaMantenuto = true;
}

// Steps 20 and 40: the stop key waits for the mailbox as the start did and
// for the key of its own direction to be released, so that releasing the
// key of the running direction stops it, whatever the other key does. A
// held jog is stopped by a press of any jog key: there the stop waits for
// both flags, so that the key pressed to stop it, still held, does not
// start a new jog at once.
void stop(uint8_t tasto, bool premuto) {
  if (premuto || (StopDaMantenuto && (JogPiuPremuto || JogMenoPremuto)) || TastoCncPremuto || TastoOccupato)
    return;
  if (post_key_when_free(tasto)) set(PassoJogTasti, PassiJogTasti::Riposo);
}

// The jog-key sequence: the CNC jogs while a key is held and stops on the
// release; with JogMantenuto a press starts the jog and the next press of any
// jog key, once released, stops it.
void sequenza_tasti_jog() {
  if (PassoJogTasti != PassiJogTasti::Riposo && (!MacchinaAccesa || cnc_reset())) {
    set(PassoJogTasti, PassiJogTasti::Riposo);
    if (tasto_proprio_in_attesa()) set(RichiestaTasto, false);
  }
  switch (PassoJogTasti) {
    case PassiJogTasti::Riposo: {
      const bool s = avvio_possibile();
      if (s && JogPiuPremuto) set(PassoJogTasti, PassiJogTasti::AvvioPiu);
      if (s && JogMenoPremuto) set(PassoJogTasti, PassiJogTasti::AvvioMeno);
      break;
    }
    case PassiJogTasti::AvvioPiu:
      avvio(kTastoJogPiu, PassiJogTasti::RilascioPiu, PassiJogTasti::StopPiu);
      break;
    case PassiJogTasti::RilascioPiu:
      if (!JogPiuPremuto) set(PassoJogTasti, PassiJogTasti::PiuMantenuto);
      break;
    case PassiJogTasti::PiuMantenuto:
      fine_mantenuto(PassiJogTasti::StopPiu);
      break;
    case PassiJogTasti::StopPiu:
      stop(kTastoStopPiu, JogPiuPremuto);
      break;
    case PassiJogTasti::AvvioMeno:
      avvio(kTastoJogMeno, PassiJogTasti::RilascioMeno, PassiJogTasti::StopMeno);
      break;
    case PassiJogTasti::RilascioMeno:
      if (!JogMenoPremuto) set(PassoJogTasti, PassiJogTasti::MenoMantenuto);
      break;
    case PassiJogTasti::MenoMantenuto:
      fine_mantenuto(PassiJogTasti::StopMeno);
      break;
    case PassiJogTasti::StopMeno:
      stop(kTastoStopMeno, JogMenoPremuto);
      break;
  }
}

// The PLC's direct jog: the jog feed of each axis in _syn_dat.
inline constexpr Double kVelJogAsse[16] = {
    VelJogAsse0,  VelJogAsse1,  VelJogAsse2,  VelJogAsse3,  VelJogAsse4,  VelJogAsse5,  VelJogAsse6,  VelJogAsse7,
    VelJogAsse8,  VelJogAsse9,  VelJogAsse10, VelJogAsse11, VelJogAsse12, VelJogAsse13, VelJogAsse14, VelJogAsse15,
};

using mask::has;

// The three groups of axes by their jog feed: the plane, the heads, the
// auxiliary axes. Axes 3, 9, 14 and 15 get no feed here.
inline constexpr uint8_t kGruppoPiano[] = {0, 1, 10};
inline constexpr uint8_t kGruppoTeste[] = {2, 4, 5, 6, 11, 12};
inline constexpr uint8_t kGruppoAusiliari[] = {7, 8, 13};
// The axes that no jog key moves.
inline constexpr uint8_t kAssiSenzaTasti[] = {3, 9, 14, 15};
// The axes that a missing head sensor slows down.
inline constexpr uint8_t kAssiLimitati[] = {0, 1, 4, 10, 11};

template <size_t N>
void velocita_gruppo(const uint8_t (&gruppo)[N], double v) {
  for (uint8_t asse : gruppo) set(kVelJogAsse[asse], v);
}

// A joystick channel: its axis byte, its direction bits and its feed.
struct CanaleJoystick {
  Byte asse;
  unsigned piu, meno;
  Double velocita;
};
inline constexpr CanaleJoystick kCanaliJoystick[] = {
    {AsseJoystick1, 0, 8, VelJoystick1},
    {AsseJoystick2, 1, 9, VelJoystick2},
    {AsseJoystick3, 2, 10, VelJoystick3},
};

void jog_diretto() {
  // 1. The jog step, from thousandths, truncated toward zero.
  set(PassoJogPlc, PassoJog / 1000);

  // 2. Jog feeds by the CNC's jog selector; with a head sensor missing the
  // limited axes get the sensor feed and the others keep theirs.
  if (!LimVelSensore) {
    const bool normale = ModoJogBC == 0 && ModoJogB8 == 0;
    velocita_gruppo(kGruppoPiano, normale ? VelJogPiano : VelJogPianoAlternativa);
    velocita_gruppo(kGruppoTeste, normale ? VelJogTeste : VelJogTesteAlternativa);
    velocita_gruppo(kGruppoAusiliari, normale ? VelJogAusiliari : VelJogAusiliariAlternativa);
  } else {
    velocita_gruppo(kAssiLimitati, VelocitaLimiteSensore);
  }

  // 3.
  set(JogRapido, ModoJogBE != 0 || ModoJogBC != 0);
  set(JogRapidoBit1, false);

  // 4. The panel's jog keys, in manual, unless the host blocks the direction.
  for (const IngressiJog& t : kIngressiJog) {
    set(bit_of(JogPiuAssi, t.asse), ModoManuale != 0 && !has(FinecorsaPiuAssi, t.asse) && t.piu);
    set(bit_of(JogMenoAssi, t.asse), ModoManuale != 0 && !has(FinecorsaMenoAssi, t.asse) && t.meno);
  }
  // The axes with no jog key have no key request either: without it, the
  // request a joystick channel left there would stand after the joystick is
  // released, and the axis would go on moving.
  for (uint8_t asse : kAssiSenzaTasti) {
    set(bit_of(JogPiuAssi, asse), false);
    set(bit_of(JogMenoAssi, asse), false);
  }

  // 5. The joystick channels, in any mode; a later channel on the same axis
  // wins. A channel with no direction or no axis (above 15) writes nothing.
  for (const CanaleJoystick& c : kCanaliJoystick) {
    const uint8_t asse = c.asse;
    const bool piu = has(DirezioniJoystick, c.piu), meno = has(DirezioniJoystick, c.meno);
    if (asse > 15 || !(piu || meno)) continue;
    set(kVelJogAsse[asse], c.velocita);
    set(bit_of(JogPiuAssi, asse), piu && !has(FinecorsaPiuAssi, asse));
    set(bit_of(JogMenoAssi, asse), meno && !has(FinecorsaMenoAssi, asse));
  }

  // 6. While the PLC jogs, the jog axis is 15 for the CNC and the screens.
  // Each request word is tested whole, as the 32-bit value of its slot.
  if (JogPiuAssi != 0 || JogMenoAssi != 0) {
    set(AsseJogPlc, 15);
    set(AsseJog, 15);
    set(AsseJogVersoCnc, 15);
  }
}

}  // namespace

void PLC_Jog_Handwheel() {
  // 1. Init scans.
  if (PrimoCiclo != 0) {
    TypeVol = 0;
    set(Word1c4eBit11, true);
    if (Aretplc32 != 0) set(Aretplc32, 0);
  }

  // 2. The jog axis moves off the axes that are not fitted, each rung on
  // the axis the one before left, so that one scan passes several in a row;
  // axes 0 and 1 are always fitted, and the chain ends on axis 0.
  salta(2, 3, PresenzaFresa == 0.0);
  salta(3, 4, StatoAsse3Bit11);
  salta(4, 5, TipoWaterJet == 0.0);
  salta(5, 6, TipoPlasma1 == 0.0);
  salta(6, 7, TipoPlasma2 == 0.0);
  salta(7, 8, PresenzaAssi7e8 == 0.0);
  salta(8, 9, PresenzaAssi7e8 == 0.0);
  salta(9, 10, PresenzaFresa == 0.0);
  salta(10, 11, TecnologiaAsse10 == 0.0);
  salta(11, 12, TecnologiaAsse11 == 0.0);
  salta(12, 13, PresenzaAsse12 == 0.0);
  salta(13, 0, PresenzaAsse13 == 0.0);

  // 3. The host's jog state.
  modijog();
  set(Word1c5cBit8, true);

  // 4-5. Handwheel.
  set(ScalaVolantino, TastaturaTesta1 || TastaturaTesta2 ? 1.0 : 0.1);
  if (SegnaleCnc28 == 0 && SegnaleCnc2A == 0 && AbilitaAltezzaCnc1 == 0 && AbilitaAltezzaCnc2 == 0 &&
      ModoManuale != 0)
    aggvol();

  // 6-7. The jog flags: from every jog input and with the choice of the jog
  // axis for the CNC's jog, from the two common inputs for the PLC's direct
  // jog. With any other ModoJog both are clear, so that a jog key held when
  // the mode changed does not keep the CNC jogging.
  if (ModoJog == 0.0) {
    tasti_jog_cnc();
  } else if (ModoJog == 1.0) {
    set(JogPiuPremuto, TastoJogPiuComune);
    set(JogMenoPremuto, TastoJogMenoComune);
  } else {
    set(JogPiuPremuto, false);
    set(JogMenoPremuto, false);
  }

  // 8. The CNC's jog keys, in both modes.
  sequenza_tasti_jog();

  // 9. The PLC's direct jog and the joystick channels, on scans with
  // ModoJog = 1.0. Another mode writes none of the direct jog's fields, but
  // the request words are cleared on its first scan and on the init scans:
  // a request left standing there would keep the host moving the axis.
  if (ModoJog == 1.0) {
    jog_diretto();
  } else if (JogDirettoPrecedente || PrimoCiclo != 0) {
    set(JogPiuAssi, 0u);
    set(JogMenoAssi, 0u);
  }
  JogDirettoPrecedente = ModoJog == 1.0;
}

}  // namespace plc
