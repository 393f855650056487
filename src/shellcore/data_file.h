#pragma once
#include <cstdint>
#include <istream>
#include <string_view>

// What the main frame does with a file named from outside the program (a
// second start, the command line, a dropped file): only matrix files
// (".fma") open, as a one- or multi-variable data window by their header.
enum class DataFileCheck {
  kIgnored,        // no extension of three characters: no message
  kNotMatrixFile,  // message 11 "cannot open file"
  kBadVersion,     // message 8 "incompatible versions!"
  kOneVariable,
  kMultiVariable,
};

// The extension test alone: kIgnored, kNotMatrixFile, or kOneVariable for
// any ".fma" name (case ignored; only the last dot counts). A name longer
// than a path may be, or a damaged one (core/pathtext.h), is kNotMatrixFile.
DataFileCheck CheckDataFileName(std::string_view path);

// The header test on an open matrix file: the 80-byte settings header (kind
// 441, version 1..11, its palette count telling where the header part
// ends), then the 80-byte matrix header, whose word 10 marks a
// multi-variable file. A short, foreign or damaged file is kBadVersion.
DataFileCheck InspectMatrixFile(std::istream& in);

// The message code the frame shows for a check, 0 when none.
int DataFileMessage(DataFileCheck check);
