// The time functions of the library: the standard four, read from the time
// block that the host keeps in shared memory (the library has no clock).
// They are the library's own, in its namespace.
#pragma once
#include "types.h"

namespace plc {

struct tm {
  int32_t tm_sec;
  int32_t tm_min;
  int32_t tm_hour;
  int32_t tm_mday;
  int32_t tm_mon;
  int32_t tm_year;
  int32_t tm_wday;
  int32_t tm_yday;
  int32_t tm_isdst;
};

using time_t32 = uint32_t;

// The host's calendar seconds; also stored through t when it is not null.
time_t32 time(time_t32* t);
// The host's current broken-down time (t is not used), in a record that the
// next call overwrites.
tm* localtime(const time_t32* t);
// The host's date text (t is not used), in a buffer that the next call
// overwrites.
char* asctime(const tm* t);
// localtime, then asctime.
char* ctime(const time_t32* t);

}  // namespace plc
