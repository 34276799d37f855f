/*
 * Before each scan, turns the correction word of each fitted head into its sensor count.
 */
#include "height_sensors.h"

#include <cmath>

#include "host.h"
#include "shared/DATI_PLC.h"

namespace host {

int16_t HeightSensors::count(int n, int16_t correction) const {
  const Head& t = head[n - 1];
  const double c = std::round(t.sheet + t.gain * correction);
  // Only a NaN differs from itself. Otherwise, sheet 1000, gain 2 and correction -50 give 900.
  if (!(c == c)) return 0;
  if (c > 32767.0) return 32767;
  if (c < -32768.0) return -32768;
  return static_cast<int16_t>(c);
}

void HeightSensors::before_scan() {
  if (head[0].fitted) host_.set(plc::SensoreAltezza1, count(1, host_.get(plc::CorrezioneZ1)));
  if (head[1].fitted) host_.set(plc::SensoreAltezza2, count(2, host_.get(plc::CorrezioneZ2)));
}

}  // namespace host
