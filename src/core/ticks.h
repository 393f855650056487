#pragma once
#include <cstdint>
#include <string>

#include "core/real.h"

// The pure rules of ticks and tick labels: reduced fractions of pi, label
// texts, how many places an interval needs, and the widening of an
// interval that would crowd the drawing.

// The fraction p / q (q <= limit, reduced, p with the sign of v) nearest to v
// among those with the smallest denominator that comes within 0.5 / limit.
// q holds the limit on entry (at least 1 is used) and the denominator on
// return.
void BestFraction(Real v, int& p, int& q);

// x as a multiple of pi: "pi", "-pi", "3pi/4" with the pi character (or
// "\pi" for TeX). Zero reads "0".
std::string FormatPiMultiple(Real x, int limit, int piChar, bool tex);

// A tick label: places mod 10 decimals (an integer for 0), or a multiple of
// pi; the suffix character appended when places >= 10.
std::string FormatTickNumber(Real x, int places, bool pi, int piChar, int suffixChar, bool tex);

// Widens interval tenfold while more than pixels / 8 intervals would fit in
// 2 * halfWidth (at least one interval is always allowed, so a drawing
// narrower than 8 pixels does not push the interval to infinity). Returns
// the number of tenfold steps; an interval that is not positive and finite,
// or that would overflow, is left as it is.
int AdjustTickInterval(Real& interval, Real halfWidth, int pixels);

// The places a label needs so that every labelled tick differs: the setting
// mod 10 is raised while 10^-places exceeds frequency * interval (at most to
// 4); a setting of 10 or more keeps its suffix marker (+10).
int PlacesForInterval(int placesSetting, int frequency, Real interval);

// The tick index of a window edge, truncated toward zero; false when the
// quotient is not a number or reaches 2147483647 in magnitude.
bool TickIndexOf(Real edge, Real origin, Real interval, std::int32_t& index);

// States of the note "tick interval changed".
enum TickNote : int {
  kTickNoteNone = 0,     // nothing to report
  kTickNoteDue = 1,      // an interval was changed; show the note
  kTickNoteShown = 2,    // the note was shown
  kTickNoteSilence = 3,  // the window itself set its intervals: no note for the next change
};
// The state after AdjustTicks changed an interval.
int TickNoteAfterChange(int state);
