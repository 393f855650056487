// The data matrix: records, derived columns, the editing commands and undo.
#include "datamatrix/datamatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "interp/funclang.h"

namespace {

// Compares ten bytes, the size of an x87 extended value, so padding after them does not count.
// Unlike ==, this finds a NaN equal to the same NaN and tells -0 from 0, which the recompute and
// undo checks rely on.
bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// Fills a table row by row from values.
void Fill(DataMatrix& t, int rows, int cols, const std::vector<Real>& values) {
  t.Assign(rows, cols, values, {});
  t.SetDefaultHeadings();
}

std::vector<Real> Column(const DataMatrix& t, int c) {
  std::vector<Real> v;
  for (int r = 0; r < t.Rows(); ++r) v.push_back(t.At(r, c));
  return v;
}

}  // namespace

TEST(ColumnRecords, DecimalsCorrelationAndIntegerChecks) {
  ColumnRecord rec;
  InitColumnRecord(rec, "a heading longer than twenty");
  // The heading is cut to its first 20 characters, so "longer than" ends as "longer tha".
  EXPECT_EQ(rec.heading, "a heading longer tha");
  EXPECT_EQ(rec.sumSource, -1);
  // A decimals code is the number of places plus one: 1 to 16 stand for 0 to 15 places. A code
  // outside that range, such as 0, 17 or -4, reads as -1, no decimals of the column's own.
  for (auto [code, d] : {std::pair{0, -1}, {1, 0}, {16, 15}, {17, -1}, {-4, -1}}) {
    rec.SetDecimalsCode(code);
    EXPECT_EQ(ColumnDecimals(rec), d) << code;
  }
  // The 5 is the window's decimals. "3.25" has two places and gives 3, while "1.23456" has just
  // the window's five and gives 0. In "2*1.5" the places of 1.5 count, giving 2.
  for (auto [text, code] : {std::pair{"3.25", 3}, {"17", 1}, {"1.23456", 0}, {"2*1.5", 2}}) {
    EXPECT_EQ(DecimalsCodeFromText(text, 5), code) << text;
  }
  // A typed entry only raises a column's decimals; a column at the window's
  // decimals (code 0, or a code that means nothing) keeps them.
  struct {
    std::int32_t kept;
    const char* text;
    std::int32_t code;
  } const typed[] = {{0, "58", 0},  {0, "1.5", 0},   {0, "1.1234567", 0}, {17, "58", 0},
                     {3, "58", 3},  {3, "1.125", 4}, {1, "2.5", 2},       {2, "1.12345", 6},
                     {4, "1.5", 4}, {1, "2", 1}};
  // Where the column has a code of its own, five typed places give 6 and not 0, although five is
  // the window's setting: the kept 2 is raised. "1.5" in a column with code 4 leaves the 4, since
  // two is less.
  for (const auto& c : typed)
    EXPECT_EQ(TypedDecimalsCode(c.kept, c.text, 5), c.code) << c.kept << " " << c.text;
  // The means are 3 and 4, the sum of cross products is 6 and the sums of squares are 10 and 6, so
  // the result is 6 / sqrt(60) = sqrt(0.6).
  const Real x[] = {1, 2, 3, 4, 5}, y[] = {2, 4, 5, 4, 5};
  EXPECT_NEAR(static_cast<double>(PearsonCorrelation(x, y, 5)), std::sqrt(0.6), 1e-15);
  const Real vx[] = {2, 2, 2}, vy[] = {1, 5, 9};
  EXPECT_EQ(PearsonCorrelation(vx, vy, 3), 0);  // a vertical line
  struct {
    Real x;
    MsgCode code;
  } const cases[] = {{3 + 5e-14L, 0}, {2.5L, 1}, {4, 17}, {1, 0}, {0, 17}, {NAN, 1}};
  // A value within a tiny distance of an integer passes as that integer, as 3 + 5e-14 does for the
  // upper bound 3. Code 1 means no integer, NaN included; code 17 means an integer outside 1 to 3.
  for (const auto& c : cases)
    EXPECT_EQ(CheckIntegerInRange(c.x, 1, 3), c.code) << static_cast<double>(c.x);
}

