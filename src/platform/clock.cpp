/*
 * Supplies the local time, calendar seconds, a written-out date and a monotonic counter. Two
 * independent replacements can stand in for the system clocks: a fixed override for local time and
 * calendar seconds, and a function for the counter. The readers check their replacement first, and
 * an override stands still until it is set again or cleared.
 */
#include "platform/clock.h"

#include <QDate>
#include <QLocale>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/text.h"

namespace ui {
namespace {

// Neither value is derived from the other, so the caller must pass a time and seconds that agree.
struct Override {
  LocalTime time;
  std::int64_t seconds;
};
std::optional<Override> g_override;
std::function<std::int64_t()> g_monotonic;

constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

}  // namespace

LocalTime GetLocalTime() {
  if (g_override) return g_override->time;
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Taken from the same now as the fields above, so the fraction belongs to that second: a
  // remainder of 987 gives 98 hundredths.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  LocalTime lt;
  // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.dayOfWeek = tm.tm_wday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  lt.hundredths = static_cast<int>(ms / 10);
  return lt;
}

std::int64_t CalendarSeconds() {
  if (g_override) return g_override->seconds;
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string LongDate(const LocalTime& t) {
  const QDate date(t.year, t.month, t.day);
  if (date.isValid()) {
    QLocale locale = QLocale::system();
    // The C locale states no preference: the long date of US English.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return FromQString(locale.toString(date, QLocale::LongFormat));
  }
  // Reached when the date does not exist. Names out of range are left out: weekday 1, month 13,
  // day 5, year 2024 gives "Monday, 5, 2024".
  std::string s;
  if (t.dayOfWeek >= 0 && t.dayOfWeek < 7) s += std::string(kDays[t.dayOfWeek]) + ", ";
  if (t.month >= 1 && t.month <= 12) s += std::string(kMonths[t.month - 1]) + " ";
  s += std::to_string(t.day) + ", " + std::to_string(t.year);
  return s;
}

std::string LongDate() {
  return LongDate(GetLocalTime());
}

void SetClockOverride(const LocalTime& t, std::int64_t calendarSeconds) {
  g_override = Override{t, calendarSeconds};
}

void ClearClockOverride() {
  g_override.reset();
}

std::int64_t MonotonicNanoseconds() {
  // An empty function tests false, so passing one to SetMonotonicClock brings back the steady
  // clock.
  if (g_monotonic) return g_monotonic();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetMonotonicClock(std::function<std::int64_t()> now) {
  g_monotonic = std::move(now);
}

}  // namespace ui
