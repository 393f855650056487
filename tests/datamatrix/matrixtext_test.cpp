// Text input, the text report and the TeX and LaTeX outputs of a table.
#include "datamatrix/matrixtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datamatrix/datamatrix.h"
#include "export/pictex.h"
#include "interp/funclang.h"

namespace {

std::vector<std::string> Headings(const ParsedMatrix& m) {
  std::vector<std::string> h;
  for (const ColumnRecord& r : m.records) h.push_back(r.heading);
  return h;
}

}  // namespace

TEST(TextInput, NumbersByLinesWithOptionalHeadings) {
  struct Case {
    const char* text;
    int rows, cols;
    std::vector<Real> cells;
    std::vector<std::string> headings;  // empty: the defaults
  } const cases[] = {
      {"1 2 3\n4 5\n", 2, 3, {1, 2, 3, 4, 5, 0}, {}},
      {"height weight\n170 60\n180 75.5\n", 2, 2, {170, 60, 180, 75.5L}, {"height", "weight"}},
      {"3-1 .5 -2 1.2.3\n", 1, 3, {2, 0.5L, -2}, {}},
      {"1 2\n\n\r\n3 4\n\n", 2, 2, {1, 2, 3, 4}, {}},
      {"x\ty\r\n1\t2\r\n3\t4\r\n", 2, 2, {1, 2, 3, 4}, {"x", "y"}},
      {"x1 x2\n5 6", 2, 2, {1, 2, 5, 6}, {"x1", "x2"}},
      {"-- . , a_very_long_heading_indeed\n7,8\n", 1, 2, {7, 8}, {"a_very_long_heading_", ""}},
  };
  FuncLang lang;
  for (const Case& c : cases) {
    ParsedMatrix m;
    ASSERT_EQ(ParseMatrixText(c.text, lang, true, m), 0) << c.text;
    EXPECT_EQ(m.rows, c.rows) << c.text;
    EXPECT_EQ(m.cols, c.cols) << c.text;
    EXPECT_EQ(m.cells, c.cells) << c.text;
    if (c.headings.empty()) {
      EXPECT_FALSE(m.headingsFound) << c.text;
      EXPECT_EQ(m.records.back().heading, "vbl " + std::to_string(c.cols)) << c.text;
    } else {
      EXPECT_EQ(Headings(m), c.headings) << c.text;
    }
  }
}

TEST(TextInput, PlainNumbersReadAsTheFormulaLanguageReadsThem) {
  // Each token alone and with a formula around it: the table's value must
  // be, to the last bit, the one the language gives for the token.
  const char* const tokens[] = {
      "0",
      "-0",
      "-0.0",
      "007",
      "5.",
      ".5",
      "-.5",
      "0.1",
      "-0.1",
      "2.5",
      "0.30000000000000000000000000000000000000000000004",  // 49 characters
      "123456789012345678901234567890123456789012345678.",
      "18446744073709551615",
      "18446744073709551617",
      "0.00000000000000000000000000000000000000000000001",
      "9.99999999999999999999999999999999999999999999999",
      "1.00000000000000000005421010862427522170037264004",  // just below a tie
      "3.14159265358979323846264338327950288419716939937",
      // Around the short reading's limits: 19 significant digits and 27
      // after the point are read by it, one more goes the long way.
      "9999999999999999999",
      "0.1234567890123456789",
      "-1234567890.123456789",
      "0.0000000000000000001234567891234567891",
      "12345678901234567891",
      "1.0000000000000000001",
      "0.000000000000000000000000001",
      "0.0000000000000000000000000001",
      "0.299999999999999999",
      "00000000000000000000000000000000000000000000.1",
  };
  FuncLang lang;
  for (const char* token : tokens) {
    Real want = 0;
    bool separator = false;
    ASSERT_TRUE(lang.EvaluateCell(token, &want, &separator)) << token;
    for (const bool among : {false, true}) {
      const std::string text =
          among ? "1 " + std::string(token) + " 1-3\n" : std::string(token) + "\n";
      ParsedMatrix m;
      ASSERT_EQ(ParseMatrixText(text, lang, true, m), 0) << text;
      ASSERT_EQ(m.cells.size(), among ? 3u : 1u) << text;
      const Real got = m.cells[among ? 1 : 0];
      EXPECT_EQ(std::memcmp(&got, &want, 10), 0)
          << token << ": " << static_cast<double>(got) << " vs " << static_cast<double>(want);
      if (among) {
        EXPECT_EQ(m.cells[2], -2) << text;
      }
    }
  }
  // Too long for a number of the language, or not one number: as before.
  const struct {
    const char* text;
    std::vector<Real> cells;
  } others[] = {
      {"1 0.000000000000000000000000000000000000000000000001 2\n", {1, 2}},
      {"--4 4-- 1-2-3 -1-1 5.5.5 2\n", {4, -4, -2, 2}},
  };
  for (const auto& o : others) {
    ParsedMatrix m;
    ASSERT_EQ(ParseMatrixText(o.text, lang, true, m), 0) << o.text;
    EXPECT_EQ(m.cells, o.cells) << o.text;
  }
}

