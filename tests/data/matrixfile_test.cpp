// The matrix file against hand-built files laid out by
// tests/fixtures/data/make_matrix_files.py from the file's offset tables.
#include "data/matrixfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/emf_dc.h"
#include "graphics/textitems.h"
#include "graphics/tzelwinm.h"
#include "interp/funclang.h"
#include "platform/screen.h"
#include "settings/lpstring.h"

namespace {

// Decodes matrix files into a look and a table, encodes them again, and compares values, message
// codes and bytes. Fixture loads a prepared file, Reader bundles the objects a decode fills, and
// the offsets below let a test damage one chosen field. A good file must give the right fields
// and, in the current version, the same bytes when written back; a refused one must leave the
// table as it was. FilledSections and Damaged play a window that adds its own texts, pictures and
// settings to the file. The offsets hold for multi_v11.fma alone, so a change to that fixture's
// layout must be followed here.
std::vector<std::uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/data/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets in multi_v11.fma (4 x 4 cells; see the script).
constexpr std::size_t kMatrixHeaderAt = 1102;
// The matrix header takes 80 bytes, so the cells start at 1182. Sixteen cells of 10 bytes each
// then put the first column record at 1342.
constexpr std::size_t kCellsAt = kMatrixHeaderAt + 80;
constexpr std::size_t kRecordsAt = kCellsAt + 16 * 10;
// The first two records take 29 bytes each. This one takes 33, because a running-sum column stores
// its source column as 4 more bytes after the common 29.
constexpr std::size_t kRecord2At = kRecordsAt + 29 + 29;   // "cum", kind 4
constexpr std::size_t kRecord3At = kRecord2At + 33;        // "twice", kind 2
constexpr std::size_t kLettersAt = kRecord3At + 306;       // int16 13
constexpr std::size_t kInventoryAAt = kLettersAt + 2 + 4;  // 2-D plot A
// The function slots begin 430 + 4 bytes into the inventory and take 292 bytes each. Skipping slot
// 1 and going 36 bytes into slot 2 reaches its text.
constexpr std::size_t kSlot2TextAt = kInventoryAAt + 430 + 4 + 292 + 36;

// Overwrites four bytes with a little-endian value, whatever the byte order of the machine: -4
// becomes fc ff ff ff. The vector is not resized, so at + 3 must already lie inside it.
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// The table is constructed with lang, so lang has to stay declared before it. The flag true makes
// a multi-variable table; one-variable files are refused by it.
struct Reader {
  FuncLang lang;
  DataMatrix table{lang, true};
  MatrixFileLook look;
  MsgCode Read(const std::vector<std::uint8_t>& bytes) {
    return DecodeMatrixFile(bytes.data(), bytes.size(), look, table);
  }
};

}  // namespace

