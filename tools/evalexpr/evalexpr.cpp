// Reads lines from standard input: "A=expression" sets a variable, any other
// non-empty line is evaluated; prints each value with 19 significant digits,
// or "error N" with the language's message code.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <string>

#include "interp/funclang.h"

int main() {
  FuncLang lang;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) continue;
    int variable = 0;
    std::size_t j = i + 1;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (std::isalpha(static_cast<unsigned char>(line[i])) && j < line.size() && line[j] == '=') {
      variable = std::toupper(static_cast<unsigned char>(line[i]));
      i = j + 1;
    }
    Real value = 0;
    const int code = lang.EvalText(std::string_view(line).substr(i), &value);
    if (code != 0) {
      std::printf("error %d\n", code);
    } else if (variable) {
      lang.Values[variable - 64] = value;
    } else {
      std::printf("%.19Lg\n", value);
    }
    std::fflush(stdout);
  }
  return 0;
}