TEST(TextInput, ANumberWithAnExponentIsOneNumber) {
  const struct {
    const char* text;
    int cols;
    std::vector<Real> cells;
    std::vector<std::string> headings;  // empty: none found
  } cases[] = {
      // The exponent's letter makes no heading line.
      {"1e-05 1\n2.5E3 1E+10\n", 2, {1e-05L, 1, 2500, 1e10L}, {}},
      {"x y\n1e-05 1\n", 2, {1e-05L, 1}, {"x", "y"}},
      {"-1.5e2 5.e1 .5E-1 -.5e+1\n", 4, {-150, 50, 0.05L, -5}, {}},
      // An 'e' after no plain number, or without digits after it, is a
      // letter between numbers as before.
      {"1 1 1\n3-1e5 2e3e4 7E-x 8e+\n", 6, {1, 1, 1, 0, 0, 0, 2, 5, 2000, 4, 7, 8}, {}},
      // Beyond the format: too small is 0, too large no number.
      {"1e-5000 1e5000 3\n", 2, {0, 3}, {}},
  };
  FuncLang lang;
  for (const auto& c : cases) {
    ParsedMatrix m;
    ASSERT_EQ(ParseMatrixText(c.text, lang, true, m), 0) << c.text;
    EXPECT_EQ(m.cols, c.cols) << c.text;
    EXPECT_EQ(m.cells, c.cells) << c.text;
    EXPECT_EQ(m.headingsFound, !c.headings.empty()) << c.text;
    if (!c.headings.empty()) {
      EXPECT_EQ(Headings(m), c.headings) << c.text;
    }
  }
}

TEST(TextInput, TextWithoutNumbersIsRefusedAndTheTableKept) {
  FuncLang lang;
  DataMatrix t(lang, false);
  t.Assign(1, 2, {5, 6}, {});
  for (const char* text : {"", "abc\n", "- . --\n", "1.2.3 4..5\n"}) {
    ParsedMatrix m;
    m.rows = 99;
    EXPECT_EQ(ParseMatrixText(text, lang, false, m), msg::Inconsistent) << text;
    EXPECT_EQ(m.rows, 99) << text;
  }
  // An accepted text replaces the table as one undoable step.
  ParsedMatrix m;
  ASSERT_EQ(ParseMatrixText("1 2 3\n", lang, false, m), 0);
  t.ReplaceFromText(m.rows, m.cols, m.cells, m.records);
  EXPECT_EQ(t.Cols(), 3);
  EXPECT_EQ(t.Record(2).heading, "data");
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Cells(), (std::vector<Real>{5, 6}));
}

// One line of numbers is as many columns, each with its record: a line of
// one number more than the cost limit allows (508,400 columns on one row)
// is refused, as is a table whose rows make it cost too much.
TEST(TextInput, ATableCostingMoreThanTheLimitIsRefused) {
  FuncLang lang;
  std::string line;
  for (int c = 0; c < 508401; ++c) line += "1 ";
  std::string twoLines = "1 2\n" + line.substr(0, 2 * 493448);
  for (const std::string* text : {&line, &twoLines}) {
    ParsedMatrix m;
    m.rows = 99;
    EXPECT_EQ(ParseMatrixText(*text, lang, true, m), msg::TooLarge);
    EXPECT_EQ(m.rows, 99);
    EXPECT_TRUE(m.records.empty());
  }
  // Words that are no numbers make no columns: a line of them with the
  // numbers of a small table is read.
  std::string words;
  for (int c = 0; c < 600000; ++c) words += "1.2.3 ";
  ParsedMatrix m;
  ASSERT_EQ(ParseMatrixText(words + "\n1 2\n3 4\n", lang, true, m), 0);
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.cols, 2);
}

TEST(TextReport, FieldsDecimalsAndTheRoomLimit) {
  FuncLang lang;
  DataMatrix t(lang, true);
  t.Assign(3, 2, {2.6L, 1.5L, -3.5L, NAN, 5e9L, 2}, {});
  t.SetDefaultHeadings();
  t.Record(0).SetDecimalsCode(1);  // 0 places
  t.Record(1).heading = "a long heading";
  MsgCode code = -1;
  const std::string report = MatrixTextReport(t, 8, 2, code);
  EXPECT_EQ(code, 0);
  // 5e9 with no decimals: its own digits (not the int bound), not cut.
  EXPECT_EQ(report,
            "   vbl 1  a long h  \r\n"
            "       3      1.50  \r\n"
            "      -3            \r\n"
            "5000000000      2.00  \r\n");
  t.Assign(3200, 2, std::vector<Real>(6400, 1), {});
  EXPECT_EQ(MatrixTextReport(t, 8, 2, code), "");
  EXPECT_EQ(code, msg::NoMoreRoom);
}

