// distcalc's table verbs run as a program: the table a window would hold,
// and the dialog's refusal as an error line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/run_tool.h"

namespace {

using Result = testing_tools::ToolResult;

Result RunDistcalc(const std::string& input) {
  return testing_tools::RunTool(DISTCALC, "", input);
}

TEST(DistcalcTables, PrintsTheWholeTableAndRefusesWhatTheDialogRefuses) {
  Result r = RunDistcalc("matches-table 4\nrepetition-prob 365 23\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0 0.3750000000000000000\n1 0.3333333333333333333\n2 0.2500000000000000000\n"
            "3 0.000000000000000000\n4 0.04166666666666666667\n0.5072972343239854072\n");
  // Refused parameters name the dialog's message; the next line still runs.
  r = RunDistcalc(
      "hypergeometric-table 20 10 30\nbinomial-table 24 1\nvalues-table 402 2\n"
      "dice-sum-table 6 x\nfirst-ace-table 1 2\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "0 0.000000000000000000\n1 0.5000000000000000000\n2 0.5000000000000000000\n");
  EXPECT_EQ(r.err,
            "error: stdin:1: parameters refused: message 9\n"
            "error: stdin:2: parameters refused: message 17\n"
            "error: stdin:3: parameters refused: message 17\n"
            "error: stdin:4: cannot read argument 2 'x' (a finite number)\n");
  // 401 faces and 401 throws: the largest exact table.
  r = RunDistcalc("values-table 401 401\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 402);
  EXPECT_NE(r.out.find("\n1 5.523965428821936"), std::string::npos);
}

}  // namespace