TEST(MatrixFile, HandBuiltFileReadsFieldByFieldAndWritesBackTheSameBytes) {
  const std::vector<std::uint8_t> bytes = Fixture("multi_v11.fma");
  Reader f;
  ASSERT_EQ(f.Read(bytes), kReadWithSettings);
  EXPECT_EQ(f.look.version, 11);
  EXPECT_EQ(f.look.head.header.placement.width, 640);
  EXPECT_EQ(f.look.head.fonts.pointSizes[3], 11);
  EXPECT_EQ(f.look.head.fonts.logFonts[2].Face(), "Arial");
  EXPECT_EQ(f.look.head.colorRoles[14], 14);
  EXPECT_EQ(f.look.head.palette[5], 0x050505);
  EXPECT_EQ(f.look.fieldWidth, 10);
  EXPECT_EQ(f.look.decimals, 3);
  EXPECT_FALSE(f.look.scientific);
  EXPECT_EQ(f.look.backgrounds, (std::array<std::int16_t, 4>{34, 19, 19, 19}));
  EXPECT_EQ(f.look.notebook, "Heights of the class\r\nmeasured in May");
  EXPECT_EQ(f.look.settings.ints, MatrixSettings::Defaults().ints);
  EXPECT_EQ(f.look.settings.reals, MatrixSettings::Defaults().reals);

  const DataMatrix& t = f.table;
  ASSERT_EQ(t.Rows(), 4);
  ASSERT_EQ(t.Cols(), 4);
  const Real expected[4][4] = {
      {1, 10, 1, 0}, {2, 20.5L, 3, 43}, {3, 30, 6, 63}, {4, -1.25L, 10, 1.5L}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t.At(r, c), expected[r][c]) << r << "," << c;
  EXPECT_EQ(t.Record(0).heading, "height");
  EXPECT_EQ(t.Record(0).DecimalsCode(), 3);
  // The stored code is one more than the number of decimals here: code 3 shows 2.
  EXPECT_EQ(ColumnDecimals(t.Record(0)), 2);
  EXPECT_EQ(t.Record(1).DecimalsCode(), 0);
  EXPECT_EQ(t.Record(2).sumSource, 0);
  EXPECT_FALSE(t.Record(2).formulaTree);
  const ColumnRecord& twice = t.Record(3);
  EXPECT_EQ(twice.formulaText, "2*A+I");
  EXPECT_TRUE(twice.formulaTree);
  // Letters are indexed from 1, since 'A' - 64 is 1. The value is a column index counted from 0,
  // so A stands for the second column.
  EXPECT_EQ(twice.sourceColumns['A' - 64], 1);
  EXPECT_EQ(twice.sumSource, -1);
  EXPECT_EQ(twice.firstFormulaRow, 1);

  ASSERT_TRUE(t.plots[0]);
  const ScatterInventory& a = *t.plots[0];
  EXPECT_EQ(a.plotCount, 2);
  EXPECT_EQ(a.yColumns[1], 3);
  EXPECT_EQ(a.xColumns[2], -1);
  EXPECT_EQ(a.restrictionColumns[0], 2);
  EXPECT_EQ(a.upperBounds[0], 100);
  EXPECT_EQ(a.upperBounds[5], 1);
  EXPECT_EQ(a.correlations[0], 0.5L);
  EXPECT_EQ(a.reserved, 3);
  EXPECT_EQ(a.reservedBlock[14], 14);
  EXPECT_EQ(a.showRSquared, 1);
  EXPECT_EQ(a.showFunctions, 1);
  EXPECT_EQ(a.reservedReal, 0.95L);
  ASSERT_EQ(a.functionCount, 2);
  EXPECT_TRUE(a.functions[0].tree);  // M*X+B, built, not stored
  EXPECT_EQ(a.functions[1].degree, 2);
  EXPECT_EQ(a.functions[1].type, 1);
  // A column code is 1024 * y + x, so 1024 means y column 1 against x column 0.
  EXPECT_EQ(a.functions[1].columnCode, 1024);
  EXPECT_EQ(a.functions[1].colour, 7);
  EXPECT_EQ(a.functions[1].rSquared, 0.75L);
  EXPECT_EQ(a.functions[2].type, 0);
  EXPECT_EQ(a.functions[2].text, "X^2+1");
  // Slot 3 lies beyond the function count of 2 and still has to hold its default colour.
  EXPECT_EQ(a.functions[3].colour, DefaultSlotColour(3));
  // The file fills slots 0 and 15 of the 26; the other 24 must stay empty.
  for (int i = 1; i < 26; ++i) {
    if (i != 13 + 2) {
      EXPECT_FALSE(t.plots[i]) << i;
    }
  }
  ASSERT_TRUE(t.plots[13 + 2]);
  EXPECT_EQ(t.plots[15]->zColumns[0], 3);
  EXPECT_EQ(t.plots[15]->functions[1].text, "X+Y");

  // Comparing all the bytes also covers fields with no check of their own above, and the reserved
  // ones, which have to survive a read and a write unchanged.
  EXPECT_EQ(EncodeMatrixFile(f.look, f.table), bytes);
}

