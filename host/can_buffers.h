// The CAN buffers that the library registers with set_canaddr.
#pragma once
#include "peripheral.h"

namespace host {

class CanBuffers : public Peripheral {
 public:
  explicit CanBuffers(Host& host);

  const void* input() const { return input_; }
  const void* output() const { return output_; }

 private:
  const void* input_ = nullptr;
  const void* output_ = nullptr;
};

}  // namespace host