TEST(ScatterInventories, PlotsFunctionsAndColumnRenumbering) {
  ScatterInventory inv;
  inv.Init();
  ASSERT_TRUE(inv.functions[0].tree);
  EXPECT_EQ(inv.functions[4].colour, 8);
  // The plot has x in column 1, y in column 0 and a restriction on column 3 with the bounds 0 and
  // 10.
  ASSERT_TRUE(inv.AddPlot(1, 0, -1, 3, 0, 10));
  EXPECT_FALSE(inv.RemovePlot(0));  // a single plot stays
  EXPECT_EQ(inv.plotCount, 1);
  inv.AddFit(1, 2);  // x 1, y 0
  inv.AddMedianFit(1, 1);
  inv.AddFunction("X+1", nullptr);
  // A function's columnCode packs its columns as x + 1024 * y, and a median fit stores the negated
  // code. With x 1 and y 0 that is 1 and -1; after columns 0 and 1 are swapped it is 0 + 1024 * 1
  // = 1024 and -1024.
  EXPECT_EQ(inv.functions[1].columnCode, 1);
  EXPECT_EQ(inv.functions[2].columnCode, -1);
  inv.SwapColumns(0, 1);
  EXPECT_EQ(inv.functions[1].columnCode, 1024);
  EXPECT_EQ(inv.functions[2].columnCode, -1024);
  // The last one too: the typed function's 1024 (x 0, y 1) is swapped.
  EXPECT_EQ(inv.functions[3].columnCode, 1);
  EXPECT_EQ(inv.xColumns[0], 0);
  // Indices given to DeleteFunctions start after slot 0, which Init fills itself: index 0 deletes
  // functions[1], and the later functions move down one slot. functionCount leaves slot 0 out as
  // well, so three added functions less one make 2.
  const int drop[] = {0};
  inv.DeleteFunctions(drop, 1);
  ASSERT_EQ(inv.functionCount, 2);
  EXPECT_EQ(inv.functions[1].columnCode, -1024);
  EXPECT_EQ(inv.functions[2].text, "X+1");

  // Restrictions follow removals and insertions; one on a removed column goes.
  inv.ColumnsRemoved(2, 1);
  // Both calls take a first column and a count. Removing column 2 moves the restriction from 3 to
  // 2, inserting two columns at 0 moves it on to 4, and removing two from 4 takes its column away,
  // which leaves -1.
  EXPECT_EQ(inv.restrictionColumns[0], 2);
  inv.ColumnsInserted(0, 2);
  EXPECT_EQ(inv.restrictionColumns[0], 4);
  EXPECT_EQ(inv.xColumns[0], 2);
  inv.ColumnsRemoved(4, 2);
  EXPECT_EQ(inv.restrictionColumns[0], -1);

  // Correlation of y on plot 0's x over the rows inside the restriction.
  ScatterInventory c;
  c.Init();
  c.AddPlot(0, 1, -1, 2, 0, 10);
  // Six rows of three columns, the third being the restriction. The last row has 20 there, beyond
  // the bound 10, so it drops out; the other five rows are the points whose correlation is
  // sqrt(0.6) above.
  const Real cells[] = {1, 2, 5, 2, 4, 5, 3, 5, 5, 4, 4, 5, 5, 5, 5, 9, 0, 20};
  c.ComputeCorrelations(cells, 3, 6, -1);
  EXPECT_NEAR(static_cast<double>(c.correlations[0]), std::sqrt(0.6), 1e-15);
}

TEST(DerivedColumns, RunningSumsLagsLeadsRowNumbersAndUndefinedRows) {
  FuncLang lang;
  DataMatrix t(lang, true);
  const std::vector<Real> x = {3, -1, 0, 2.5L, 4};
  std::vector<Real> cells;
  // Cells are stored row by row, so x lands in column 0 and the four derived columns start as
  // zeros.
  for (Real v : x) cells.insert(cells.end(), {v, 0, 0, 0, 0});
  Fill(t, 5, 5, cells);
  t.Record(1).sumSource = 0;
  ASSERT_EQ(t.SetFormula(2, "A+10*B+100*C"), 0);
  // The per-letter arrays are indexed by the letter's code less 64, so 'A' is 1 and 'Z' is 26. The
  // row offset is added to the row being computed, and a row outside the table reads as 0.
  t.Record(2).sourceColumns['A' - 64] = 0;
  t.Record(2).rowOffsets['A' - 64] = -1;  // lag
  t.Record(2).sourceColumns['B' - 64] = 0;
  t.Record(2).rowOffsets['B' - 64] = 1;     // lead
  t.Record(2).sourceColumns['C' - 64] = 7;  // no such column: reads 0
  ASSERT_EQ(t.SetFormula(3, "I*I+A"), 0);
  t.Record(3).sourceColumns['I' - 64] = 0;  // the row number wins
  t.Record(3).firstFormulaRow = 2;
  ASSERT_EQ(t.SetFormula(4, "1/A"), 0);
  // Gives the language's 26 variables known values. A recompute uses the same letters for its
  // inputs, and the check after it demands that it puts these values back.
  for (int v = 1; v <= 26; ++v) lang.Values[v] = 1000 + v;

  // The result is true when some cell came out undefined, and false when the recompute gave a
  // value everywhere.
  EXPECT_TRUE(t.RecalcAll());  // 1/0 fails in one row
  Real sum = 0;
  for (int r = 0; r < 5; ++r) {
    sum += x[r];
    EXPECT_EQ(t.At(r, 1), sum) << r;
    const Real lag = r > 0 ? x[r - 1] : 0, lead = r < 4 ? x[r + 1] : 0;
    // At row 1 the lag is 3 and the lead 0, giving 3. At row 0 there is no row above, so it is 0 +
    // 10 * -1 = -10.
    EXPECT_EQ(t.At(r, 2), lag + 10 * lead) << r;
    EXPECT_EQ(t.At(r, 3), r < 2 ? 0 : Real(r + 1) * (r + 1) + x[r]) << r;
    if (x[r] == 0)
      EXPECT_TRUE(std::isnan(t.At(r, 4))) << r;  // undefined, not 0
    else
      EXPECT_EQ(t.At(r, 4), 1 / x[r]) << r;
  }
  for (int v = 1; v <= 26; ++v) EXPECT_EQ(lang.Values[v], 1000 + v) << v;

  // A sum source wins over a formula; editing a cell recomputes.
  ASSERT_EQ(t.SetFormula(1, "A*1000"), 0);
  // Raising the first x from 3 to 10 adds 7 to the running sum in each row, so the last goes from
  // 8.5 to 15.5. Had the formula won, that cell would be a multiple of 1000.
  t.EditCell(0, 0, 10, 0);
  EXPECT_EQ(t.At(4, 1), sum + 7);
  // Row 1 reads the edited 10 as its lag; its lead x[2] is unchanged, as the edit did not touch
  // the local vector x.
  EXPECT_EQ(t.At(1, 2), 10 + 10 * x[2]);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.At(4, 1), sum);
}

