#pragma once
// Token codes, the function table and the token classes of the function
// language. One code space serves characters and tokens: operators keep
// their character code, variables the code of their capital letter, and
// functions have codes of their own between 128 and 251 (SQ uses 38).
#include <cstdint>
#include <string_view>

using TokenCode = std::int16_t;

namespace tok {
constexpr TokenCode Number = '#';
constexpr TokenCode Open = '(';
constexpr TokenCode Close = ')';
constexpr TokenCode Mul = '*';
constexpr TokenCode Add = '+';
constexpr TokenCode Comma = ',';
constexpr TokenCode Sub = '-';
constexpr TokenCode Div = '/';
constexpr TokenCode Pow = '^';
constexpr TokenCode Boundary = 64;
constexpr TokenCode Bar = '|';
constexpr TokenCode Neg = 146;
constexpr TokenCode SQ = 38;
constexpr TokenCode ARCTAN = 128;
constexpr TokenCode TAN = 129;
constexpr TokenCode COS = 130;
constexpr TokenCode EXP = 131;
constexpr TokenCode FACT = 132;
constexpr TokenCode INT = 133;
constexpr TokenCode SINH = 134;
constexpr TokenCode COSH = 135;
constexpr TokenCode TANH = 136;
constexpr TokenCode ARCCOS = 137;
constexpr TokenCode LN = 138;
constexpr TokenCode ABS = 139;
constexpr TokenCode ARCSIN = 140;
constexpr TokenCode SIN = 142;
constexpr TokenCode SEC = 143;
constexpr TokenCode CSC = 144;
constexpr TokenCode COT = 145;
constexpr TokenCode ARG = 147;
constexpr TokenCode SGN = 148;
constexpr TokenCode FRAC = 149;
constexpr TokenCode LOG = 150;
constexpr TokenCode ITER = 151;
constexpr TokenCode ROOT = 152;
constexpr TokenCode MAX = 153;
constexpr TokenCode MIN = 154;
constexpr TokenCode SECH = 155;
constexpr TokenCode COTH = 156;
constexpr TokenCode CSCH = 157;
constexpr TokenCode POW = 158;
constexpr TokenCode BINOM = 159;
constexpr TokenCode SUM = 161;
constexpr TokenCode PROD = 162;
constexpr TokenCode RAND = 163;
constexpr TokenCode HVS = 165;
constexpr TokenCode GAMMA = 169;
constexpr TokenCode GAUSS = 174;
constexpr TokenCode NINF = 175;
constexpr TokenCode PINF = 176;
constexpr TokenCode CHI = 177;
constexpr TokenCode JOINX = 180;
constexpr TokenCode JOINT = 181;
constexpr TokenCode JOINR = 182;
constexpr TokenCode JOINU = 183;
constexpr TokenCode FLOOR = 195;
constexpr TokenCode CEIL = 196;
constexpr TokenCode PI = 227;
constexpr TokenCode PHI = 232;
constexpr TokenCode SQRT = 251;
}  // namespace tok

struct FunctionEntry {
  char name[10];
  std::int32_t token;
};

void SetFunctionEntry(FunctionEntry* entry, const char* name, int token);

constexpr int kFunctionCount = 54;
constexpr std::int16_t kFunctionLast = kFunctionCount - 1;

// The 54 entries in lookup order (aliases share a token; "!" never matches
// since only words of letters are looked up).
const FunctionEntry* FunctionTable();

// Linear search from the first entry, exact and case-sensitive on an
// upper-cased word; -1 when the word is not a function name.
int LookupFunction(std::string_view word);

// The eight classes of token codes, 256 flags each.
struct TokenClasses {
  bool letter[256];
  bool valid[256];
  bool binary[256];
  bool beforeUnary[256];
  bool operandStart[256];
  bool twoArgument[256];
  bool variadic[256];
  bool oneArgument[256];
};

const TokenClasses& LangTokenClasses();

inline bool InClass(const bool (&table)[256], int code) {
  return code >= 0 && code < 256 && table[code];
}
