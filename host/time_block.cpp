// The time block N_TIME, filled before every scan from the simulated clock:
// nine 16-bit fields of the broken-down time (as the C library's tm holds
// them), the calendar seconds and the date text of asctime.
#include <cstdio>
#include <cstring>

#include "host.h"
#include "link/bytes.h"

namespace host {

namespace {
// Days since 1970-01-01 to year, month (1-12), day.
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

void Host::fill_time_block() {
  // The block changes once a second: it is worked out then and copied on
  // every scan.
  const int64_t secs = calendar_seconds();
  if (secs == time_block_secs_) return copy_time_block();
  time_block_secs_ = secs;
  uint8_t* t = time_block_;
  const int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  const int64_t rem = secs - days * 86400;
  int64_t year;
  unsigned month, day;
  civil_from_days(days, year, month, day);
  static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int yday = kBefore[month - 1] + static_cast<int>(day) - 1 + (month > 2 && leap(year) ? 1 : 0);
  const int wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  const int16_t fields[9] = {
      static_cast<int16_t>(rem % 60), static_cast<int16_t>(rem / 60 % 60), static_cast<int16_t>(rem / 3600),
      static_cast<int16_t>(day),      static_cast<int16_t>(month - 1),     static_cast<int16_t>(year - 1900),
      static_cast<int16_t>(wday),     static_cast<int16_t>(yday),          0};
  for (int i = 0; i < 9; ++i) plc::bytes::store16(t + 2 * i, static_cast<uint16_t>(fields[i]));
  plc::bytes::store32(t + 0x14, static_cast<uint32_t>(secs));
  static const char* const kDay[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[32];
  std::snprintf(text, sizeof text, "%s %s %2u %02d:%02d:%02d %04d\n", kDay[wday], kMonth[month - 1], day,
                fields[2], fields[1], fields[0], static_cast<int>(year));
  for (int i = 0; i < 26; ++i) t[0x18 + i] = i < 25 ? static_cast<uint8_t>(text[i]) : 0;
  copy_time_block();
}

// Bytes 0x12 and 0x13 are not the host's.
void Host::copy_time_block() {
  uint8_t* t = shm_.area(plc::Area::N_TIME);
  std::memcpy(t, time_block_, 0x12);
  std::memcpy(t + 0x14, time_block_ + 0x14, sizeof time_block_ - 0x14);
}

}  // namespace host