TEST(DerivedColumns, EachAfterWhatItReadsAndLoopsUndefined) {
  FuncLang lang;
  DataMatrix t(lang, true);
  Fill(t, 4, 6, std::vector<Real>(24, 0));
  for (int r = 0; r < 4; ++r) t.At(r, 0) = r + 1;  // 1 2 3 4
  ASSERT_EQ(t.SetFormula(1, "10*B"), 0);           // reads the running sum to its right
  t.Record(1).sourceColumns['B' - 64] = 2;
  t.Record(2).sumSource = 0;
  t.Record(3).sumSource = 3;             // a sum of itself
  ASSERT_EQ(t.SetFormula(4, "A+1"), 0);  // reads its own row: a loop
  t.Record(4).sourceColumns['A' - 64] = 4;
  ASSERT_EQ(t.SetFormula(5, "A+I"), 0);  // reads its own row above: a sequence
  t.Record(5).sourceColumns['A' - 64] = 5;
  t.Record(5).rowOffsets['A' - 64] = -1;
  EXPECT_TRUE(t.RecalcAll());
  const std::vector<Real> once = t.Cells();
  // The running sum of 1 2 3 4 is 1 3 6 10, times ten here. These values appear in a single pass
  // only if column 2 is computed before column 1, so dependencies and not positions set the order.
  EXPECT_EQ(Column(t, 1), (std::vector<Real>{10, 30, 60, 100}));
  // Row by row this is the value above plus the row number: 0 + 1, 1 + 2, 3 + 3, 6 + 4. An offset
  // of -1 makes a self reference computable, where offset 0 is a loop.
  EXPECT_EQ(Column(t, 5), (std::vector<Real>{1, 3, 6, 10}));
  for (int r = 0; r < 4; ++r) {
    EXPECT_TRUE(std::isnan(t.At(r, 3))) << r;
    EXPECT_TRUE(std::isnan(t.At(r, 4))) << r;
  }
  // A second pass must not depend on what the first one left in the cells. The comparison is by
  // bits because two columns are NaN, which == would report as different.
  t.RecalcAll();
  for (std::size_t i = 0; i < once.size(); ++i) EXPECT_TRUE(SameBits(t.Cells()[i], once[i])) << i;
}

// A watch that stops a recompute at a given poll, as a user pressing Q.
struct StopAtPoll : RecalcWatch {
  explicit StopAtPoll(int at) : stopAt(at) {}
  // Keeps the latest poll number, so a test can see how far the recompute got. With stopAt 5 a
  // final value of 5 shows that no later poll followed the stop.
  bool StopRecalc(int polls) override {
    asked = polls;
    return polls >= stopAt;
  }
  void RecalcEnded() override { ++ended; }
  int stopAt;
  int asked = 0;
  int ended = 0;
};

