/*
 * Reads the time of day from a replaceable source, or from the system clock while none is set. The
 * hundredths count and the argument-less clock text both go through CurrentTimeOfDay, so a
 * replaced source governs both.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

#include "core/strings.h"

namespace {

TimeOfDay SystemTimeOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Taken from the same instant as the seconds, so the two agree; 567 ms past the second gives 56,
  // cut rather than rounded.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

TimeOfDaySource& Source() {
  static TimeOfDaySource source;
  return source;
}

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  PadLeft(2, s, '0');
  return s;
}

}  // namespace

void SetTimeOfDaySource(TimeOfDaySource source) {
  Source() = std::move(source);
}

TimeOfDay CurrentTimeOfDay() {
  return Source() ? Source()() : SystemTimeOfDay();
}

int TimeOfDayHundredths() {
  const TimeOfDay t = CurrentTimeOfDay();
  // For example 09:05:03 and 7 hundredths gives 3240000 + 30000 + 300 + 7 = 3270307.
  return t.hour * 360000 + t.minute * 6000 + t.second * 100 + t.hundredths;
}

std::string ClockText() {
  return ClockText(CurrentTimeOfDay());
}

std::string ClockText(const TimeOfDay& t) {
  std::string s;
  AppendStrings(s, TwoDigits(t.hour), ":", TwoDigits(t.minute), ":", TwoDigits(t.second), ".",
                std::to_string(t.hundredths));
  return s;
}
