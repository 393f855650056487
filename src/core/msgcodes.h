#pragma once
// Message codes (`MsgCode`): 0 is success; a positive code n is shown as
// string 400 + n of the string table (src/resources/strings/messages.str,
// whose texts are quoted beside each code); a negative code means the user
// cancelled or the failure was already reported, and is never shown.
// Every code the program uses is declared here and nowhere else.

using MsgCode = int;

namespace msg {
inline constexpr MsgCode Ok = 0;
inline constexpr MsgCode Cancelled = -12;  // an input dialog was cancelled
inline constexpr MsgCode Stopped = -13;    // the Q key stopped a long computation: nothing changed
inline constexpr MsgCode CannotUnderstand = 1;       // "cannot understand"
inline constexpr MsgCode CouldNotFind = 2;           // "could not find"
inline constexpr MsgCode LowMemory = 3;              // "low memory...trouble!"
inline constexpr MsgCode NoMoreRoom = 4;             // "no more room"
inline constexpr MsgCode NoGraphicsOnClipboard = 5;  // "no graphics on clipboard"
inline constexpr MsgCode Inconsistent = 6;           // "inconsistent data"
inline constexpr MsgCode IniNotSaved = 7;            // "ini file not saved"
inline constexpr MsgCode IncompatibleVersions = 8;   // "incompatible versions!"
inline constexpr MsgCode NothingToDo = 9;            // "nothing to do"
inline constexpr MsgCode NothingToShow = 10;         // "nothing to show"
inline constexpr MsgCode CannotOpen = 11;            // "cannot open file"
inline constexpr MsgCode CannotSave = 12;            // "cannot save file"
inline constexpr MsgCode KitchenClosed = 13;         // "kitchen closed today"
inline constexpr MsgCode PositiveValue = 14;         // "positive value?" (also a singular system)
inline constexpr MsgCode MakeSelection = 15;         // "make a selection"
inline constexpr MsgCode TickIntervalChanged = 16;   // "tick interval changed"
inline constexpr MsgCode OutOfBounds = 17;           // "out of bounds"
inline constexpr MsgCode CannotEdit = 18;            // "cannot edit this"
inline constexpr MsgCode CannotCopy = 19;            // "cannot copy this"
inline constexpr MsgCode TooLarge = 20;              // "too large"
inline constexpr MsgCode BadIniFile = 21;            // "bad ini file"
inline constexpr MsgCode ImageGone = 22;             // "image gone when window closed"
inline constexpr MsgCode SelectTwo = 23;             // "select two"
inline constexpr MsgCode MissesDataPoints = 24;      // "misses data points"
inline constexpr MsgCode NeedAtLeastOne = 25;        // "need at least one"
inline constexpr MsgCode Duplicate = 26;             // "duplicate"
inline constexpr MsgCode TooManyWindows = 27;        // "too many open windows"
inline constexpr MsgCode NonFrequencies = 101;       // "non-frequencies detected"
inline constexpr MsgCode OnlyOneBar = 102;           // "only one bar"
inline constexpr MsgCode LeavesOutPoints = 103;      // "leaves out data points"
inline constexpr MsgCode NotEnoughGroups = 104;      // "not enough groups"
inline constexpr MsgCode TooManyGroups = 105;        // "too many groups"
inline constexpr MsgCode DeleteEquations = 106;      // "delete some equations"
inline constexpr MsgCode PositiveDataNeeded = 107;   // "positive data needed"
inline constexpr MsgCode NeedMoreX = 108;            // "need more x-values"
inline constexpr MsgCode MustPlotWholeColumn = 109;  // "must plot whole column"
inline constexpr MsgCode StatisticTooLarge = 110;    // "statistic exceeds max dim = 90000"
inline constexpr MsgCode DependentColumn = 111;      // "dependent column"
inline constexpr MsgCode NotEnoughVariation = 112;   // "not enough variation"
inline constexpr MsgCode RuleOfFive = 113;           // "small sample breaks rule of 5"
inline constexpr MsgCode NotEnoughData = 114;        // "not enough data"
inline constexpr MsgCode NoSignChange = 115;         // "no sign change"
inline constexpr MsgCode DataShouldIncrease = 116;   // "data should increase"
inline constexpr MsgCode CheckPlotVariables = 117;   // "check plot variables"
inline constexpr MsgCode OnlyTwoGroups = 118;        // "only two groups"

// Codes of the function language with no text of their own: a window shows
// them as "cannot understand" (see LangDisplayCode). They share numbers
// with texts above, so they are only ever returned by the language.
inline constexpr MsgCode LangTooManyArguments = 101;
inline constexpr MsgCode LangUnbalancedBrackets = 108;
}  // namespace msg