// A formula that takes 10^8 steps a row compiles at once; its recompute
// asks the watch, and a stop leaves its whole column undefined while the
// columns without loops, also those after it, get their values.
TEST(DerivedColumns, AStoppedRecomputeLeavesItsColumnUndefined) {
  FuncLang lang;
  DataMatrix t(lang, true);
  Fill(t, 3, 4, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
  ASSERT_EQ(t.SetFormula(1, "SUM(99999999,SUM(99999999,N))"), 0);
  ASSERT_EQ(t.SetFormula(2, "2*A"), 0);
  t.Record(2).sourceColumns['A' - 64] = 0;
  ASSERT_EQ(t.SetFormula(3, "B+A"), 0);  // after both
  t.Record(3).sourceColumns['A' - 64] = 1;
  t.Record(3).sourceColumns['B' - 64] = 2;
  StopAtPoll watch(5);
  t.recalcWatch = &watch;
  EXPECT_TRUE(t.RecalcAll());
  EXPECT_EQ(watch.asked, 5);
  // RecalcEnded comes once for a recompute that polled, even a stopped one, and not at all for one
  // too short to poll.
  EXPECT_EQ(watch.ended, 1);
  EXPECT_EQ(lang.GetStopPoll(), nullptr);  // the language's own poll is back
  for (int r = 0; r < 3; ++r) {
    EXPECT_TRUE(std::isnan(t.At(r, 1))) << r;
    EXPECT_EQ(t.At(r, 2), 2 * (r + 1)) << r;
    EXPECT_TRUE(std::isnan(t.At(r, 3))) << r;  // reads the undefined column
  }
  // A short recompute never asks.
  StopAtPoll quiet(1);
  t.recalcWatch = &quiet;
  ASSERT_EQ(t.SetFormula(1, "SUM(100,N)"), 0);
  EXPECT_FALSE(t.RecalcAll());
  EXPECT_EQ(quiet.asked, 0);
  EXPECT_EQ(quiet.ended, 0);
  // The sum of 1 to 100 is 5050, and column 2 adds 2, 4 and 6. The column left undefined by the
  // stopped run recovers fully once its formula is short.
  EXPECT_EQ(Column(t, 3), (std::vector<Real>{5052, 5054, 5056}));
}

TEST(DerivedColumns, FormulasFollowTheirColumnsThroughInsertionsAndExchanges) {
  FuncLang lang;
  DataMatrix t(lang, true);
  Fill(t, 2, 3, {0, 1, 5, 0, 2, 7});
  ASSERT_EQ(t.SetFormula(0, "B*2"), 0);
  t.Record(0).sourceColumns['B' - 64] = 2;
  t.RecalcAll();
  ASSERT_FALSE(t.AppendsColumn());  // a derived column 0 does not count
  // Commands count columns from 1, while records and sourceColumns count from 0. The new column
  // gets index 1, so the source at index 2 moves to 3 and B must follow it for the values 10 and
  // 14 to stay.
  ASSERT_EQ(t.CmInsertColumn(2), 0);
  EXPECT_EQ(t.Record(0).sourceColumns['B' - 64], 3);
  EXPECT_EQ(Column(t, 0), (std::vector<Real>{10, 14}));
  // Positions 4 and 2 are indices 3 and 1: the source moves from 3 to 1, and B with it.
  ASSERT_EQ(t.CmExchangeColumns(4, 2), 0);
  EXPECT_EQ(t.Record(0).sourceColumns['B' - 64], 1);
  EXPECT_EQ(Column(t, 0), (std::vector<Real>{10, 14}));
  ASSERT_TRUE(t.Undo());
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Record(0).sourceColumns['B' - 64], 2);
}

TEST(EditingCommands, RowsColumnsAndTheirLimits) {
  FuncLang lang;
  DataMatrix t(lang, true);
  std::vector<Real> cells(15);
  for (int i = 0; i < 15; ++i) cells[i] = i + 1;
  Fill(t, 5, 3, cells);

  // Rows 1 to 5 are the whole table, and at least one row must remain. Row 0 in the next call lies
  // before the first, as rows count from 1.
  EXPECT_EQ(t.CmRemoveRows(1, 5), msg::NeedAtLeastOne);
  EXPECT_EQ(t.CmRemoveRows(0, 2), msg::OutOfBounds);
  EXPECT_EQ(t.CmExchangeColumns(2, 2), msg::CannotUnderstand);
  EXPECT_EQ(t.CmExchangeColumns(1, 4), msg::CannotUnderstand);
  EXPECT_EQ(t.CmDimensions(4, 1, FillParams{}), msg::OutOfBounds);
  EXPECT_EQ(t.CmDimensions(0, 3, FillParams{}), msg::OutOfBounds);
  EXPECT_EQ(t.CmDimensions(1001, 1000, FillParams{}), msg::OutOfBounds);
  // A new shape must hold the same number of cells: 16 are asked for and the table has 15.
  EXPECT_EQ(t.CmNewShape(4, 4), msg::Inconsistent);
  EXPECT_EQ(t.CmSort(4), msg::OutOfBounds);
  EXPECT_EQ(t.UndoDepth(), 0u);  // refused commands push nothing

  // The bounds may come in either order: this removes rows 1 to 3, so the old fourth row, which
  // starts with 10, becomes the first.
  ASSERT_EQ(t.CmRemoveRows(3, 1), 0);  // put in order
  EXPECT_EQ(t.Rows(), 2);
  EXPECT_EQ(t.At(0, 0), 10);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Rows(), 5);
  EXPECT_EQ(t.At(2, 2), 9);

  ASSERT_EQ(t.CmInsertColumn(2), 0);
  EXPECT_EQ(t.Record(1).heading, "vbl 2");
  EXPECT_EQ(Column(t, 1), std::vector<Real>(5, 0));
  EXPECT_EQ(t.At(0, 2), 2);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Cols(), 3);
  // The inserted column had this same heading, so the heading alone does not prove the undo; the
  // cell check after it does.
  EXPECT_EQ(t.Record(1).heading, "vbl 2");
  EXPECT_EQ(t.At(0, 1), 2);

  // Row and column insertion meet the same limit with the same message.
  Fill(t, 1000, 1000, std::vector<Real>(1000000, 1));
  // The table is at exactly a million cells, so one more row or column exceeds the limit of the
  // editing commands.
  EXPECT_EQ(t.CmInsertRow(1), msg::OutOfBounds);
  EXPECT_EQ(t.CmInsertColumn(1), msg::OutOfBounds);
  // The product 4,900,000,000 does not fit in 32 bits, so the check must hold for counts beyond
  // that range.
  EXPECT_EQ(DataMatrix::CheckCellCount(70000, 70000), msg::TooLarge);
}

