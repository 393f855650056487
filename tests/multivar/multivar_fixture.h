#pragma once
// What the multivariate window tests share: the system's message texts, the
// reference tables made by R, and letting queued window events run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "platform/app.h"
#include "platform/resources.h"

namespace multivar_fixture {

inline std::string Message(MsgCode code) {
  return ui::LoadString(400 + code);
}

// One line of a table below tests/fixtures (a key, a tab, then numbers
// with commas between); a key the table lacks fails the test and gives no
// numbers. Each table is read once.
inline const std::vector<Real>& ReferenceRow(const std::string& table, const std::string& key) {
  using Values = std::vector<Real>;
  static std::map<std::string, std::map<std::string, Values>> tables;
  auto [at, added] = tables.try_emplace(table);
  if (added) {
    std::ifstream in(std::string(MORVANTA_FIXTURES) + "/" + table);
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      Values v;
      std::stringstream ss(line.substr(tab + 1));
      std::string item;
      while (std::getline(ss, item, ',')) v.push_back(std::strtold(item.c_str(), nullptr));
      at->second[line.substr(0, tab)] = v;
    }
  }
  static const Values none;
  const auto it = at->second.find(key);
  EXPECT_NE(it, at->second.end()) << key;
  return it == at->second.end() ? none : it->second;
}

inline void Settle() {
  for (int i = 0; i < 4; ++i) ui::ProcessPendingEvents();
}

}  // namespace multivar_fixture