TEST(MatrixFile, OneVariableFileAndTheOtherKindOfTable) {
  const std::vector<std::uint8_t> bytes = Fixture("one_v11.fma");
  FuncLang lang;
  DataMatrix one(lang, false);
  MatrixFileLook look;
  ASSERT_EQ(DecodeMatrixFile(bytes.data(), bytes.size(), look, one), kReadWithSettings);
  EXPECT_EQ(one.Rows(), 2);
  EXPECT_EQ(one.At(1, 1), 1000000);
  EXPECT_EQ(ColumnDecimals(one.Record(1)), 1);
  EXPECT_EQ(ColumnDecimals(one.Record(2)), -1);  // code 17: the window's decimals
  EXPECT_EQ(EncodeMatrixFile(look, one), bytes);

  // The kind of table is fixed when it is constructed, and the file has to match it. Both
  // directions are tried: a one-variable file into a multi-variable table, then the reverse.
  Reader multi;
  const int before = multi.table.Rows();
  EXPECT_EQ(multi.Read(bytes), msg::Inconsistent);
  EXPECT_EQ(multi.table.Rows(), before);
  EXPECT_EQ(
      DecodeMatrixFile(Fixture("multi_v11.fma").data(), Fixture("multi_v11.fma").size(), look, one),
      msg::Inconsistent);
}

TEST(MatrixFile, OlderVersionsConvert) {
  Reader v9;
  ASSERT_EQ(v9.Read(Fixture("multi_v9.fma")), kReadWithSettings);
  EXPECT_EQ(v9.look.version, 9);
  EXPECT_EQ(v9.look.backgrounds, (std::array<std::int16_t, 4>{9, 19, 19, 19}));  // by 25
  const ScatterInventory& a = *v9.table.plots[0];
  // In the version 9 file one x column serves the whole inventory, so after conversion each plot
  // has to carry the same one.
  for (int p = 1; p < kMaxPlots; ++p) EXPECT_EQ(a.xColumns[p], a.xColumns[0]) << p;
  EXPECT_EQ(a.functions[1].colour, DefaultSlotColour(1));
  EXPECT_EQ(a.functions[1].columnCode, 1 * 1024 + 0);
  EXPECT_EQ(a.functions[1].text, "");  // a fit's text was not stored
  EXPECT_EQ(a.functions[2].text, "X^2+1");
  EXPECT_EQ(v9.table.plots[15]->functionCount, 0);  // 3-D functions from version 10 on

  Reader v5;
  ASSERT_EQ(v5.Read(Fixture("multi_v5.fma")), kReadWithSettings);
  const ScatterInventory& b = *v5.table.plots[0];
  // The stored code 1025 is not kept. The converted code is built from the first plot's own
  // columns and made negative: y column 1 with x column 0 would give -1024.
  const int x0 = b.xColumns[0], y0 = b.yColumns[0];
  EXPECT_EQ(b.functions[1].columnCode, -(1024 * y0 + x0));  // stored 1025
  EXPECT_EQ(b.functions[2].columnCode, -(1024 * y0 + x0));
  // Written back, an old file is a file of today: read again, same table.
  Reader again;
  const std::vector<std::uint8_t> now = EncodeMatrixFile(v5.look, v5.table);
  ASSERT_EQ(again.Read(now), kReadWithSettings);
  EXPECT_EQ(again.look.version, 11);
  EXPECT_EQ(again.table.plots[0]->functions[1].columnCode, -(1024 * y0 + x0));
  // Encoding what was just read must give the same bytes again, which shows that the conversion
  // happens once and is not repeated on a current file.
  EXPECT_EQ(EncodeMatrixFile(again.look, again.table), now);
}