// A column's record costs 32 cells' worth besides its cells: a table may
// cost 2^24 = 16,777,216 such units. Every way a table gets a new shape is
// refused with "too large" past it, and nothing changes.
TEST(TableCost, EveryShapeTheTableCanTakeIsBound) {
  struct Case {
    std::int64_t rows, cols;
    MsgCode code;
  };
  const Case cases[] = {{1000000, 16, msg::Ok},          // 16,000,000 + 512
                        {1, 508400, msg::Ok},            // 33 x 508,400 = 16,777,200
                        {1, 508401, msg::TooLarge},      // 16,777,233
                        {2, 493447, msg::Ok},            // 34 x 493,447 = 16,777,198
                        {2, 493448, msg::TooLarge},      // 16,777,232
                        {16777184, 1, msg::Ok},          // 16,777,184 + 32
                        {16777185, 1, msg::TooLarge},    //
                        {16, 1000000, msg::TooLarge},    // the same cells, 32,000,000 + 16,000,000
                        {1, 16777216, msg::TooLarge},    // one line of 2^24 numbers
                        {70000, 70000, msg::TooLarge}};  // beyond the second limit too
  FuncLang lang;
  DataMatrix t(lang, true);
  // The cost is cols * (rows + 32), so many columns cost far more than many rows. The cases come
  // in pairs on both sides of the limit, and CheckReadShape must agree with CheckCost on them.
  for (const Case& c : cases) {
    EXPECT_EQ(DataMatrix::CheckCost(c.rows, c.cols), c.code) << c.rows << " x " << c.cols;
    EXPECT_EQ(t.CheckReadShape(c.rows, c.cols), c.code) << c.rows << " x " << c.cols;
  }
  // Within the dimension commands' million cells, yet too costly.
  EXPECT_EQ(DataMatrix::CheckCellCount(1, 600000), msg::TooLarge);
  // One row of 600,000 columns costs 33 * 600,000 = 19,800,000, above the limit; 400,000 columns
  // cost 13,200,000 and pass.
  EXPECT_EQ(t.CmDimensions(1, 600000, FillParams{}), msg::TooLarge);
  EXPECT_EQ(DataMatrix::CheckCellCount(1, 400000), msg::Ok);

  // The same million cells in more columns: 2 x 500,000 costs 17,000,000.
  Fill(t, 500000, 2, std::vector<Real>(1000000, 1));
  // Marks the last cell, so that a refused command which had already moved cells would show.
  t.At(499999, 1) = 7;
  const std::size_t depth = t.UndoDepth();
  EXPECT_EQ(t.CmTranspose(), msg::TooLarge);
  EXPECT_EQ(t.CmNewShape(2, 500000), msg::TooLarge);
  EXPECT_EQ(t.Rows(), 500000);
  EXPECT_EQ(t.At(499999, 1), 7);
  EXPECT_EQ(t.UndoDepth(), depth);
  ASSERT_EQ(t.CmNewShape(4, 250000), msg::Ok);  // 9,000,000
  EXPECT_EQ(t.Cols(), 250000);
}

