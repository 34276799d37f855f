// Joystick set-up of the operator panel: default axes for the three channels
// on the init scans, one parameter word and one feed for each channel, then
// the host's joystick service, which reads them.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_GestKeyboard_Vexa_Mirtel.fields"

namespace {

// The parameter words: the channels' machine variables truncated toward zero
// into 16 bits (a NaN or a value out of range as numeric.h gives it), or the
// fixed value.
void parametri(bool fisso) {
  constexpr int16_t kParametroFisso = 1900;
  set(ParametroJoystick1, fisso ? kParametroFisso : to_i16(ImpostazioneJoystick1));
  set(ParametroJoystick2, fisso ? kParametroFisso : to_i16(ImpostazioneJoystick2));
  set(ParametroJoystick3, fisso ? kParametroFisso : to_i16(ImpostazioneJoystick3));
}

}  // namespace

void PLC_GestKeyboard_Vexa_Mirtel() {
  // 1. Init scans: channels 1 and 2 on axes 0 and 1, channel 3 on none.
  if (PrimoCiclo != 0) {
    set(AsseJoystick1, 0);
    set(AsseJoystick2, 1);
    set(AsseJoystick3, 255);
    parametri(false);
  }

  // 2. Every scan.
  parametri(ModoCnc56 != 0 && ModoJoystick == 1.0);

  // 3. The feeds of the three channels, by the CNC's jog selector.
  if (ModoJogBC == 0 && ModoJogB8 == 0) {
    set(VelMaxJoystick1, VelJogPiano);
    set(VelMaxJoystick2, VelJogPiano);
    set(VelMaxJoystick3, VelJogTeste);
  } else {
    set(VelMaxJoystick1, VelJogPianoAlternativa);
    set(VelMaxJoystick2, VelJogPianoAlternativa);
    set(VelMaxJoystick3, VelJogTesteAlternativa);
  }

  // 4.
  Joystick();
}

}  // namespace plc
