// The time functions over the host's time block N_TIME.
#include "calendar.h"
#include "shm.h"

namespace plc {
#include "time.fields"

namespace {

constexpr uint32_t kTextBytes = 26;
static_assert(0x18 + kTextBytes <= area_size(Area::N_TIME), "the date text lies in the time block");

tm today;
char timebuf[kTextBytes];

}  // namespace

time_t32 time(time_t32* t) {
  const time_t32 now = TimeCalendarSeconds;
  if (t != nullptr) *t = now;
  return now;
}

tm* localtime(const time_t32*) {
  today.tm_sec = TimeSeconds;
  today.tm_min = TimeMinutes;
  today.tm_hour = TimeHours;
  today.tm_mday = TimeMonthDay;
  today.tm_mon = TimeMonth;
  today.tm_year = TimeYear;
  today.tm_wday = TimeWeekDay;
  today.tm_yday = TimeYearDay;
  today.tm_isdst = TimeDaylightSaving;
  return &today;
}

// The text is always handed out terminated: its last byte is the zero of an
// asctime text, whatever the host left there.
char* asctime(const tm*) {
  const uint8_t* text = at(TimeText.area, TimeText.offset);
  for (uint32_t i = 0; i + 1 < kTextBytes; ++i) timebuf[i] = static_cast<char>(text[i]);
  timebuf[kTextBytes - 1] = 0;
  return timebuf;
}

char* ctime(const time_t32* t) { return asctime(localtime(t)); }

}  // namespace plc