TEST(EditingCommands, LastColumnRemovalIsUndoneAndRestrictionsFollowTheColumns) {
  FuncLang lang;
  DataMatrix t(lang, true);
  Fill(t, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  t.Record(3).sumSource = 1;
  t.RecalcAll();
  ASSERT_TRUE(t.OnlyLastColumnRemovable());
  ASSERT_EQ(t.CmRemoveLastColumn(), 0);
  EXPECT_EQ(t.Cols(), 3);
  ASSERT_TRUE(t.Undo());
  ASSERT_EQ(t.Cols(), 4);
  EXPECT_EQ(t.Record(3).sumSource, 1);
  // Column 3 sums column 1, which holds 2, 6 and 10. Undo must bring back the sum source along
  // with the cells, or a later recompute would treat the column as plain data.
  EXPECT_EQ(Column(t, 3), (std::vector<Real>{2, 8, 18}));

  t.Record(3).sumSource = -1;
  t.plots[0] = std::make_unique<ScatterInventory>();
  t.plots[0]->Init();
  t.plots[0]->AddPlot(0, 1, -1, 3, 0, 100);
  // Position 2 is index 1, the y column of the plot, so its removal is refused. A restriction
  // column may go; the plot then loses its restriction.
  EXPECT_EQ(t.CmRemoveColumns(2, 2), msg::CheckPlotVariables);
  // Takes out index 2, between the plot's columns and its restriction, which therefore moves from
  // 3 to 2. The second removal at the same position then hits the restriction itself.
  ASSERT_EQ(t.CmRemoveColumns(3, 3), 0);
  EXPECT_EQ(t.plots[0]->restrictionColumns[0], 2);
  ASSERT_EQ(t.CmRemoveColumns(3, 3), 0);  // the restriction's column
  EXPECT_EQ(t.plots[0]->restrictionColumns[0], -1);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.plots[0]->restrictionColumns[0], 2);
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.plots[0]->restrictionColumns[0], 3);
  ASSERT_EQ(t.CmInsertColumn(1), 0);  // with plots: appended at the end
  EXPECT_EQ(t.Cols(), 5);
  EXPECT_EQ(t.plots[0]->restrictionColumns[0], 3);

  // The multi-variable window's own steps: an appended column, and the
  // cells and record of a column it rewrites.
  const std::vector<Real> before = t.Cells();
  const Real appended[] = {7, 8, 9};
  t.PushUndo(undo::AppendColumn, 0, t.Cols());
  t.InsertColumns(t.Cols(), t.Cols(), appended);
  EXPECT_EQ(Column(t, 5), (std::vector<Real>{7, 8, 9}));
  // PushUndo must come before the cells and the heading change, since it saves what they replace.
  // The two steps are undone in reverse: first column 1, then the appended column.
  t.PushUndo(undo::ColumnCells, 1, 1);
  t.At(0, 1) = -1;
  t.Record(1).heading = "residuals";
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Record(1).heading, "vbl 2");
  ASSERT_TRUE(t.Undo());
  EXPECT_EQ(t.Cells(), before);
}

