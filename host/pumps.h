// The high-pressure pumps of a waterjet machine, as the host plays them from
// their outputs: the piston of a pump of type 1 with its stroke ends, the
// pressure transducer, the status lamp of a pump of type 3, and the inputs of
// control, fault and availability. Each part is left alone until a test or
// scenario sets it.
#pragma once
#include <cstdint>
#include <optional>

#include "peripheral.h"

namespace host {

class Pumps : public Peripheral {
 public:
  explicit Pumps(Host& host) : Peripheral(host) {}

  struct Lamp {
    int on = 0, off = 0;  // scans lit, then dark; off 0 steady on, on 0 steady off
  };

  struct Pump {
    // The piston of a pump of type 1: the right solenoid drives it one step
    // a scan towards stroke end 1, the left one back towards stroke end 0; a
    // half-stroke is `stroke_scans` steps, so each solenoid stays on for that
    // many scans (a leaking pump has short strokes). 0: no piston.
    int stroke_scans = 0;
    int position = 0;  // 0 at stroke end 0
    // Bits 2 to 10 of the pump's input word (alarm inputs, pressure switch,
    // availability), written before every scan.
    std::optional<uint16_t> inputs;
    std::optional<int16_t> transducer;  // the raw pressure value
    std::optional<Lamp> lamp;           // the status lamp (type 3)
    int lamp_scan = 0;                  // scans into the lamp's cycle
    std::optional<bool> control, fault;
  };
  Pump pump[2];

  // The inputs of a healthy pump of type 1: every alarm input closed and the
  // pump available; the pressure switch (bit 7) open.
  static constexpr uint16_t kHealthy = 0x077c;

  void before_scan() override;
  void after_scan() override;
};

}  // namespace host
