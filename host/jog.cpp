/*
 * Answers the CNC's jog services and, with cnc_jog on, plays a jog whose state is direction_.
 * after_scan moves that state by the keys in host_.keys.taken, and before_scan shows it to the
 * next scan in three flags. The axis comes from the last modijog call.
 */
#include "jog.h"

#include "host.h"
#include "shared/DATI_PLC.h"
#include "shared/N_AREC.h"

namespace host {

namespace {
constexpr uint8_t kJogPlus = 0xa3, kJogMinus = 0xa4, kStopPlus = 0xb5, kStopMinus = 0xb4;
}  // namespace

Jog::Jog(Host& host) : Peripheral(host) {
  // The jog axis reaches the CNC with modijog.
  serve("modijog", [this](const Call&) {
    axis_ = host_.get(plc::AsseJog);
    host_.call_log.note("AsseJog", axis_);
    return reply();
  });
  serve("aggvol", [](const Call&) { return reply(); });
  // The joystick service reads the parameter word and the feed of each of
  // the three channels.
  serve("Joystick", [this](const Call&) {
    static const std::vector<FieldRef> kRead = [] {
      std::vector<FieldRef> v;
      for (const char* name : {"ParametroJoystick1", "ParametroJoystick2", "ParametroJoystick3", "VelMaxJoystick1",
                               "VelMaxJoystick2", "VelMaxJoystick3"})
        v.push_back(find_field(name).value());
      return v;
    }();
    for (const FieldRef& f : kRead) host_.call_log.note(f.name.c_str(), f.read(host_.shm()));
    return reply();
  });
}

void Jog::before_scan() {
  if (!cnc_jog) return;
  host_.set(plc::AssiFermi, int16_t{direction_ == 0});
  host_.set(plc::JogPiuCnc, int16_t{direction_ > 0});
  host_.set(plc::JogMenoCnc, int16_t{direction_ < 0});
}

void Jog::after_scan() {
  const std::vector<uint8_t>& taken = host_.keys.taken;
  if (keys_seen_ > taken.size()) keys_seen_ = 0;  // a test emptied the list
  for (; keys_seen_ < taken.size(); ++keys_seen_) {
    // Keys taken while the jog is off still count as seen, so switching it on does not replay
    // them.
    if (!cnc_jog) continue;
    const uint8_t key = taken[keys_seen_];
    // A start key counts only at a stand: during a plus jog 0xa4 is ignored until a stop.
    if (direction_ == 0 && (key == kJogPlus || key == kJogMinus)) {
      direction_ = key == kJogPlus ? 1 : -1;
      // Fixed at the start, so a later modijog does not change the axis of a running jog.
      jogged_axis_ = axis_;
    } else if (key == kStopPlus || key == kStopMinus) {
      direction_ = 0;
    }
  }
  // Tested after the keys, so a reset wins over a start key taken in the same scan.
  if (host_.get(plc::ResetCnc) != 0) direction_ = 0;
}

}  // namespace host