TEST(MatrixFile, RefusedFilesLeaveTheTableAsItWas) {
  const std::vector<std::uint8_t> good = Fixture("multi_v11.fma");
  using Edit = void (*)(std::vector<std::uint8_t>&);
  // Lambdas without captures convert to the plain function pointer Edit, which also fixes the type
  // behind their auto& parameter.
  struct Case {
    const char* what;
    Edit edit;
    MsgCode code;
  };
  // Each entry damages one thing in a file that is otherwise whole. Column indices run from 0 to 3
  // in this file, so 4 is the first value outside. The shape cases separate two refusals: 100000
  // rows stay within the limits but need 100000 * 4 * 10 bytes of cells that the file does not
  // hold, while 1 << 30 rows break a limit. That one also exceeds the file, yet must report
  // TooLarge, so the limits have to be checked before the length.
  const Case cases[] = {
      {"empty", [](auto& b) { b.clear(); }, msg::IncompatibleVersions},
      {"other kind", [](auto& b) { PutI32(b, 0, 9); }, msg::IncompatibleVersions},
      {"version 0", [](auto& b) { PutI32(b, 4, 0); }, msg::IncompatibleVersions},
      {"version 12", [](auto& b) { PutI32(b, 4, 12); }, msg::IncompatibleVersions},
      {"ends in the matrix header", [](auto& b) { b.resize(kMatrixHeaderAt + 40); },
       msg::Inconsistent},
      {"ends in the cells", [](auto& b) { b.resize(kCellsAt + 55); }, msg::Inconsistent},
      {"ends in the records", [](auto& b) { b.resize(kRecord3At + 100); }, msg::Inconsistent},
      {"ends in an inventory", [](auto& b) { b.resize(kInventoryAAt + 200); }, msg::Inconsistent},
      {"ends in the settings", [](auto& b) { b.resize(b.size() - 30); }, msg::Inconsistent},
      {"ends before the picture lists", [](auto& b) { b.resize(b.size() - 1); }, msg::Inconsistent},
      {"negative rows", [](auto& b) { PutI32(b, kMatrixHeaderAt, -4); }, msg::Inconsistent},
      {"zero columns", [](auto& b) { PutI32(b, kMatrixHeaderAt + 4, 0); }, msg::Inconsistent},

      {"more cells than the file holds", [](auto& b) { PutI32(b, kMatrixHeaderAt, 100000); },
       msg::Inconsistent},
      {"cells beyond the second limit", [](auto& b) { PutI32(b, kMatrixHeaderAt, 1 << 30); },
       msg::TooLarge},
      {"columns beyond the cost limit",
       [](auto& b) {
         // One row keeps the cell count down to 600000, so it is the cost of the columns that must
         // cause the refusal.
         PutI32(b, kMatrixHeaderAt, 1);
         PutI32(b, kMatrixHeaderAt + 4, 600000);
       },
       msg::TooLarge},
      {"one-variable flag", [](auto& b) { PutI32(b, kMatrixHeaderAt + 40, 0); }, msg::Inconsistent},
      {"negative field width", [](auto& b) { PutI32(b, kMatrixHeaderAt + 16, -3); },
       msg::Inconsistent},
      {"negative backgrounds", [](auto& b) { PutI32(b, kMatrixHeaderAt + 48, -1); },
       msg::Inconsistent},
      {"unterminated heading", [](auto& b) { std::memset(&b[kRecordsAt], 'x', 21); },
       msg::Inconsistent},
      {"sum source outside", [](auto& b) { PutI32(b, kRecord2At + 29, 4); }, msg::Inconsistent},
      {"formula that does not compile", [](auto& b) { std::memcpy(&b[kRecord3At + 25], "2*(", 4); },
       msg::Inconsistent},
      {"unterminated formula", [](auto& b) { std::memset(&b[kRecord3At + 25], 'A', 61); },
       msg::Inconsistent},
      {"negative letter count",
       [](auto& b) {
         // Two ff bytes make the 16-bit count -1. PutI32 would also overwrite the two bytes after
         // it.
         b[kLettersAt] = 0xff;
         b[kLettersAt + 1] = 0xff;
       },
       msg::Inconsistent},
      {"nine plots", [](auto& b) { PutI32(b, kInventoryAAt, 9); }, msg::Inconsistent},
      {"active plot beyond the count", [](auto& b) { PutI32(b, kInventoryAAt + 4, 2); },
       msg::Inconsistent},
      {"x column outside", [](auto& b) { PutI32(b, kInventoryAAt + 8, 4); }, msg::Inconsistent},
      {"restriction column outside", [](auto& b) { PutI32(b, kInventoryAAt + 104, -2); },
       msg::Inconsistent},
      {"function of an unknown type", [](auto& b) { PutI32(b, kInventoryAAt + 434 + 16, 9); },
       msg::Inconsistent},
      {"function text unterminated", [](auto& b) { std::memset(&b[kSlot2TextAt], 'X', 256); },
       msg::Inconsistent},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one edit does not carry over into the next.
    std::vector<std::uint8_t> bytes = good;
    c.edit(bytes);
    Reader f;
    // Gives the table something to lose: a heading of its own and one undo step. Both are checked
    // after the refused read.
    f.table.EditHeading(0, "kept");
    const std::vector<Real> cells = f.table.Cells();
    const int rows = f.table.Rows(), cols = f.table.Cols();
    f.look.notebook = "mine";
    EXPECT_EQ(f.Read(bytes), c.code) << c.what;
    EXPECT_EQ(f.table.Rows(), rows) << c.what;
    EXPECT_EQ(f.table.Cols(), cols) << c.what;
    EXPECT_EQ(std::memcmp(f.table.Cells().data(), cells.data(), cells.size() * sizeof(Real)), 0)
        << c.what;
    EXPECT_EQ(f.table.Record(0).heading, "kept") << c.what;
    // A successful read empties the undo list, so a depth of 1 shows that the refusal came before
    // anything was replaced.
    EXPECT_EQ(f.table.UndoDepth(), 1u) << c.what;
    EXPECT_EQ(f.look.notebook, "mine") << c.what;
  }
}

