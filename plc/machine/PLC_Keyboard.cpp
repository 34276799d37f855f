// Operator keys: the keys of the CNC keyboard, and the keys the PLC posted
// itself and the host has taken, become key flags for the other tasks; the
// edge of the CNC reset for the production log; the host's keyboard and
// override services; and the feed-override percentage of each axis by the
// CNC's mode.
#include "link/conventions.h"
#include "link/tasks.h"
#include "shared/syn_dat.h"

namespace plc {
#include "PLC_Keyboard.fields"

namespace {

// The key flags, in the order they are written. A flag is a level: set on
// every scan of its key event and on the scan on which the host has taken a
// posted key of its code, never latched.
struct KeyFlag {
  Bit flag;
  uint8_t code;
};
inline constexpr KeyFlag kKeyFlags[] = {
    {TastoReset, 0x9d},
    {TastoStart, 0xb2},
    {TastoCncB3, 0xb3},
    {TastoCncB1, 0xb1},
    {TastoCnc9B, 0x9b},
};

// Which rule an axis's override follows besides the common one: axis 0 is
// held at 100 in a carriage mode, axes 5 and 6 follow the sequence of their
// plasma torch.
enum class Rule : uint8_t { Carriages, Common, Torch1, Torch2 };
struct AxisOverride {
  Byte field;
  Rule rule;
};
inline constexpr AxisOverride kAxisOverrides[] = {
    {OverrideAsse0, Rule::Carriages}, {OverrideAsse1, Rule::Common},  {OverrideAsse2, Rule::Common},
    {OverrideAsse3, Rule::Common},    {OverrideAsse4, Rule::Common},  {OverrideAsse5, Rule::Torch1},
    {OverrideAsse6, Rule::Torch2},    {OverrideAsse7, Rule::Common},  {OverrideAsse8, Rule::Common},
    {OverrideAsse10, Rule::Common},   {OverrideAsse11, Rule::Common},
};

// A step byte by its number, whatever enumeration names its steps.
template <class S>
uint8_t step_number(Value<S> step) {
  return static_cast<uint8_t>(get(step));
}

// The percentage of an axis, by the first case that applies.
uint8_t override_for(Rule rule) {
  if (ModoManuale != 0) {
    // Manual: the rapid override while the fast jog is selected, else the
    // feed override.
    const uint8_t jog = JogRapido ? get(OverrideRapido) : get(OverrideAvanzamento);
    switch (rule) {
      case Rule::Carriages:
        return ModoCarrelli1Ingressi || ModoCarrelli1 || ModoCarrelli2Ingressi || ModoCarrelli2 ? 100 : jog;
      case Rule::Common: return jog;
      case Rule::Torch1: return step_number(PassoPlasma1) != 0 ? 100 : jog;
      case Rule::Torch2: return step_number(PassoPlasma2) != 0 ? 100 : jog;
    }
    return jog;
  }
  if (ModoAutomatico == 0) return 100;
  // Automatic: a torch axis takes the rapid override in step 150 of its
  // sequence only.
  switch (rule) {
    case Rule::Torch1: return step_number(PassoPlasma1) == 150 ? get(OverrideRapido) : 100;
    case Rule::Torch2: return step_number(PassoPlasma2) == 150 ? get(OverrideRapido) : 100;
    case Rule::Carriages:
    case Rule::Common: break;
  }
  return 100;
}

}  // namespace

void PLC_Keyboard() {
  // 1.
  tasfukelvo();
  tastcnc();

  // 2. Key flags.
  for (const KeyFlag& k : kKeyFlags)
    set(k.flag, (TastoCncPremuto && CodiceTastoCnc == k.code) || key_taken(k.code));

  // 3. The edge of the CNC reset, for the production log. Its memory is the
  // reset as a whole: a memory of bit 0 alone would see an even ResetCnc as
  // no reset and give an edge on every scan of it.
  set(FronteResetCnc, edge(cnc_reset(), MemoriaResetCnc));

  // 4.
  GestOvrCncMirt(0, 0, 0);

  // 5. Feed-override percentages per axis.
  for (const AxisOverride& a : kAxisOverrides) set(a.field, override_for(a.rule));
}

}  // namespace plc
