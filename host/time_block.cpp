/*
 * Turns the simulated clock's calendar seconds into a broken-down time and an asctime-style text,
 * and copies both into shared memory before each scan. The results are kept with the second they
 * belong to, so the calendar arithmetic runs only when that second changes, while the copy runs on
 * every scan.
 */
#include "time_block.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "host.h"
#include "link/fields.h"

namespace plc {
#include "link/time.fields"
}  // namespace plc

namespace host {

namespace {

// The broken-down time, in the order of broken_.
constexpr plc::Word kBroken[] = {plc::TimeSeconds, plc::TimeMinutes, plc::TimeHours,
                                 plc::TimeMonthDay, plc::TimeMonth,   plc::TimeYear,
                                 plc::TimeWeekDay,  plc::TimeYearDay, plc::TimeDaylightSaving};

// Days since 1970-01-01 to year, month (1-12), day.
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // Counts days from 1 March of year 0, so that a leap day ends its year and eras of 400 years all
  // have 146097 days. Day 0 becomes 719468: era 4, year of era 369, day of year 306, which is 1
  // January, and the last step moves 1969 on to 1970.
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

void TimeBlock::work_out(int64_t secs) {
  secs_ = secs;
  // Rounds down before 1970 as well, so that rem stays within 0 to 86399: second -1 gives day -1
  // and 23:59:59.
  const int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  const int64_t rem = secs - days * 86400;
  int64_t year;
  unsigned month, day;
  civil_from_days(days, year, month, day);
  static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int yday = kBefore[month - 1] + static_cast<int>(day) - 1 + (month > 2 && leap(year) ? 1 : 0);
  // The remainder lies in -6 to 6, so adding 11 keeps the sum positive: day 0 gives 4, day -1
  // gives 3.
  const int wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  const int16_t broken[9] = {
      static_cast<int16_t>(rem % 60), static_cast<int16_t>(rem / 60 % 60), static_cast<int16_t>(rem / 3600),
      static_cast<int16_t>(day),      static_cast<int16_t>(month - 1),     static_cast<int16_t>(year - 1900),
      static_cast<int16_t>(wday),     static_cast<int16_t>(yday),          0};
  static_assert(sizeof broken == sizeof broken_ && std::size(kBroken) * sizeof(int16_t) == sizeof broken_);
  std::memcpy(broken_, broken, sizeof broken_);
  static const char* const kDay[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[32];
  // With a four-digit year this is exactly 25 characters, since the day is padded to two places.
  std::snprintf(text, sizeof text, "%s %s %2u %02d:%02d:%02d %04d\n", kDay[wday], kMonth[month - 1], day,
                broken[2], broken[1], broken[0], static_cast<int>(year));
  std::memcpy(text_, text, kTextBytes - 1);
  text_[kTextBytes - 1] = 0;
}

// Only the block's fields are written: the bytes between them are not the
// host's.
void TimeBlock::before_scan() {
  const int64_t secs = host_.clock.calendar_seconds();
  // An empty secs_ differs from any second, so the first scan works the block out.
  if (secs != secs_) work_out(secs);
  for (size_t i = 0; i < std::size(kBroken); ++i) host_.set(kBroken[i], broken_[i]);
  host_.set(plc::TimeCalendarSeconds, static_cast<uint32_t>(secs));
  static_assert(plc::TimeText.offset + kTextBytes <= plc::area_size(plc::Area::N_TIME));
  std::memcpy(host_.shm().area(plc::TimeText.area) + plc::TimeText.offset, text_, kTextBytes);
}

}  // namespace host
