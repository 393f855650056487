#pragma once
#include <functional>
#include <string>

// The time of day, taken from a settable source so that tests and the
// platform can supply it. By default it is the local time of the C++ clock.
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

using TimeOfDaySource = std::function<TimeOfDay()>;
// Replaces the source; an empty function restores the default.
void SetTimeOfDaySource(TimeOfDaySource source);
TimeOfDay CurrentTimeOfDay();

// hours * 360000 + minutes * 6000 + seconds * 100 + hundredths.
int TimeOfDayHundredths();
// "09:05:03.7": hours, minutes and seconds in two digits, hundredths
// unpadded.
std::string ClockText();
std::string ClockText(const TimeOfDay& t);
