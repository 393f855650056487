#pragma once
// Lists of 32- and 64-bit integers read from text in chunks, and decimal
// text of 64-bit integers.
//
// Each parser scans `text` for tokens (signed: a run of '-' and digits with
// at least one digit, whose value is its leading sign and the digits up to
// the next '-'; unsigned: a run of digits) and appends their values to
// *out (null: count only). A token that reaches the end of the text may
// continue in the next chunk: it is not taken, and the text is replaced by
// it so that the caller appends the next chunk and calls again (after the
// last chunk the caller converts the leftover itself). With no unfinished
// token the text is emptied. The result is the number of values taken, or
// -1 when a value lies outside the type's range; then neither the text nor
// *out changes.
#include <cstdint>
#include <string>
#include <vector>

int ParseInt32List(std::vector<int32_t>* out, std::string& text);
int ParseUInt32List(std::vector<uint32_t>* out, std::string& text);
int ParseInt64List(std::vector<int64_t>* out, std::string& text);
int ParseUInt64List(std::vector<uint64_t>* out, std::string& text);

// Decimal text: "0" for zero, a leading '-' for negative values.
std::string FormatUInt64(uint64_t value);
std::string FormatInt64(int64_t value);