// Every table that can be made can be saved and opened again. The bytes a
// cell, a column and the rest take are measured on small files at their
// largest (every column a formula column, a full notebook, every plot with
// all its functions); the widest and the longest shapes the limit allows
// then make files the reader takes in.
TEST(MatrixFile, TheLargestTablesAllowedMakeFilesTheReaderTakes) {
  FuncLang lang;
  MatrixFileLook look;
  look.notebook.assign(kMaxLpStringChars, 'n');
  // Builds a table of the given shape with each column a formula column and each plot holding the
  // greatest number of functions, and returns its encoded size.
  const auto fileSize = [&](int rows, int cols) {
    DataMatrix t(lang, true);
    t.Assign(rows, cols, std::vector<Real>(static_cast<std::size_t>(rows) * cols, 1), {});
    t.SetDefaultHeadings();
    for (int c = 0; c < cols; ++c) EXPECT_EQ(t.SetFormula(c, "2"), 0);
    for (auto& p : t.plots) {
      p = std::make_unique<ScatterInventory>();
      p->Init();
      p->functions.assign(kFunctionSlots, EvalContext{});
      p->functionCount = kMaxFunctions;
    }
    return static_cast<std::int64_t>(EncodeMatrixFile(look, t).size());
  };
  // Two columns is the smallest multi-variable table, so the measurements start there.
  const std::int64_t base = fileSize(1, 2);
  // Going from 1 x 2 to 3 x 2 adds four cells and no column, so the growth divided by 4 is the
  // size of one cell.
  const std::int64_t cell = (fileSize(3, 2) - base) / 4;
  // Going from 1 x 2 to 1 x 3 adds one column record and one cell, so the cell is subtracted. What
  // remains of base without its 2 cells and 2 columns is the fixed part, notebook and plots
  // included.
  const std::int64_t column = fileSize(1, 3) - base - cell;
  const std::int64_t rest = base - 2 * cell - 2 * column;
  ASSERT_EQ(cell, 10);
  ASSERT_EQ(column, 306);
  Reader f;
  // The most columns (or rows) a read accepts with the other count fixed.
  const auto most = [&](auto shapeOf) {
    // Binary search for the largest accepted count. It relies on acceptance being monotonic: once
    // a shape is too large, larger ones are too. The value 1 is assumed and not tried.
    std::int64_t lo = 1, hi = std::int64_t{1} << 31;
    while (lo < hi) {
      // Rounds up so that the loop ends: with lo = 4 and hi = 5 the middle is 5. Rounding down
      // would give 4, and lo = mid would change nothing.
      const std::int64_t mid = lo + (hi - lo + 1) / 2;
      const auto [rows, cols] = shapeOf(mid);
      if (f.table.CheckReadShape(rows, cols) == msg::Ok)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  };
  for (const std::int64_t rows : {1, 2, 16, 1000, 100000}) {
    const std::int64_t cols = most([rows](std::int64_t n) { return std::pair{rows, n}; });
    // The size is calculated from the measured parts, because building a table at the limit would
    // be costly. The bound is the reader's own limit on file size.
    EXPECT_LE(rest + rows * cols * cell + cols * column, std::int64_t{kMaxMatrixFileBytes})
        << rows << " x " << cols;
  }
  for (const std::int64_t cols : {2, 16}) {
    const std::int64_t rows = most([cols](std::int64_t n) { return std::pair{n, cols}; });
    EXPECT_LE(rest + rows * cols * cell + cols * column, std::int64_t{kMaxMatrixFileBytes})
        << rows << " x " << cols;
  }
}

// A multi-variable table has at least two columns, x and y: a file that is
// whole in every other way but has one column is refused.
TEST(MatrixFile, OneColumnMultiVariableFileIsRefused) {
  FuncLang lang;
  DataMatrix one(lang, true);
  one.Assign(3, 1, {1, 2, 3}, {});
  one.SetDefaultHeadings();
  const std::vector<std::uint8_t> bytes = EncodeMatrixFile(MatrixFileLook{}, one);
  Reader f;
  const std::vector<Real> before = f.table.Cells();
  EXPECT_EQ(f.Read(bytes), msg::Inconsistent);
  EXPECT_EQ(f.table.Cells(), before);
  // The same file with a second column reads.
  DataMatrix two(lang, true);
  // Cells are given row by row, so the columns are 1, 2, 3 and 4, 5, 6.
  two.Assign(3, 2, {1, 4, 2, 5, 3, 6}, {});
  two.SetDefaultHeadings();
  // Any code up to 0 counts as a successful read here, with or without settings.
  EXPECT_LE(f.Read(EncodeMatrixFile(MatrixFileLook{}, two)), 0);
  EXPECT_EQ(f.table.Cols(), 2);
}

TEST(MatrixFile, FormulaWithRunningSumKeepsBothAndUndoStartsAfresh) {
  Reader f;
  ASSERT_EQ(f.Read(Fixture("multi_v11.fma")), kReadWithSettings);
  ASSERT_EQ(f.table.SetFormula(1, "A*3"), 0);
  // The source is set directly on the record, beside the formula that is already there. The cells
  // do not follow such a change by themselves, hence the RecalcAll before encoding.
  f.table.Record(1).sumSource = 0;
  f.table.Record(1).SetDecimalsCode(2);
  f.table.RecalcAll();
  const std::vector<std::uint8_t> bytes = EncodeMatrixFile(f.look, f.table);
  Reader g;
  // Leaves an undo step in the table, so that the depth of 0 after the read proves the list was
  // emptied.
  g.table.EditHeading(0, "x");
  ASSERT_EQ(g.Read(bytes), kReadWithSettings);
  EXPECT_EQ(g.table.UndoDepth(), 0u);
  const ColumnRecord& rec = g.table.Record(1);
  EXPECT_EQ(rec.formulaText, "A*3");
  EXPECT_EQ(rec.sumSource, 0);
  EXPECT_EQ(rec.DecimalsCode(), 2);
  EXPECT_EQ(rec.sourceColumns[0], 0);
  // The value is 1 + 2 + 3 + 4, the sum of column 0 down to the last row.
  EXPECT_EQ(g.table.At(3, 1), 10);  // the running sum wins over the formula
  EXPECT_EQ(EncodeMatrixFile(g.look, g.table), bytes);
}

namespace {

// A small enhanced metafile, as the clipboard would give one.
std::vector<std::uint8_t> SmallMetafile() {
  emf::EmfDC dc({10, 10}, {250, 250}, "test", ui::ScreenDeviceCaps());
  dc.FillRect({0, 0, 10, 10}, ui::Brush::SolidOf(ui::Rgb(0, 120, 0)));
  return dc.Finish();
}

// A window's sections: two text lists and a picture list of each format.
class FilledSections : public MatrixFileSections {
 public:
  // A count of 2 comes first, then the lists in order: one with a single text, one empty. The
  // empty list shows that a count of zero items is read correctly too.
  void WriteGraphTexts(ByteWriter& w) const override {
    w.I16(2);
    TextItem t;
    t.SetText("x");
    EncodeTextList(w, {t});
    EncodeTextList(w, {});
  }
  void WriteGraphPictures(ByteWriter& w) const override {
    const std::vector<std::uint8_t> emf = SmallMetafile();
    w.I16(2);
    std::optional<PictureItem> item = MakePicture(emf);
    WritePictureList(w, {*item});  // with its anchor block
    w.I16(1);                      // older format, no anchor block
    // Written by hand to get the older layout: 40 zero bytes, one byte, then the length in front
    // of the metafile itself.
    w.Zeros(40);
    w.U8(1);
    w.I32(static_cast<std::int32_t>(emf.size()));
    w.Bytes(emf.data(), emf.size());
  }
  // The number 77 is a marker for position. ReadGraphSettings gets it back just when the reader
  // stands exactly behind the lists.
  void WriteGraphSettings(ByteWriter& w) const override { w.I32(77); }
  // Notes the call and leaves the parsing to the base class, so the lists are still checked and
  // the reader moves past them.
  bool ReadGraphTexts(ByteReader& r, bool multiVariable) override {
    textsRead = true;
    return MatrixFileSections::ReadGraphTexts(r, multiVariable);
  }
  bool ReadGraphSettings(ByteReader& r, bool) override {
    seen = r.I32();
    return !r.Failed();
  }
  std::int32_t seen = 0;
  bool textsRead = false;
};

}  // namespace

// The lists are written whenever entry 19 is above 0 but read only when it
// is the marker: a file with another value is read without them.
TEST(MatrixFile, GraphListsAreReadOnlyUnderTheMarker) {
  FuncLang lang;
  DataMatrix table(lang, false);
  MatrixFileLook look;
  FilledSections mine;
  for (const std::int32_t flag : {kMatrixMarker, 1, 0}) {
    // Under the marker the lists are written and read, under 0 neither happens, and both ways the
    // settings start at the right byte. Under 1 they are written but not read, so the settings
    // take the first four list bytes, which begin with the list count 2 and cannot make 77.
    look.settings.ints[19] = flag;
    const std::vector<std::uint8_t> bytes = EncodeMatrixFile(look, table, &mine);
    DataMatrix back(lang, false);
    MatrixFileLook lookBack;
    FilledSections theirs;
    EXPECT_EQ(DecodeMatrixFile(bytes.data(), bytes.size(), lookBack, back, &theirs),
              kReadWithSettings)
        << flag;
    EXPECT_EQ(theirs.textsRead, flag == kMatrixMarker) << flag;
    // Entry 1 wrote lists that nobody reads: the settings read their bytes.
    EXPECT_EQ(theirs.seen == 77, flag != 1) << flag;
    // The base reader checks the lists whole and drops them.
    if (flag != 1) {
      // Decodes without a window's sections. The value 1 is left out because the reader would not
      // stand at the settings.
      EXPECT_EQ(DecodeMatrixFile(bytes.data(), bytes.size(), lookBack, back), kReadWithSettings)
          << flag;
    }
  }
}

// Lists that only look whole are refused even by a window that keeps none of
// them: a picture that is no metafile, a text without its end.
TEST(MatrixFile, DamagedGraphListsRefuseTheFileAndLeaveTheTable) {
  struct Damaged : MatrixFileSections {
    bool badText = false;
    void WriteGraphTexts(ByteWriter& w) const override {
      w.I16(1);
      w.I16(1);
      // Filled with 'A' the record has no terminating zero anywhere. Filled with zeros it is an
      // empty text that passes, so the refusal must then come from the picture list.
      for (std::size_t i = 0; i < kTextItemRecordSize; ++i) w.U8(badText ? 'A' : 0);
    }
    void WriteGraphPictures(ByteWriter& w) const override {
      w.I16(1);
      w.I16(-1);
      w.Zeros(81);
      // The length 3 agrees with the three bytes that follow, so the list is complete by its
      // counts and just its content is no metafile.
      w.I32(3);
      w.Bytes("EMF", 3);
    }
  };
  FuncLang lang;
  DataMatrix table(lang, false);
  table.Assign(2, 1, {1, 2}, {});
  MatrixFileLook look;
  Damaged sections;
  for (const bool badText : {true, false}) {
    sections.badText = badText;
    const std::vector<std::uint8_t> bytes = EncodeMatrixFile(look, table, &sections);
    DataMatrix back(lang, false);
    // One row against the two in the file, so the row count tells whether the refused read
    // replaced the table.
    back.Assign(1, 1, {9}, {});
    MatrixFileLook lookBack;
    EXPECT_EQ(DecodeMatrixFile(bytes.data(), bytes.size(), lookBack, back), msg::Inconsistent)
        << badText;
    EXPECT_EQ(back.Rows(), 1) << badText;
  }
}
