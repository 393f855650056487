#pragma once
// The data table as text: numbers read from a text (a file or the
// clipboard) with an optional first line of headings, the text report, and
// the TeX and LaTeX matrices and tables. Pure text builders: the window
// asks for files and options and shows or writes the results.
#include <string>
#include <string_view>
#include <vector>

#include "core/msgcodes.h"
#include "core/real.h"
#include "datamatrix/matrix_records.h"

class DataMatrix;
class FuncLang;

struct ParsedMatrix {
  int rows = 0;
  int cols = 0;
  std::vector<Real> cells;  // row-major
  std::vector<ColumnRecord> records;
  bool headingsFound = false;
};

// The numbers of a data text in reading order, as every reader of data
// texts takes them: a token is a run of '-', '.' and digits holding a
// digit, evaluated as an expression (so "3-1" is 2), or a plain number with
// an exponent ("1e-05", read as a number; one too small gives 0); a token
// that does not evaluate, that holds more than one decimal point, or of
// kMaxToken characters or more, is skipped; every other character
// separates tokens; a NUL ends the text. The text may come whole or in
// pieces of any size: the numbers are the same, and only the token being
// read is held.
class MatrixTextScanner {
 public:
  class Sink {
   public:
    // One number; firstInRow when it opens a row (a line with a number).
    // False stops the scan.
    virtual bool Number(Real value, bool firstInRow) = 0;

   protected:
    ~Sink() = default;
  };
  // No expression the language reads is as long (its working copy).
  static constexpr std::size_t kMaxToken = 5000;

  MatrixTextScanner(FuncLang& lang, Sink& sink) : lang_(lang), sink_(sink) {}
  // False once the sink has stopped the scan.
  bool Feed(std::string_view text);
  // Ends the text: takes a last token that nothing followed.
  bool Finish();

 private:
  enum class State { kBetween, kToken, kExpMark, kExpSign, kExpDigits };
  void Step(char c);
  void Start(char c);
  void Hold(char c);
  void EndToken();
  void Take(std::string_view token);  // a token with a digit
  void DropExponent(char c);

  FuncLang& lang_;
  Sink& sink_;
  State state_ = State::kBetween;
  std::string held_;        // the token so far, up to kMaxToken + 1 characters
  std::size_t length_ = 0;  // its length, held or not
  bool digit_ = false;      // a digit before any exponent
  bool plain_ = false;      // a leading minus, digits and at most one point so far
  bool point_ = false;
  char mark_ = 'e', sign_ = 0;  // an exponent's letter and sign, until a digit confirms it
  bool firstInRow_ = true;
  bool ended_ = false;  // a NUL was met
  bool stopped_ = false;
};

// Reads numbers by lines, the scanner's numbers: lines without a number
// make no row; short lines are padded with zeros. Headings come from a first line holding a letter
// (an exponent's 'e' is none); otherwise the defaults of the table's kind. Returns 0, or 6 when the
// text holds no number, or the dimension limit's code when the table would be too big; out is then
// untouched.
MsgCode ParseMatrixText(std::string_view text, FuncLang& lang, bool multiVariable,
                        ParsedMatrix& out);

// Headings from the first line; false when the text has no line feed or the
// first line no letter.
bool ParseHeadings(std::string_view text, int cols, std::vector<std::string>& headings);

// The report of the text-output command: a heading line and one line per
// row, each field fieldWidth characters and two blanks, lines ended by CR
// LF. Code 4 (empty result) when it would pass 64000 characters.
inline constexpr std::size_t kTextReportLimit = 64000;
std::string MatrixTextReport(const DataMatrix& table, int fieldWidth, int windowDecimals,
                             MsgCode& code);

enum class TeXMode { TeXMatrix = 0, TeXTable = 1, LaTeXMatrix = 2, LaTeXTable = 3 };
struct TeXOptions {
  TeXMode mode = TeXMode::TeXMatrix;
  int alignment = 0;  // 0 left, 1 centred, 2 right
  int delimiter = 1;  // 0 none, 1 ( ), 2 [ ], 3 | |
  Real indent = 2;    // TeX table: indent in columns, 0..10
  int fieldWidth = 10;
  int decimals = 4;
};
std::string MatrixTeX(const DataMatrix& table, const TeXOptions& options);