TEST(TeXOutput, TextsOfTheFourModes) {
  FuncLang lang;
  DataMatrix t(lang, true);
  t.Assign(2, 2, {1, -2.5L, 3, 4}, {});
  t.SetDefaultHeadings();
  TeXOptions o;
  o.fieldWidth = 6;
  o.decimals = 1;
  o.mode = TeXMode::LaTeXTable;
  o.alignment = 2;
  EXPECT_EQ(MatrixTeX(t, o),
            "\\[\r\n\\begin{tabular}{rr}\r\n   1.0 &   -2.5 \\\\\r\n   3.0 &    4.0 \\\\\r\n"
            "\\end{tabular}\r\n\\]\r\n");
  o.mode = TeXMode::TeXMatrix;
  o.delimiter = 2;
  o.alignment = 0;
  EXPECT_EQ(
      MatrixTeX(t, o),
      "\\left[\\matrix{\r\n   1.0\\hfill&  -2.5\\hfill\\cr\r\n   3.0\\hfill&   4.0\\hfill\\cr\r\n"
      "}\\right]\r\n");
  o.mode = TeXMode::LaTeXMatrix;
  o.delimiter = 3;
  o.alignment = 1;
  EXPECT_EQ(
      MatrixTeX(t, o),
      "\\[\r\n\\left\\vert\\begin{array}{cc}\r\n   1.0 &   -2.5 \\\\\r\n   3.0 &    4.0 \\\\\r\n"
      "\\end{array} \\right\\vert\r\n\\]\r\n");
  o.mode = TeXMode::TeXTable;
  o.indent = 0.5L;
  t.Record(1).heading = "a&b";
  EXPECT_EQ(MatrixTeX(t, o),
            "\\settabs\\+8888&88888888&88888888&\\cr\r\n"
            "\\+&\\hfill vbl 1\\hfill&\\hfill a\\&b\\hfill&\\cr\r\n"
            "\\+&\\hfill    1.0\\hfill&\\hfill   -2.5\\hfill&\\cr\r\n"
            "\\+&\\hfill    3.0\\hfill&\\hfill    4.0\\hfill&\\cr\r\n");
  EXPECT_EQ(TeXEscape("& % _ # $ { } ~ ^ \\"),
            "\\& \\% \\_ \\# \\$ $\\{$ $\\}$ \\~{} \\^{} $\\backslash$");
}

namespace {

bool HasProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs program on a document in a fresh folder; true when it made output.
bool Compiles(const char* program, const std::string& document, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("morvanta_tex_" + name + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "doc.tex", std::ios::binary) << document;
  const std::string cmd = "cd '" + dir.string() + "' && " + program +
                          " -interaction=nonstopmode -halt-on-error doc.tex >/dev/null 2>&1";
  const bool ok = std::system(cmd.c_str()) == 0;
  std::filesystem::remove_all(dir);
  return ok;
}

}  // namespace

TEST(TeXOutput, EveryModeCompiles) {
  FuncLang lang;
  DataMatrix t(lang, false);
  t.Assign(3, 3, {1, -2.5L, 3e7L, 0, NAN, 4, 5, 6, 7}, {});
  t.SetDefaultHeadings();
  t.Record(0).heading = "a&b%c_d#e";
  t.Record(1).heading = "$x{y}~^\\";
  for (int mode = 0; mode < 4; ++mode) {
    const bool plain = mode < 2;
    const char* program = plain ? "tex" : "pdflatex";
    if (!HasProgram(program)) GTEST_SKIP() << program << " is not installed";
    // Every delimiter and every alignment once (tables have no delimiters).
    for (int k = 0; k < (mode % 2 == 0 ? 4 : 3); ++k) {
      TeXOptions o;
      o.mode = static_cast<TeXMode>(mode);
      o.delimiter = mode % 2 == 0 ? k : 0;
      o.alignment = k % 3;
      const std::string body = MatrixTeX(t, o);
      const std::string doc = mode == 0   ? "$$" + body + "$$\n\\bye\n"
                              : mode == 1 ? body + "\\bye\n"
                                          : "\\documentclass{article}\n\\begin{document}\n" + body +
                                                "\\end{document}\n";
      EXPECT_TRUE(Compiles(program, doc, std::to_string(mode)))
          << "mode " << mode << " option " << k << "\n"
          << doc;
    }
  }
}