TEST(EditingCommands, FittedFunctionsFollowTheirColumnsOrGoWithThem) {
  FuncLang lang;
  DataMatrix t(lang, true);
  Fill(t, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto inv = std::make_unique<ScatterInventory>();
  inv->Init();
  inv->AddPlot(0, 4, -1, -1, 0, 1);
  inv->AddPlot(0, 3, -1, -1, 0, 1);
  // A fit takes its columns from the active plot, so the plot must be chosen before AddFit or
  // AddMedianFit.
  inv->SetActivePlot(1);
  inv->AddFit(1, 1);  // on columns 0 and 3, whose plot goes below
  inv->SetActivePlot(0);
  inv->AddMedianFit(1, 1);  // on columns 0 and 4
  inv->AddFunction("X", nullptr);
  // The fit on columns 0 and 3 outlives its plot. With no plot on column 3 its removal is not
  // refused, which is what lets the test take a fit's own column away.
  inv->RemovePlot(1);
  t.plots[0] = std::move(inv);
  const ScatterInventory& p = *t.plots[0];
  ASSERT_EQ(t.CmRemoveColumns(3, 3), 0);  // column 2: later ones move down
  EXPECT_EQ(p.functions[1].columnCode, 0 + 1024 * 2);
  EXPECT_EQ(p.functions[2].columnCode, -(0 + 1024 * 3));
  // Index 2 is now the fit's y column, so the fit is deleted. The median fit moves into slot 1
  // with y going from 3 to 2, and the typed function follows in slot 2.
  ASSERT_EQ(t.CmRemoveColumns(3, 3), 0);  // the first fit's own column
  ASSERT_EQ(p.functionCount, 2);
  EXPECT_EQ(p.functions[1].columnCode, -(0 + 1024 * 2));
  EXPECT_EQ(p.functions[2].type, 0);
  ASSERT_EQ(t.CmInsertColumn(1), 0);  // appended: nothing moves
  EXPECT_EQ(p.functions[1].columnCode, -(0 + 1024 * 2));
  // Inserts one column in front, with first and last index both 0, so x goes from 0 to 1 and y
  // from 2 to 3.
  t.InsertColumns(0, 0, nullptr);
  EXPECT_EQ(p.functions[1].columnCode, -(1 + 1024 * 3));
}

TEST(EditingCommands, ShapesSortsAndFills) {
  FuncLang lang;
  // With false the table is one variable spread over its columns: the default heading is "data",
  // and CmSort(0) sorts the cells together.
  DataMatrix one(lang, false);
  std::vector<Real> cells(12);
  for (int i = 0; i < 12; ++i) cells[i] = i + 1;
  Fill(one, 3, 4, cells);
  // The old table is read down its columns, 1 5 9 2 and so on, and the new one is filled down its
  // columns too. Reading or filling along rows would give another order.
  ASSERT_EQ(one.CmNewShape(2, 6), 0);  // column by column
  const std::vector<Real> down = {1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(one.At(i % 2, i / 2), down[i]) << i;
  ASSERT_TRUE(one.Undo());

  one.Record(0).heading = "weight";
  ASSERT_EQ(one.CmTranspose(), 0);
  EXPECT_EQ(one.Rows(), 4);
  EXPECT_EQ(one.Record(2).heading, "weight");
  ASSERT_TRUE(one.Undo());
  EXPECT_EQ(one.Rows(), 3);
  EXPECT_EQ(one.Record(0).heading, "weight");
  EXPECT_EQ(one.Record(1).heading, "data");
  EXPECT_EQ(one.Cells(), cells);

  one.upwards = false;
  // Position 0 sorts the whole table as one list, here downwards and laid down the columns: the
  // first column gets 12, 11, 10 and the second starts with 9.
  ASSERT_EQ(one.CmSort(0), 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(one.At(i % 3, i / 3), 12 - i) << i;

  FillParams fill;
  // This mode fills the table with a permutation of the numbers from 1 to the cell count, so the
  // sorted result equals the 1 to 12 used above.
  fill.mode = 3;
  SeedRandom(7);
  ASSERT_EQ(one.CmNew(fill), 0);
  EXPECT_TRUE(one.permutationFilled);
  std::vector<Real> sorted = one.Cells();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, cells);

  DataMatrix fresh(lang, true);
  // Zero dimensions let the table choose its own size, between 10 and 19 rows and 6 and 11
  // columns.
  fresh.NewMatrix(0, 0, FillParams{});
  EXPECT_GE(fresh.Rows(), 10);
  EXPECT_LE(fresh.Rows(), 19);
  EXPECT_GE(fresh.Cols(), 6);
  EXPECT_LE(fresh.Cols(), 11);
  EXPECT_EQ(fresh.Record(fresh.Cols() - 1).heading, "vbl " + std::to_string(fresh.Cols()));
  fresh.Record(1).sumSource = 0;
  // Position 2 is index 1, a running sum. Reordering rows by a value that itself depends on the
  // row order is refused.
  EXPECT_EQ(fresh.CmSort(2), msg::DependentColumn);
}

namespace {

// The blocks of reshape_reference.txt, made by reshape_reference.R.
std::map<std::string, std::pair<std::pair<int, int>, std::vector<Real>>> RReference() {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/data/reshape_reference.txt");
  std::map<std::string, std::pair<std::pair<int, int>, std::vector<Real>>> out;
  std::string name;
  int rows, cols;
  // A block is a name, its rows and columns, then its numbers row by row. Reading ends at the
  // first name or size that cannot be read.
  while (in >> name >> rows >> cols) {
    std::vector<Real> v(static_cast<std::size_t>(rows * cols));
    for (Real& x : v) {
      double d;
      in >> d;
      // Widening from double carries the same rounding into the input and the expected blocks. The
      // commands merely move values, so the comparisons can be exact.
      x = d;
    }
    out[name] = {{rows, cols}, v};
  }
  return out;
}

}  // namespace

TEST(EditingCommands, SortTransposeAndReshapeAgreeWithR) {
  auto ref = RReference();
  // One input block and seven results. The count catches an absent or cut fixture, which would
  // otherwise give empty blocks through the map's operator[].
  ASSERT_EQ(ref.size(), 8u);
  FuncLang lang;
  DataMatrix t(lang, true);
  const auto& input = ref["input"];
  const auto load = [&] { Fill(t, input.first.first, input.first.second, input.second); };
  const auto check = [&](const char* name) {
    const auto& want = ref[name];
    EXPECT_EQ(t.Rows(), want.first.first) << name;
    EXPECT_EQ(t.Cols(), want.first.second) << name;
    EXPECT_EQ(t.Cells(), want.second) << name;
  };
  load();
  ASSERT_EQ(t.CmSort(2), 0);
  check("sort_by_column_2_up");
  load();
  t.upwards = false;
  ASSERT_EQ(t.CmSort(3), 0);
  check("sort_by_column_3_down");
  load();
  ASSERT_EQ(t.CmTranspose(), 0);
  check("transpose");
  load();
  // Without column autofeed the cells are read and placed row by row, with it column by column; 5
  // x 3 and 3 x 5 both hold 15 cells.
  t.columnAutofeed = false;
  ASSERT_EQ(t.CmNewShape(3, 5), 0);
  check("shape_3x5_rows");
  load();
  t.columnAutofeed = true;
  ASSERT_EQ(t.CmNewShape(3, 5), 0);
  check("shape_3x5_columns");

  DataMatrix one(lang, false);
  Fill(one, 5, 3, input.second);
  one.columnAutofeed = false;
  // For a sort of the whole table the same flag decides the layout: sorted cells run along the
  // rows here, and down the columns in the case below.
  ASSERT_EQ(one.CmSort(0), 0);
  EXPECT_EQ(one.Cells(), ref["sort_all_rows_up"].second);
  Fill(one, 5, 3, input.second);
  one.columnAutofeed = true;
  one.upwards = false;
  ASSERT_EQ(one.CmSort(0), 0);
  EXPECT_EQ(one.Cells(), ref["sort_all_columns_down"].second);
}

TEST(Undo, RandomEditsUndoneInFullRestoreTheTable) {
  FuncLang lang;
  DataMatrix t(lang, true);
  // A fixed seed repeats the same edits on each run, so a step number in a failure message can be
  // traced.
  SeedRandom(20260214);
  FillParams normal;
  t.NewMatrix(6, 5, normal);
  ASSERT_EQ(t.SetFormula(4, "A+B*2"), 0);
  t.Record(4).sourceColumns['B' - 64] = 2;
  t.Record(4).rowOffsets['B' - 64] = -1;
  t.Record(3).sumSource = 1;
  t.plots[0] = std::make_unique<ScatterInventory>();
  t.plots[0]->Init();
  t.plots[0]->AddPlot(0, 1, -1, 2, -1, 1);
  t.RecalcAll();

  const int startRows = t.Rows(), startCols = t.Cols();
  const std::vector<Real> startCells = t.Cells();
  const std::vector<ColumnRecord> startRecords = t.Records();
  // Both ends are included. Many calls below reach one or two past the table, so refused commands
  // are mixed in with accepted ones.
  const auto pick = [](int lo, int hi) { return lo + RandomInt() % (hi - lo + 1); };
  std::size_t pushed = 0;
  for (int step = 0; step < 400; ++step) {
    const std::size_t depth = t.UndoDepth();
    const int rows = t.Rows(), cols = t.Cols();
    // Edits that return no code leave this at 0 and are checked as accepted ones.
    MsgCode code = 0;
    switch (RandomInt() % 13) {
      case 0: {
        const int c = pick(0, cols - 1);
        if (t.IsDerived(c)) continue;
        t.EditCell(pick(0, rows - 1), c, pick(-50, 50) / 4.0L, pick(0, 5));
        break;
      }
      case 1:
        t.EditHeading(pick(0, cols - 1), "h" + std::to_string(step));
        break;
      case 2:
        code = t.CmRemoveRows(pick(0, rows + 1), pick(0, rows + 1));
        break;
      case 3:
        code = t.CmRemoveColumns(pick(0, cols + 1), pick(0, cols + 1));
        break;
      case 4:
        code = t.CmRemoveLastColumn();
        break;
      case 5:
        code = t.CmInsertColumn(pick(0, cols + 2));
        break;
      case 6:
        code = t.CmInsertRow(pick(0, rows + 2));
        break;
      case 7:
        code = t.CmExchangeColumns(pick(0, cols + 1), pick(0, cols + 1));
        break;
      case 8:
        t.upwards = RandomInt() % 2;
        code = t.CmSort(pick(0, cols + 1));
        break;
      case 9:
        code = t.CmTranspose();
        break;
      case 10:
        code = t.CmNewShape(pick(1, 12), pick(1, 12));
        break;
      case 11: {
        FillParams f;
        f.mode = pick(0, 4);
        code = t.CmDimensions(pick(0, 9), pick(0, 9), f);
        break;
      }
      case 12: {
        const int c = pick(0, cols - 1);
        // SetFormula is used directly here and not through a command, so the step is pushed by
        // hand, before the formula and the recomputed cells replace the old ones.
        t.PushUndo(undo::Formula, 0, c);
        ASSERT_EQ(t.SetFormula(c, RandomInt() % 2 ? "A*I" : "B-1"), 0);
        t.RecalcAll();
        break;
      }
    }
    // A refused command pushes nothing; an accepted one pushes one step
    // (none when it had nothing to change).
    if (code != 0)
      EXPECT_EQ(t.UndoDepth(), depth) << step;
    else
      EXPECT_LE(t.UndoDepth(), depth + 1) << step;
    pushed = t.UndoDepth();
  }
  // Makes sure the run left a deep stack; with few steps the full undo would prove little.
  ASSERT_GT(pushed, 100u);
  while (t.Undo()) {
  }
  ASSERT_EQ(t.Rows(), startRows);
  ASSERT_EQ(t.Cols(), startCols);
  // The size checks above must stop the test first, as the indices come from the starting table.
  // Bits are compared so that undefined cells match too.
  for (std::size_t i = 0; i < startCells.size(); ++i)
    EXPECT_TRUE(SameBits(t.Cells()[i], startCells[i])) << i;
  // Compares whole records, so formulas, sources, offsets and sums must return as well as
  // headings.
  for (int c = 0; c < startCols; ++c) EXPECT_TRUE(t.Record(c) == startRecords[c]) << c;
  // Dimensions discard the plots for good; while they live, restrictions
  // come back with the columns.
  if (t.plots[0]) {
    EXPECT_EQ(t.plots[0]->restrictionColumns[0], 2);
  }
}
