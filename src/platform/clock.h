#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The clock. Tests fix it with SetClockOverride.
namespace ui {

struct LocalTime {
  int year = 1970;
  int month = 1;      // 1..12
  int day = 1;        // 1..31
  int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

LocalTime GetLocalTime();
// Seconds since 1970-01-01 UTC.
std::int64_t CalendarSeconds();
// The date in the system locale's long form ("Monday, December 14, 2026"
// where the locale states none).
std::string LongDate();
std::string LongDate(const LocalTime& t);

// Fixes the clock until ClearClockOverride.
void SetClockOverride(const LocalTime& t, std::int64_t calendarSeconds);
void ClearClockOverride();

// A clock that only goes forward, in nanoseconds from an arbitrary start:
// for pacing what is shown during long work. Tests give their own (a fixed
// or stepped one); an empty function restores the system's.
std::int64_t MonotonicNanoseconds();
void SetMonotonicClock(std::function<std::int64_t()> now);

}  // namespace ui
