/*
 * Turns words of the function language into token codes and sorts the codes into classes. The name
 * table is built on first use, and the class flags are then derived from its entries and from
 * fixed character lists. Both live in function-local statics, so callers share one copy that lasts
 * until the program ends.
 */
#include "interp/tokens.h"

#include <cstring>

void SetFunctionEntry(FunctionEntry* entry, const char* name, int token) {
  // strncpy adds no terminator when the name fills the field, hence the forced zero after it: at
  // most 9 characters of a name survive.
  std::strncpy(entry->name, name, sizeof entry->name - 1);
  entry->name[sizeof entry->name - 1] = '\0';
  entry->token = token;
}

namespace {
struct Table {
  FunctionEntry entries[kFunctionCount];
  Table() {
    static constexpr struct {
      const char* name;
      int token;
    } kList[kFunctionCount] = {
        {"!", 33},       {"SQ", 38},     {"ARCTAN", 128}, {"ATN", 128},   {"TAN", 129},
        {"COS", 130},    {"EXP", 131},   {"FACT", 132},   {"INT", 133},   {"SINH", 134},
        {"COSH", 135},   {"TANH", 136},  {"ARCCOS", 137}, {"LN", 138},    {"ABS", 139},
        {"ARCSIN", 140}, {"SIN", 142},   {"SEC", 143},    {"CSC", 144},   {"COT", 145},
        {"ARG", 147},    {"SGN", 148},   {"FRAC", 149},   {"LOG", 150},   {"ITER", 151},
        {"ROOT", 152},   {"MAX", 153},   {"MIN", 154},    {"SECH", 155},  {"COTH", 156},
        {"CSCH", 157},   {"POW", 158},   {"BINOM", 159},  {"SUM", 161},   {"PROD", 162},
        {"RAND", 163},   {"RND", 163},   {"RANDOM", 163}, {"HVS", 165},   {"GAMMA", 169},
        {"GAUSS", 174},  {"NINF", 175},  {"PINF", 176},   {"CHI", 177},   {"JOINX", 180},
        {"JOINT", 181},  {"JOINR", 182}, {"JOINU", 183},  {"FLOOR", 195}, {"CEIL", 196},
        {"PI", 227},     {"PHI", 232},   {"SQR", 251},    {"SQRT", 251},
    };
    for (int i = 0; i < kFunctionCount; ++i)
      SetFunctionEntry(&entries[i], kList[i].name, kList[i].token);
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}

TokenClasses BuildClasses() {
  // The order of the steps below matters, since later classes are computed from flags set earlier.
  TokenClasses c{};
  for (int ch = 'A'; ch <= 'Z'; ++ch) c.letter[ch] = c.letter[ch + 32] = true;
  for (TokenCode t : {tok::ARG, tok::ITER, tok::ROOT, tok::POW, tok::BINOM, tok::SUM, tok::PROD})
    c.twoArgument[t] = true;
  for (TokenCode t : {tok::MAX, tok::MIN, tok::JOINX, tok::JOINT, tok::JOINR, tok::JOINU})
    c.variadic[t] = true;
  // Set by hand because the loop over the table misses both: SQ has code 38, below 128, and Neg
  // has no table entry.
  c.oneArgument[tok::SQ] = c.oneArgument[tok::Neg] = true;
  // One-argument functions are what remains once the other two classes are filled: SIN (142) is
  // flagged, SUM (161) is skipped.
  for (const FunctionEntry& e : TheTable().entries) {
    // "!" is a table entry but never a function of the language.
    if (e.token >= 128 && !c.twoArgument[e.token] && !c.variadic[e.token])
      c.oneArgument[e.token] = true;
  }
  for (int ch : {'*', '+', '-', '/', '^', '|'}) c.binary[ch] = true;
  for (int i = 0; i < 256; ++i) {
    if (c.twoArgument[i] || c.variadic[i]) c.binary[i] = true;
  }
  for (int i = 0; i < 256; ++i) {
    c.beforeUnary[i] = c.binary[i];
    // Only capitals count here, as a variable's token is its capital letter; valid also admits
    // lower case.
    c.operandStart[i] = c.oneArgument[i] || (i >= 'A' && i <= 'Z');
    c.valid[i] = c.letter[i] || (i >= '0' && i <= '9') || c.binary[i] || c.oneArgument[i];
  }
  c.beforeUnary[int{'('}] = c.beforeUnary[tok::Boundary] = c.beforeUnary[tok::Neg] = true;
  c.operandStart[int{'#'}] = c.operandStart[int{'('}] = true;
  for (int ch : {'.', ',', '(', ')'}) c.valid[ch] = true;
  return c;
}
}  // namespace

const FunctionEntry* FunctionTable() {
  return TheTable().entries;
}

int LookupFunction(std::string_view word) {
  for (const FunctionEntry& e : TheTable().entries) {
    if (word == e.name) return e.token;
  }
  return -1;
}

const TokenClasses& LangTokenClasses() {
  static const TokenClasses classes = BuildClasses();
  return classes;
}
