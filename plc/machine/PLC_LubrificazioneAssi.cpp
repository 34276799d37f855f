// Axis lubrication: the seconds in which the axes move with the machine on
// are counted; past the interval the pump runs for one pulse of its timer,
// and the pressure switch is checked at the end of the pulse and between
// pulses. TipoLubrificazione chooses the variant: 1.0 or 2.0; any other
// value switches the lubrication off.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/N_VERRE.h"

namespace plc {
#include "PLC_LubrificazioneAssi.fields"

void PLC_LubrificazioneAssi() {
  // Off: no alarm and no message. A pulse running when the variant changed
  // ends too, so that the pump is not left on for good; the count stays.
  if (TipoLubrificazione != 1.0 && TipoLubrificazione != 2.0) {
    set(LivelloLubrificanteBasso, false);
    set(AllarmeLubrificazione, false);
    set(AllarmePressostatoLubrificazione, false);
    set(PompaLubrificazione, false);
    run(TimerLubrificazione, false);
    return;
  }

  // 1. Seconds of motion with the machine on, between pulses. The count is
  // 16 bits wide and wraps.
  if (SecondPulse && !PompaLubrificazione && MacchinaAccesa && AssiFermi == 0)
    set(ContatoreLubrificazione, static_cast<uint16_t>(ContatoreLubrificazione + 1u));

  // 2. Start: the host's start bit (variant 2.0 only before counting has
  // begun), the reset key on a missing pressure, or the interval elapsed.
  // A negative interval would pump without a pause: it counts as 0, so the
  // axes move for a second at least between pulses.
  if (!PompaLubrificazione) {
    const double intervallo = IntervalloLubrificazione < 0.0 ? 0.0 : static_cast<double>(IntervalloLubrificazione);
    const bool avvio_host = EventoTimer12 && (TipoLubrificazione == 1.0 || ContatoreLubrificazione == 0);
    if (avvio_host || (AllarmeLubrificazione && TastoReset) ||
        (MacchinaAccesa && ContatoreLubrificazione > intervallo * 60.0)) {
      set(PompaLubrificazione, true);
      set(ContatoreLubrificazione, uint16_t{0});
    }
  }

  // 3-4. End of the pulse: its timer done, or the machine-on input gone.
  if (!IngressoMacchinaAccesa || done(TimerLubrificazione)) set(PompaLubrificazione, false);
  run(TimerLubrificazione, PompaLubrificazione);

  // 5.
  set(LivelloLubrificanteBasso, MacchinaAccesa && !LivelloLubrificante);

  // 6-7. No pressure at the end of the pulse; pressure still there more
  // than 30 counted seconds after it. Latched until a reset or a new pulse.
  const bool tiene = !PompaLubrificazione && !reset_key_or_cnc();
  set(AllarmeLubrificazione, MacchinaAccesa && ((done(TimerLubrificazione) && !PressostatoLubrificazione) ||
                                                (AllarmeLubrificazione && tiene)));
  set(AllarmePressostatoLubrificazione,
      MacchinaAccesa && ((ContatoreLubrificazione > 30 && PressostatoLubrificazione) ||
                         (AllarmePressostatoLubrificazione && tiene)));
}

}  // namespace plc
