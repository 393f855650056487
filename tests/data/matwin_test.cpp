// The data-table window driven as a user drives it: cells typed into the
// in-place editor, autofeed, the editing commands by id with their dialogs
// answered by control id, matrix files saved and opened, text input, paste,
// text output and TeX.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/file_answer.h"
#include "common/file_bytes.h"
#include "common/fixed_pitch.h"
#include "common/full_disk.h"
#include "common/message_log.h"
#include "common/nonregular_files.h"
#include "common/utf16_bytes.h"
#include "core/strings.h"
#include "data/tmatwin.h"
#include "export/sink.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/fontdialog.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/testing.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace matwin_test {

namespace {

std::string FixturePath(const char* name) {
  return std::string(MORVANTA_FIXTURES) + "/data/" + name;
}

struct Win {
  explicit Win(bool multi = false, int rows = 3, int cols = 4)
      : w(new TMatWin(nullptr, "table.fma", multi, rows, cols, 0, 1)) {
    w->readFlag = false;
    w->writeFlag = false;
    w->Create();
    w->Show();
    w->MoveWindow(0, 0, 640, 420);
    ui::ProcessPendingEvents();
    w->UpdateWindow();
  }
  ~Win() {
    w->Destroy();
    delete w;
  }
  TMatWin* operator->() const { return w; }
  // Row-major 1..rows*cols.
  void Count() {
    DataMatrix& t = w->Table();
    std::vector<Real> cells;
    for (int i = 1; i <= t.Rows() * t.Cols(); ++i) cells.push_back(i);
    t.Assign(t.Rows(), t.Cols(), cells, {});
    t.SetDefaultHeadings();
    w->DataChanged(true, true);
  }
  TMatWin* w;
};

// Answers the modal dialogs in turn: each answer fills controls by id and
// presses a button (OK unless it says otherwise); templates are recorded.
struct Dialogs : MessageLog {
  struct Answer {
    std::vector<std::pair<int, std::string>> set;
    int button = 1;
  };
  explicit Dialogs(std::vector<Answer> answers) : answers_(std::move(answers)) {
    ui::Dialog::SetModalHook([this](ui::Dialog& d) {
      templates.push_back(d.Template().name);
      positions.push_back(d.GetPosition());
      if (next_ >= answers_.size()) return d.ClickButton(2);
      const Answer& a = answers_[next_++];
      for (const auto& [id, text] : a.set) {
        ui::Control* c = d.GetItem(id);
        if (c && (c->Kind() == ui::ControlKind::kRadio || c->Kind() == ui::ControlKind::kCheckBox))
          d.CheckDlgButton(id, text == "1");
        else
          d.SetItemText(id, text);
      }
      d.ClickButton(a.button);
    });
  }
  ~Dialogs() { ui::Dialog::SetModalHook({}); }
  std::vector<std::string> templates;
  std::vector<ui::Point> positions;

 private:
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
};

// The client point of cell (row, column) of the visible block (-1: heading).
ui::Point CellPoint(const TMatWin& w, int row, int column) {
  const GridGeometry& g = w.Grid();
  return {g.origin.x + column * g.cellWidth + g.cellWidth / 2,
          g.origin.y + row * g.cellHeight + g.cellHeight / 2};
}

std::vector<Real> CellsOf(const TMatWin& w) {
  return w.Table().Cells();
}

void Settle(TMatWin* w) {
  for (int i = 0; i < 5; ++i) {
    ui::ProcessPendingEvents();
    w->UpdateWindow();
  }
}

std::string Message(MsgCode code) {
  return ui::LoadString(400 + code);
}

}  // namespace

TEST(MatWin, NewTableDefaultsAndHeadingsOfBothKinds) {
  Win one(false, 0, 0);
  EXPECT_GE(one->Table().Rows(), 10);
  EXPECT_LE(one->Table().Rows(), 19);
  EXPECT_GE(one->Table().Cols(), 6);
  EXPECT_LE(one->Table().Cols(), 11);
  for (const ColumnRecord& r : one->Table().Records()) EXPECT_EQ(r.heading, "data");
  EXPECT_EQ(one->RowCount, one->Table().Rows());
  EXPECT_EQ(one->fill.mode, 2);
  Win multi(true, 2, 3);
  EXPECT_EQ(multi->Table().Record(2).heading, "vbl 3");
  EXPECT_TRUE(one->IsMenuItemChecked(kCmMatColumnAutofeed));
  EXPECT_TRUE(one->IsMenuItemChecked(kCmMatUpwards));
  EXPECT_FALSE(one->IsMenuItemEnabled(kCmMatUndo));

  // The permutation fill shows one decimal place.
  one->CmNew(3);
  std::vector<Real> v = CellsOf(*one.w);
  std::sort(v.begin(), v.end());
  for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], Real(i + 1));
  EXPECT_EQ(one->numberFormat.decimals, 1);
  EXPECT_TRUE(one->IsMenuItemEnabled(kCmMatUndo));
}

TEST(MatWin, TypedWholeNumberLeavesAColumnAtTheWindowsDecimals) {
  Win w;
  w->numberFormat.decimals = 2;
  for (const char* typed : {"57.91", "58", "3.5"}) {
    Dialogs d({{{{211, typed}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 1, 2));
    EXPECT_EQ(w->ShownDecimals(2), 2) << typed;
  }
  EXPECT_EQ(w->Table().Record(2).DecimalsCode(), 0);
}

TEST(MatWin, TypedCellSetsValueAndColumnDecimalsAndUndoes) {
  Win w;
  w.Count();
  w->Table().Record(2).SetDecimalsCode(2);  // one place, below the window's
  struct Case {
    const char* typed;
    Real value;
    int shown;
  };
  // The window shows 4 decimals; a typed entry raises the column's
  // decimals and never lowers them.
  for (const Case& c : {Case{"2.25", 2.25L, 2}, Case{"7", 7, 2}, Case{"23.5", 23.5L, 2},
                        Case{"1.0625", 1.0625L, 4}, Case{"3-1", 2, 4}}) {
    Dialogs d({{{{211, c.typed}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 1, 2));
    ASSERT_EQ(d.templates.size(), 1u);
    EXPECT_EQ(d.templates[0].substr(0, 4), "EDIT");
    EXPECT_EQ(w->Table().At(1, 2), c.value) << c.typed;
    EXPECT_EQ(w->ShownDecimals(2), c.shown) << c.typed;
    EXPECT_TRUE(d.messages.empty());
  }
  // A typed text that is no number keeps the old value and says so.
  {
    Dialogs d({{{{211, "2+"}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 1, 2));
    EXPECT_EQ(w->Table().At(1, 2), 2);
    EXPECT_EQ(d.messages.size(), 1u);
  }
  // The heading line renames the column.
  {
    Dialogs d({{{{211, "height"}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, -1, 0));
    EXPECT_EQ(w->Table().Record(0).heading, "height");
  }
  // The Format dialog lowers them.
  {
    Dialogs d({{{{211, "1"}}}});
    w->DispatchCommand(kCmDecimalPlaces);
    EXPECT_EQ(w->ShownDecimals(2), 1);
    w->numberFormat.decimals = 4;
  }
  for (int i = 0; i < 6; ++i) w->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(w->Table().At(1, 2), 7);
  EXPECT_EQ(w->Table().Record(0).heading, "data");
  EXPECT_FALSE(w->IsMenuItemEnabled(kCmMatUndo));
}

TEST(MatWin, EditorOpensOverTheCellItEdits) {
  Win w;
  Dialogs a({Dialogs::Answer{{}, 2}});
  w->EvLButtonDown(0, CellPoint(*w.w, 0, 1));
  Dialogs b({Dialogs::Answer{{}, 2}});
  w->EvLButtonDown(0, CellPoint(*w.w, 2, 1));
  ASSERT_EQ(a.positions.size() + b.positions.size(), 2u);
  // Two rows further down the same column: the same x, two cell heights lower.
  EXPECT_EQ(b.positions[0].x, a.positions[0].x);
  EXPECT_EQ(b.positions[0].y - a.positions[0].y, 2 * w->Grid().cellHeight);
  // Cancelling changes nothing.
  EXPECT_FALSE(w->Table().CanUndo());
}

TEST(MatWin, AutofeedRunsDownTheColumnsAfterEachPaintUntilCancel) {
  Win w;
  w.Count();
  // A right click on the last cell of column 2 goes on at row 1 of column 3.
  Dialogs d({{{{211, "100"}}}, {{{211, "200"}}}, {{{211, "300"}}}, {{}, 2}});
  w->EvRButtonDown(0, CellPoint(*w.w, 2, 1));
  EXPECT_EQ(d.templates.size(), 1u);  // the next editor waits for the paint
  EXPECT_TRUE(w->AutofeedActive());
  Settle(w.w);
  EXPECT_EQ(d.templates.size(), 4u);
  EXPECT_FALSE(w->AutofeedActive());
  EXPECT_EQ(w->Table().At(2, 1), 100);
  EXPECT_EQ(w->Table().At(0, 2), 200);
  EXPECT_EQ(w->Table().At(1, 2), 300);
  EXPECT_EQ(w->Table().At(2, 2), 11);  // cancelled

  // Row by row, the end of the table ends autofeed.
  w->DispatchCommand(kCmMatColumnAutofeed);
  Dialogs e({{{{211, "-1"}}}, {{{211, "-2"}}}, {{{211, "-3"}}}});
  w->EvRButtonDown(0, CellPoint(*w.w, 2, 1));
  Settle(w.w);
  EXPECT_EQ(e.templates.size(), 3u);
  EXPECT_EQ(w->Table().At(2, 3), -3);
  EXPECT_FALSE(w->AutofeedActive());
}

// The editor opens with the value cut to the column's decimals: OK on that
// text untouched keeps every bit of the value, the column's decimals, the
// modified mark and the undo stack, as a pass of autofeed over the cells
// does; a changed text is evaluated.
namespace {
bool SameBits(Real a, Real b) {
  return std::memcmp(&a, &b, 10) == 0;  // the 80-bit value a file stores
}
}  // namespace

TEST(MatWin, OkOnAnUntouchedCellKeepsItsValueExactly) {
  struct Case {
    Real value;
    int decimalsCode;  // of the column; 0 is the window's 4
    const char* shown;
  };
  const Case cases[] = {
      {0.123456L, 0, "0.1235"},    {1.8364484862091051921L, 0, "1.8364"},
      {0.00001234L, 0, "0.0000"},  {-2.71828182845904523536L, 3, "-2.72"},
      {-1.5e60L, 3, "-1.5*10^60"},  // beyond what the language reads
      {std::nanl(""), 2, ""},       // undefined: an empty editor
  };
  for (const Case& c : cases) {
    Win w;
    w->Table().At(1, 2) = c.value;
    w->Table().Record(2).SetDecimalsCode(c.decimalsCode);
    w->modified = false;
    std::string shown;
    ui::Dialog::SetModalHook([&](ui::Dialog& d) {
      shown = d.GetItemText(211);
      d.ClickButton(1);
    });
    MessageLog log;
    w->EvLButtonDown(0, CellPoint(*w.w, 1, 2));
    ui::Dialog::SetModalHook({});
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(SameBits(w->Table().At(1, 2), c.value)) << c.shown;
    EXPECT_EQ(w->Table().Record(2).DecimalsCode(), c.decimalsCode) << c.shown;
    EXPECT_FALSE(w->modified) << c.shown;
    EXPECT_FALSE(w->Table().CanUndo()) << c.shown;
    EXPECT_TRUE(log.messages.empty()) << c.shown;
  }

  // A typed 0.123456 shows as 0.1235, also in its editor, and stays itself.
  Win w;
  {
    Dialogs typed({{{{211, "0.123456"}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 0, 0));
  }
  const Real typed = w->Table().At(0, 0);
  EXPECT_EQ(typed, 0.123456L);
  EXPECT_EQ(w->ShownDecimals(0), 4);
  w->modified = false;
  {
    Dialogs untouched({Dialogs::Answer{}});
    w->EvLButtonDown(0, CellPoint(*w.w, 0, 0));
  }
  EXPECT_TRUE(SameBits(w->Table().At(0, 0), typed));
  EXPECT_FALSE(w->modified);

  // The heading alike.
  {
    Dialogs heading({Dialogs::Answer{}});
    w->EvLButtonDown(0, CellPoint(*w.w, -1, 1));
  }
  EXPECT_EQ(w->Table().Record(1).heading, "data");
  EXPECT_FALSE(w->modified);
}

TEST(MatWin, AutofeedThroughUntouchedCellsRoundsNothing) {
  Win w(false, 4, 3);
  const std::vector<Real> start = {1.8364484862091051921L,
                                   0.00001234L,
                                   -7.123456789L,
                                   0.123456L,
                                   1e10L / 3,
                                   2.5L,
                                   1.0L / 3,
                                   -0.000049999L,
                                   12345.678901234L,
                                   0.99995L,
                                   -1e-300L,
                                   6.02214076e23L};
  w->Table().Assign(4, 3, start, {});
  w->Table().SetDefaultHeadings();
  w->DataChanged(true, true);
  w->modified = false;
  // Down the first column and on into the second, then Esc.
  std::vector<Dialogs::Answer> answers(6);
  answers.push_back({{}, 2});
  Dialogs d(answers);
  w->EvRButtonDown(0, CellPoint(*w.w, 0, 0));
  for (int i = 0; i < 4 && w->AutofeedActive(); ++i) Settle(w.w);
  ASSERT_EQ(d.templates.size(), 7u);
  EXPECT_FALSE(w->AutofeedActive());
  const std::vector<Real> now = CellsOf(*w.w);
  ASSERT_EQ(now.size(), start.size());
  for (std::size_t i = 0; i < start.size(); ++i) EXPECT_TRUE(SameBits(now[i], start[i])) << i;
  for (const ColumnRecord& r : w->Table().Records()) EXPECT_EQ(r.DecimalsCode(), 0);
  EXPECT_FALSE(w->modified);
  EXPECT_FALSE(w->Table().CanUndo());
}

TEST(MatWin, AChangedEditorTextIsEvaluated) {
  Win w;
  w->Table().At(1, 2) = 1.8364484862091051921L;
  w->Table().Record(2).SetDecimalsCode(2);  // shows "1.8"
  w->modified = false;
  struct Case {
    const char* typed;
    Real value;
    int code;
  };
  for (const Case& c : {Case{"1.83", 1.83L, 3}, Case{"1.8 ", 1.8L, 3}, Case{"2.5+1", 3.5L, 4}}) {
    Dialogs d({{{{211, c.typed}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 1, 2));
    EXPECT_EQ(w->Table().At(1, 2), c.value) << c.typed;
    EXPECT_EQ(w->Table().Record(2).DecimalsCode(), c.code) << c.typed;
    EXPECT_TRUE(w->modified) << c.typed;
  }
  w->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(w->Table().At(1, 2), 1.8L);
}

TEST(MatWin, EditingCommandsByIdWithTheirDialogs) {
  Win w(false, 3, 4);
  w.Count();
  struct Case {
    int command;
    std::vector<Dialogs::Answer> answers;
    MsgCode message;  // 0: accepted
    int rows, cols;
  };
  const Case cases[] = {
      {kCmMatRemoveRows, {{{{211, "3"}, {212, "3"}}}}, 0, 2, 4},
      {kCmMatRemoveRows, {{{{211, "2"}, {212, "1"}}}}, msg::NeedAtLeastOne, 2, 4},
      {kCmMatRemoveRows, {{{{211, "0"}, {212, "1"}}}}, msg::OutOfBounds, 2, 4},
      {kCmMatRemoveRows, {{{{211, "1.5"}, {212, "1"}}}}, msg::OutOfBounds, 2, 4},
      {kCmMatInsertRow, {{{{211, "2"}}}}, 0, 3, 4},
      {kCmMatInsertRow, {{{{211, "9"}}}}, msg::OutOfBounds, 3, 4},
      {kCmMatInsertRow, {{{{211, "2x"}}}}, msg::OutOfBounds, 3, 4},
      {kCmMatInsertColumn, {{{{211, "2"}}}}, 0, 3, 5},
      {kCmMatRemoveColumns, {{{{211, "5"}, {212, "4"}}}}, 0, 3, 3},
      {kCmMatExchange, {{{{211, "1"}, {212, "1"}}}}, msg::CannotUnderstand, 3, 3},
      {kCmMatExchange, {{{{211, "1"}, {212, "3rd"}}}}, msg::CannotUnderstand, 3, 3},
      {kCmMatExchange, {{{{211, "1"}, {212, "3"}}}}, 0, 3, 3},
      {kCmMatNewShape, {{{{211, "9"}, {212, "1"}}}}, 0, 9, 1},
      {kCmMatNewShape, {{{{211, "2"}, {212, "2"}}}}, msg::Inconsistent, 9, 1},
      {kCmMatTranspose, {}, 0, 1, 9},
      {kCmMatDimensions, {{{{211, "0"}, {212, "3"}}}}, msg::OutOfBounds, 1, 9},
      {kCmMatDimensions, {{{{211, "4e1"}, {212, "9"}}}}, msg::OutOfBounds, 1, 9},
      {kCmMatDimensions, {{{{211, "1001"}, {212, "1000"}}}}, msg::OutOfBounds, 1, 9},
      {kCmMatDimensions, {{{{211, "2"}, {212, "3"}}}}, 0, 2, 3},
      {kCmMatDimensions, {Dialogs::Answer{{}, 2}}, 0, 2, 3},  // cancelled
  };
  std::vector<std::vector<Real>> history{CellsOf(*w.w)};
  for (const Case& c : cases) {
    const std::size_t depth = w->Table().UndoDepth();
    Dialogs d(c.answers);
    w->DispatchCommand(c.command);
    SCOPED_TRACE(c.command);
    if (c.message) {
      ASSERT_EQ(d.messages.size(), 1u);
      EXPECT_EQ(d.messages[0], Message(c.message));
      EXPECT_EQ(w->Table().UndoDepth(), depth);
    } else {
      EXPECT_TRUE(d.messages.empty()) << d.messages[0];
    }
    EXPECT_EQ(w->Table().Rows(), c.rows);
    EXPECT_EQ(w->Table().Cols(), c.cols);
    if (w->Table().UndoDepth() > depth) history.push_back(CellsOf(*w.w));
  }
  // Every accepted command undoes, back to the start.
  for (std::size_t i = history.size() - 1; i > 0; --i) {
    EXPECT_EQ(CellsOf(*w.w), history[i]);
    w->DispatchCommand(kCmMatUndo);
  }
  EXPECT_EQ(CellsOf(*w.w), history[0]);
}

TEST(MatWin, InsertRowAndColumnReportTheSameLimit) {
  Win w(false, 1000, 1000);
  std::vector<std::string> said;
  for (int command : {kCmMatInsertRow, kCmMatInsertColumn}) {
    Dialogs d({{{{211, "1"}}}});
    w->DispatchCommand(command);
    ASSERT_EQ(d.messages.size(), 1u);
    said.push_back(d.messages[0]);
  }
  EXPECT_EQ(said[0], said[1]);
  EXPECT_EQ(w->Table().Rows(), 1000);
}

TEST(MatWin, OpeningAFileAndSavingItBackGivesTheSameBytes) {
  for (const char* name : {"one_v11.fma", "multi_v11.fma"}) {
    SCOPED_TRACE(name);
    const bool multi = std::string(name).starts_with("multi");
    const std::string original = ReadBytes(FixturePath(name));
    Win w(multi);
    w->SetFileName(FixturePath(name));
    ASSERT_EQ(w->LoadFile(), 0);
    EXPECT_FALSE(w->modified);
    const std::string copy = Home() + "copy.fma";
    w->SetFileName(copy);
    w->named = true;
    MessageLog log;
    w->DispatchCommand(kCmSave);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(ReadBytes(copy), original);
  }
}

TEST(MatWin, RefusedFileKeepsTheTableAndSaysWhy) {
  const std::string good = ReadBytes(FixturePath("one_v11.fma"));
  const std::string path = Home() + "bad.fma";
  struct Case {
    std::string bytes;
    bool multiWindow;
    MsgCode code;
  };
  const Case cases[] = {
      {good.substr(0, good.size() - 7), false, msg::Inconsistent},  // ends early
      {good, true, msg::Inconsistent},                              // the other kind
      {good.substr(0, 40), false, msg::IncompatibleVersions},
      {std::string(), false, msg::IncompatibleVersions},
  };
  for (const Case& c : cases) {
    Win w(c.multiWindow);
    w.Count();
    const std::vector<Real> before = CellsOf(*w.w);
    WriteBytes(path, c.bytes);
    w->modified = false;  // no save question
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmOpen);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], Message(c.code));
    EXPECT_EQ(CellsOf(*w.w), before);
    EXPECT_EQ(w->FileName(), "table.fma");  // the old name comes back
  }
}

// A named pipe (its open would wait for a writer), a device and a folder are
// refused by the reader itself, whichever way they come: File > Open, or the
// start-up file of a hand-over, a drop or the remembered last file.
TEST(MatWin, WhatIsNoFileIsRefusedByTheReader) {
  const std::string fifo = Home() + "pipe.fma";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, Home(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    {
      Win w;
      w.Count();
      const std::vector<Real> before = CellsOf(*w.w);
      w->modified = false;
      FileAnswer answer(path);
      MessageLog log;
      w->DispatchCommand(kCmOpen);
      EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::IncompatibleVersions)});
      EXPECT_EQ(CellsOf(*w.w), before);
      EXPECT_EQ(w->FileName(), "table.fma");
    }
    auto* w = new TMatWin(nullptr, "noname1.fma", false, 0, 0, 0, 1);
    w->readFlag = false;
    w->writeFlag = false;
    w->startupFile = path;
    MessageLog log;
    w->Create();
    EXPECT_FALSE(w->startupLoaded);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::IncompatibleVersions)});
    w->Destroy();
    delete w;
  }
  std::remove(fifo.c_str());
}

TEST(MatWin, SaveOnAFullDiskKeepsTheOldFileAndSaysSo) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  Win w;
  const std::string path = disk.Dir() + "keep.fma";
  WriteBytes(path, "old contents");
  w->SetFileName(path);
  w->named = true;
  w->modified = true;
  disk.Fill();
  MessageLog log;
  w->DispatchCommand(kCmSave);
  disk.Free();
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CannotSave)});
  EXPECT_EQ(ReadBytes(path), "old contents");
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"keep.fma"});
  EXPECT_TRUE(w->modified);
}

TEST(MatWin, TextInputAndPasteReplaceTheTableOrKeepItAndSayWhy) {
  Win w;
  w.Count();
  const std::vector<Real> before = CellsOf(*w.w);
  const std::string path = Home() + "numbers.txt";
  struct Case {
    std::string text;
    MsgCode code;
  };
  const Case refused[] = {{"no numbers here\n", msg::Inconsistent}, {"x", msg::NothingToDo}};
  for (const Case& c : refused) {
    WriteBytes(path, c.text);
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    ASSERT_EQ(log.messages.size(), 1u) << c.text;
    EXPECT_EQ(log.messages[0], Message(c.code));
    EXPECT_EQ(CellsOf(*w.w), before);
  }
  {
    FileAnswer answer(Home() + "missing.txt");
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CannotOpen)});
  }
  WriteBytes(path, "height\tweight\r\n172\t68\r\n\r\n180 75.5\r\n");
  {
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    EXPECT_TRUE(log.messages.empty());
  }
  EXPECT_EQ(w->Table().Rows(), 2);
  EXPECT_EQ(w->Table().Cols(), 2);
  EXPECT_EQ(w->Table().At(1, 1), 75.5L);
  EXPECT_EQ(w->Table().Record(1).heading, "weight");

  // Paste: too short, no number, then a good text; each refusal keeps it.
  const std::vector<Real> typed = CellsOf(*w.w);
  for (const Case& c : {Case{"1", msg::CouldNotFind}, Case{"abc def", msg::Inconsistent}}) {
    ui::SetClipboardText(c.text);
    MessageLog log;
    w->DispatchCommand(kCmMatPaste);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(c.code)});
    EXPECT_EQ(CellsOf(*w.w), typed);
  }
  ui::SetClipboardText("1 2 3\n4 5\n");
  ASSERT_TRUE(w->ExecuteMenuCommand(kCmMatPaste));
  EXPECT_EQ(CellsOf(*w.w), (std::vector<Real>{1, 2, 3, 4, 5, 0}));
  w->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(CellsOf(*w.w), typed);
}

// Text as other programs save it: UTF-16 with its byte-order mark is read
// as its characters; a NUL byte with text after it, which would cut the
// text short, is refused in a file and on the clipboard, and so is a file
// larger than a read may be, before it is read. A refusal keeps the table.
TEST(MatWin, TextInputReadsUtf16AndRefusesNulAndOversizedText) {
  Win w;
  w.Count();
  std::string table = "x\ty\tz\r\n";
  for (int r = 1; r <= 200; ++r)
    table +=
        std::to_string(r) + "\t" + std::to_string(2 * r) + ".5\t-" + std::to_string(r) + "\r\n";
  const std::string path = Home() + "unicode.txt";
  // UTF-16 in both orders, and a text window's file, which ends with a NUL.
  for (const int form : {0, 1, 2}) {
    const bool little = form == 0;
    WriteBytes(path, form < 2 ? Utf16Bytes(table, little) : table + std::string(1, '\0'));
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    EXPECT_TRUE(log.messages.empty()) << form;
    ASSERT_EQ(w->Table().Rows(), 200) << form;
    ASSERT_EQ(w->Table().Cols(), 3) << form;
    EXPECT_EQ(w->Table().At(199, 1), 400.5L);
    EXPECT_EQ(w->Table().At(199, 2), -200);
    EXPECT_EQ(w->Table().Record(2).heading, "z");
  }
  const std::vector<Real> before = CellsOf(*w.w);
  std::string nul = table;
  nul[100] = '\0';
  std::string big;  // a sparse file one byte beyond the limit
  for (const std::string& text : {nul, Utf16Bytes(nul, true), big}) {
    WriteBytes(path, text);
    if (text.empty()) std::filesystem::resize_file(path, kMaxMatrixFileBytes + 1);
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    EXPECT_EQ(log.messages, std::vector<std::string>{
                                Message(text.empty() ? msg::TooLarge : msg::CannotUnderstand)});
    EXPECT_EQ(CellsOf(*w.w), before);
  }
  std::filesystem::remove(path);
  ui::SetClipboardText(std::string("1 2\r\n3\0 4\r\n", 11));
  MessageLog log;
  w->DispatchCommand(kCmMatPaste);
  EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::CannotUnderstand)});
  EXPECT_EQ(CellsOf(*w.w), before);
}

// Beyond a million cells, up to what a read may hold: 7.5 million numbers
// of a file are one table.
TEST(MatWin, TextInputReadsMillionsOfCells) {
  Win w(true);
  std::string text = "a b c\n";
  text.reserve(2500000 * 6 + 6);
  for (int r = 0; r < 2500000; ++r) text += "1 2 3\n";
  text.replace(text.size() - 6, 6, "4 5 6\n");
  const std::string path = Home() + "many.txt";
  WriteBytes(path, text);
  text = std::string();
  FileAnswer answer(path);
  MessageLog log;
  w->DispatchCommand(kCmMatTextInput);
  EXPECT_TRUE(log.messages.empty());
  ASSERT_EQ(w->Table().Rows(), 2500000);
  ASSERT_EQ(w->Table().Cols(), 3);
  EXPECT_EQ(w->Table().At(2499999, 2), 6);
  std::filesystem::remove(path);
}

// One line of numbers is a table of as many columns, each with its record:
// a line one number past what a table may cost (508,400 columns on one
// row) is refused with "too large" as it is read, and the old table kept.
TEST(MatWin, ALineOfTooManyColumnsIsRefusedAndTheTableKept) {
  Win w(true);
  const std::vector<Real> before = CellsOf(*w.w);
  const int cols = w->Table().Cols();
  std::string line;
  for (int c = 0; c < 508401; ++c) line += "1 ";
  const std::string path = Home() + "oneline.txt";
  WriteBytes(path, line);
  {
    FileAnswer answer(path);
    MessageLog log;
    w->DispatchCommand(kCmMatTextInput);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::TooLarge)});
  }
  ui::SetClipboardText(line);
  {
    MessageLog log;
    w->DispatchCommand(kCmMatPaste);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::TooLarge)});
  }
  EXPECT_EQ(w->Table().Cols(), cols);
  EXPECT_EQ(CellsOf(*w.w), before);
  std::filesystem::remove(path);
}

// Text input and paste are bound by the memory a matrix file may take, not
// by the dimension commands' million cells; such a table saves and opens.
TEST(MatWin, PastedTablesMayPassAMillionCellsUpToWhatAFileHolds) {
  Win w;
  std::string wide;
  for (int c = 1; c <= 1000; ++c) wide += std::to_string(c) + " ";
  wide += "\n";
  std::string text = wide;
  for (int r = 1; r < 1100; ++r) text += "7\n";
  ui::SetClipboardText(text);
  {
    MessageLog log;
    w->DispatchCommand(kCmMatPaste);
    EXPECT_TRUE(log.messages.empty());
  }
  ASSERT_EQ(w->Table().Rows(), 1100);
  ASSERT_EQ(w->Table().Cols(), 1000);
  EXPECT_EQ(w->Table().At(0, 999), 1000);
  EXPECT_EQ(w->Table().At(1099, 0), 7);
  EXPECT_EQ(w->Table().At(1099, 1), 0);

  // 17000 x 1000 cells: more than a read may hold.
  for (int r = 1100; r < 17000; ++r) text += "7\n";
  ui::SetClipboardText(text);
  {
    MessageLog log;
    w->DispatchCommand(kCmMatPaste);
    EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::TooLarge)});
  }
  EXPECT_EQ(w->Table().Rows(), 1100);

  const std::string path = Home() + "wide.fma";
  w->SetFileName(path);
  w->named = true;
  {
    MessageLog log;
    w->DispatchCommand(kCmSave);
    EXPECT_TRUE(log.messages.empty());
  }
  Win back;
  back->SetFileName(path);
  ASSERT_LE(back->LoadFile(), 0);
  EXPECT_EQ(back->Table().Rows(), 1100);
  EXPECT_EQ(back->Table().At(0, 999), 1000);
}

TEST(MatWin, TextOutputGoesToTheDataTextWindowWhichSurvivesItsCloseBox) {
  Win w;
  w.Count();
  w->DispatchCommand(kCmMatTextOutput);
  TPreTextWin* out = w->DataWindow();
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->IsVisible());
  const std::string text = out->ReadControlText();
  EXPECT_NE(text.find("data"), std::string::npos);
  EXPECT_NE(text.find("12.0000"), std::string::npos);
  EXPECT_EQ(out->GetCaption().substr(0, 6), "matrix");
  EXPECT_TRUE(ShowsFixedPitch(*out));
  ui::SimulateCloseBox(out);
  ui::ProcessPendingEvents();
  EXPECT_EQ(w->DataWindow(), out);
  EXPECT_FALSE(out->IsVisible());
  w->DispatchCommand(kCmMatTextOutput);
  EXPECT_TRUE(out->IsVisible());
}

// The matrix file, a TeX table and the text window's Save As never replace
// a device or a pipe, named or linked: the save says it failed and the node
// stays as it was.
TEST(MatWin, NoSaveReplacesADeviceOrAPipe) {
  Win w(false, 2, 2);
  w.Count();
  w->DispatchCommand(kCmMatTextOutput);
  TPreTextWin* text = w->DataWindow();
  ASSERT_NE(text, nullptr);
  const std::string path = Home() + "node.fma";
  const struct {
    const char* name;
    std::function<void()> save;
  } writers[] = {
      {"matrix file",
       [&] {
         w->SetFileName(path);
         w->named = true;
         w->modified = true;
         w->DispatchCommand(kCmSave);
       }},
      {"TeX table", [&] { w->DispatchCommand(kCmMatLaTeXTable); }},
      {"text window", [&] { text->DispatchCommand(kCmSaveAs); }},
  };
  for (const auto& writer : writers) {
    for (const SpecialFile& kind : SpecialFiles()) {
      ASSERT_TRUE(MakeSpecialFile(kind, path)) << kind.name;
      FileAnswer answer(path);
      Dialogs d({Dialogs::Answer{}});
      writer.save();
      EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::CannotSave)})
          << writer.name << ", " << kind.name;
      EXPECT_TRUE(SpecialFileIntact(kind, path)) << writer.name << ", " << kind.name;
      RemoveSpecialFile(kind, path);
    }
  }
  EXPECT_TRUE(w->modified);
}

// Edit > Format sets the decimal places and keeps the field width the user
// left in the dialog, so the headings are not cut down to the numbers.
TEST(MatWin, FormatKeepsTheFieldWidthTheDialogShows) {
  struct Case {
    const char* decimals;
    const char* width;
    const char* scientific;
    int wantDecimals, wantWidth;
  };
  const Case cases[] = {
      {"2", "10", "0", 2, 10},  // the width as shown: kept
      {"2", "12", "0", 2, 12},  // a wider one typed
      {"8", "10", "0", 8, 10},  // just room for the places
      {"2", "10", "1", 2, 11},  // exponents need their room
  };
  for (const Case& c : cases) {
    Win w;
    w.Count();
    w->Table().EditHeading(0, "height");
    w->Table().EditHeading(1, "weight");
    ASSERT_EQ(w->numberFormat.width, 10);
    {
      Dialogs d({{{{211, c.decimals}, {212, c.width}, {271, c.scientific}}}});
      w->DispatchCommand(kCmDecimalPlaces);
      EXPECT_TRUE(d.messages.empty()) << c.decimals << " " << c.width;
    }
    EXPECT_EQ(w->numberFormat.decimals, c.wantDecimals) << c.decimals << " " << c.width;
    EXPECT_EQ(w->numberFormat.width, c.wantWidth) << c.decimals << " " << c.width;
    w->DispatchCommand(kCmMatTextOutput);
    const std::string text = w->DataWindow()->ReadControlText();
    EXPECT_NE(text.find("height"), std::string::npos) << text;
    EXPECT_NE(text.find("weight"), std::string::npos) << text;
  }
  // A width without room for the places is refused and changes nothing.
  Win w;
  {
    Dialogs d({{{{211, "9"}, {212, "10"}}}});
    w->DispatchCommand(kCmDecimalPlaces);
    EXPECT_EQ(d.messages.size(), 1u);
  }
  EXPECT_EQ(w->numberFormat.width, 10);
  EXPECT_EQ(w->numberFormat.decimals, 4);
}

TEST(MatWin, TeXOutputWritesTheChosenLayoutOrReportsTheFailure) {
  Win w(false, 2, 2);
  w.Count();
  const std::string path = Home() + "table.tex";
  {
    // LaTeX table, right alignment.
    FileAnswer answer(path);
    Dialogs d({{{{263, "1"}}}});
    w->DispatchCommand(kCmMatLaTeXTable);
    ASSERT_EQ(d.templates.size(), 2u);  // the options, then "TeX file saved"
    EXPECT_EQ(d.templates[0], "TEXTABLE");
    const std::string tex = ReadBytes(path);
    EXPECT_EQ(tex.substr(0, 25), "\\[\r\n\\begin{tabular}{rr}\r\n");
  }
  {
    // A TeX matrix in brackets.
    FileAnswer answer(path);
    // The file exists now: Yes to overwrite it, then the options.
    Dialogs d({Dialogs::Answer{{}, 88}, {{{252, "1"}, {262, "1"}}}});
    w->DispatchCommand(kCmMatTeXMatrix);
    ASSERT_GE(d.templates.size(), 2u);
    EXPECT_EQ(d.templates[0], "YNCMBOX");
    EXPECT_EQ(d.templates[1], "TEXMAT");
    EXPECT_EQ(ReadBytes(path).substr(0, 15), "\\left[\\matrix{\r");
  }
  {
    FileAnswer answer(Home() + "no/such/folder/t.tex");
    Dialogs d({Dialogs::Answer{}});
    w->DispatchCommand(kCmMatTeXTable);
    EXPECT_EQ(d.messages, std::vector<std::string>{Message(msg::CannotSave)});
  }
}

TEST(MatWin, LastColumnBesideADerivedOneGoesAfterTheQuestionAndComesBackWithUndo) {
  Win w(true, 3, 3);
  w.Count();
  ASSERT_EQ(w->Table().SetFormula(1, "I*10"), 0);
  w->RecalcAll();
  ASSERT_TRUE(w->Table().OnlyLastColumnRemovable());
  const std::vector<Real> before = CellsOf(*w.w);
  {
    Dialogs no({Dialogs::Answer{{}, 89}});  // "no"
    w->DispatchCommand(kCmMatRemoveColumns);
    EXPECT_EQ(no.templates, std::vector<std::string>{"YNMBOX"});
    EXPECT_EQ(w->Table().Cols(), 3);
  }
  Dialogs yes({Dialogs::Answer{{}, 88}});
  w->DispatchCommand(kCmMatRemoveColumns);
  EXPECT_EQ(w->Table().Cols(), 2);
  w->DispatchCommand(kCmMatUndo);
  EXPECT_EQ(w->Table().Cols(), 3);
  EXPECT_EQ(CellsOf(*w.w), before);
  EXPECT_EQ(w->Table().At(2, 1), 30);
}

namespace {

// Keeps the texts an export writer receives.
class TextSink : public ExportSink {
 public:
  void SvgText(ui::Point p, std::string_view text, ColorRef, int, int, int,
               const ColorRef*) override {
    svg.emplace_back(p, std::string(text));
  }
  void EpsText(ui::Point p, std::string_view text, ColorRef, int, int, int,
               const ColorRef*) override {
    eps.emplace_back(p, std::string(text));
  }
  std::vector<std::pair<ui::Point, std::string>> svg, eps;
};

}  // namespace

TEST(MatWin, EpsAndSvgPagesDrawTheGridThroughTheExportPrimitives) {
  Win w(false, 2, 2);
  w.Count();
  w->Table().Record(1).heading = "weight";
  TextSink sink;
  ui::Bitmap bitmap(640, 420);
  ui::BitmapDC dc(bitmap);
  w->exportSink = &sink;
  w->epsExport = true;
  EXPECT_TRUE(w->DrawEpsPage(dc, 0));
  w->epsExport = false;
  w->svgExport = true;
  EXPECT_TRUE(w->DrawSvgPage(dc, 0));
  w->svgExport = false;
  w->exportSink = nullptr;
  ASSERT_EQ(sink.eps, sink.svg);
  // Headings, column numbers, four cells and two row numbers, each once.
  std::vector<std::string> texts;
  for (const auto& [p, text] : sink.eps) texts.push_back(text);
  for (const char* t : {"data", "weight", "1", "2", " 1", " 2"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), t), 1) << t;
  for (const char* t : {"1.0000", "2.0000", "3.0000", "4.0000"})
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& s) { return s.find(t) != std::string::npos; }),
              1)
        << t;
  // Nothing else: the scroll bars and counts are not part of a 2 x 2 table.
  EXPECT_EQ(sink.eps.size(), 10u);
}

// The texts the grid draws, through the EPS primitives.
std::vector<std::string> DrawnTexts(TMatWin& w) {
  TextSink sink;
  ui::Bitmap bitmap(640, 420);
  ui::BitmapDC dc(bitmap);
  w.exportSink = &sink;
  w.epsExport = true;
  w.DrawEpsPage(dc, 0);
  w.epsExport = false;
  w.exportSink = nullptr;
  std::vector<std::string> texts;
  for (auto& [p, text] : sink.eps) {
    TrimLeadingBlanks(text);
    texts.push_back(text);
  }
  return texts;
}

// The screen picture of the grid.
ui::Bitmap Screen(TMatWin& w) {
  const ui::Rect client = w.GetClientRect();
  ui::Bitmap bitmap(client.Width(), client.Height());
  ui::BitmapDC dc(bitmap);
  dc.FillRect(client, ui::Brush::SolidOf(ui::kWhite));
  w.DrawPicture(dc);
  return bitmap;
}

// Pixels of a and b that differ in x < right, y in [top, bottom).
int Differences(const ui::Bitmap& a, const ui::Bitmap& b, int right, int top, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < right; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  return n;
}

// 10^10 has eleven digits before the point: in the one-variable table's
// field of 10 with 4 decimals it shows whole without its decimals, inside
// its cell (which has room for eleven digits), its negative in the exponent
// form, and its editor holds every digit.
TEST(MatWin, ANumberWiderThanItsFieldShowsAsItselfInsideItsCell) {
  Win w(false, 3, 4);
  ASSERT_EQ(w->numberFormat.width, 10);
  ASSERT_EQ(w->numberFormat.decimals, 4);
  w->Table().Assign(3, 4, std::vector<Real>(12, 0), {});
  w->Table().SetDefaultHeadings();
  w->DataChanged(true, true);
  const ui::Bitmap zeros = Screen(*w.w);
  {
    Dialogs typed({{{{211, "10^10"}}}});
    w->EvLButtonDown(0, CellPoint(*w.w, 0, 1));
  }
  ASSERT_EQ(w->Table().At(0, 1), 1e10L);
  const GridGeometry g = w->Grid();
  const int rowTop = g.origin.y;
  const int rowBottom = g.origin.y + g.cellHeight;
  // Nothing of it reaches its left-hand neighbour nor the row numbers.
  EXPECT_EQ(Differences(zeros, Screen(*w.w), g.origin.x + g.cellWidth, rowTop, rowBottom), 0);
  const auto drawn = DrawnTexts(*w.w);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "10000000000"), 1);

  // In the first column, against the row numbers; then as its negative,
  // in scientific notation with "*10^" in a field as narrow as it goes.
  w->Table().At(0, 0) = -1e10L;
  w->DataChanged(true, false);
  EXPECT_EQ(Differences(zeros, Screen(*w.w), g.origin.x, rowTop, rowBottom), 0);
  // How many of its digits fit depends on the face's widths of the sign,
  // the point and the exponent's letters.
  const auto exponentForm = [](const std::vector<std::string>& texts, const char* power) {
    return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
      return t.rfind("-1.0", 0) == 0 && t.size() > std::strlen(power) &&
             t.compare(t.size() - std::strlen(power), std::string::npos, power) == 0;
    });
  };
  auto texts = DrawnTexts(*w.w);
  EXPECT_EQ(exponentForm(texts, "E+10"), 1);
  w->numberFormat.scientific = true;
  w->numberFormat.timesTen = true;
  w->numberFormat.width = 13;
  w->Table().At(0, 0) = -1e100L;
  w->DataChanged(true, true);
  texts = DrawnTexts(*w.w);
  EXPECT_EQ(exponentForm(texts, "*10^+100"), 1);
  EXPECT_EQ(Differences(zeros, Screen(*w.w), g.origin.x, rowTop, rowBottom), 0);
  w->numberFormat.scientific = w->numberFormat.timesTen = false;
  w->numberFormat.width = 10;
  w->DataChanged(true, true);

  // The editor shows the value whole, and OK on it keeps it without a
  // message, also for numbers beyond what the language reads (from a file):
  // 10^60's digits are more than it takes as one number, 10^300's more than
  // the editor holds.
  const struct {
    Real v;
    const char* shown;
  } edits[] = {{1e10L, "10000000000.0000"},
               {1e20L, "100000000000000000000.0000"},
               {-1.5e60L, "-1.5*10^60"},
               {1e300L, "1*10^300"}};
  for (const auto& e : edits) {
    w->Table().At(0, 1) = e.v;
    std::string shown;
    bool whole = false;
    ui::Dialog::SetModalHook([&](ui::Dialog& d) {
      shown = d.GetItemText(211);
      whole = d.GetItem(211)->ShowsWholeText();
      d.ClickButton(1);
    });
    MessageLog log;
    w->EvLButtonDown(0, CellPoint(*w.w, 0, 1));
    ui::Dialog::SetModalHook({});
    EXPECT_EQ(shown, e.shown);
    // The editor line grows over the cells to its left to show it all.
    EXPECT_TRUE(whole) << shown;
    EXPECT_EQ(w->Table().At(0, 1), e.v) << shown;
    EXPECT_TRUE(log.messages.empty()) << shown;
  }
}

namespace {

// Misc > Font, answered with the given size.
void ChooseGridFont(TMatWin& w, int points) {
  const int dpiY = ui::GetScreenMetrics().dpiY;
  ui::SetFontDialogHook([&](ui::FontChoice& io) {
    io.pointSizeTenths = points * 10;
    io.font.height = FontHeightForPoints(points, dpiY);
    return true;
  });
  w.DispatchCommand(kCmFontFirst);
  ui::SetFontDialogHook({});
}

}  // namespace

// A whole number shows whole wherever its cell has room for its digits,
// though they are more than the field's width counts: a simulation's count
// of eight digits in its statistics window's field of 7 (a cell of nine
// digits, one kept free beside its neighbour), eleven digits in the
// one-variable table's field of 10; decimals give way before the exponent
// form. The same texts at a small and a large font, each inside its cell.
TEST(MatWin, AWholeNumberShowsWholeWhereItsCellHoldsIt) {
  struct Row {
    int width, decimals;
    bool whole;
    Real v;
    const char* shown;
  } rows[] = {
      {7, 2, true, 11000000, "11000000"},   {7, 2, true, 16667015, "16667015"},
      {7, 2, false, -1234567, "-1234567"},  {10, 4, false, 12345678901.0L, "12345678901"},
      {10, 4, false, 1e10L, "10000000000"}, {10, 4, false, 123456789.375L, "123456789.4"},
  };
  Win w(false, 3, 4);
  int smallCell = 0;
  for (const int points : {8, 20}) {
    ChooseGridFont(*w.w, points);
    for (const Row& row : rows) {
      SCOPED_TRACE(std::to_string(points) + " points, " + row.shown);
      w->numberFormat.width = row.width;
      w->numberFormat.decimals = row.decimals;
      w->wholeNumbers = row.whole;
      w->Table().Assign(3, 4, std::vector<Real>(12, 0), {});
      w->Table().SetDefaultHeadings();
      w->DataChanged(true, true);
      Settle(w.w);
      const ui::Bitmap zeros = Screen(*w.w);
      w->Table().At(0, 1) = row.v;
      w->DataChanged(false, false);
      const auto drawn = DrawnTexts(*w.w);
      EXPECT_EQ(std::count(drawn.begin(), drawn.end(), row.shown), 1);
      // Nothing of it reaches its left-hand neighbour nor the row numbers.
      const GridGeometry g = w->Grid();
      EXPECT_EQ(Differences(zeros, Screen(*w.w), g.origin.x + g.cellWidth, g.origin.y,
                            g.origin.y + g.cellHeight),
                0);
      if (points == 8 && row.width == 7) smallCell = g.cellWidth;
      if (points == 20 && row.width == 7) {
        EXPECT_GT(g.cellWidth, smallCell * 2);
      }
    }
  }
}

// Wherever the cell lies, its editor shows the whole text: over the cells to
// its left, and where the screen's left edge stops it, further right.
TEST(MatWin, TheEditorOfAWideValueShowsItWholeAtTheScreensLeftEdge) {
  Win w(false, 3, 4);
  w->Table().Assign(3, 4, std::vector<Real>(12, 1e10L), {});
  w->Table().SetDefaultHeadings();
  w->DataChanged(true, true);
  const GridGeometry g = w->Grid();
  for (const int windowX : {0, 400}) {
    w->MoveWindow(windowX, 0, 640, 420);
    Settle(w.w);
    for (const int column : {0, 1}) {
      const ui::Point cellRight =
          w->ClientToScreen({g.origin.x + (column + 1) * g.cellWidth, g.origin.y});
      std::string shown;
      bool whole = false;
      ui::Rect editor;
      ui::Dialog::SetModalHook([&](ui::Dialog& d) {
        shown = d.GetItemText(211);
        whole = d.GetItem(211)->ShowsWholeText();
        editor = d.GetWindowRect();
        d.ClickButton(2);
      });
      w->EvLButtonDown(0, CellPoint(*w.w, 0, column));
      ui::Dialog::SetModalHook({});
      const std::string where = std::to_string(windowX) + "," + std::to_string(column);
      EXPECT_EQ(shown, "10000000000.0000") << where;
      EXPECT_TRUE(whole) << where;
      EXPECT_GE(editor.left, 0) << where;
      // Its right edge on the cell's where there is room to its left, else
      // beyond it.
      if (cellRight.x >= editor.Width())
        EXPECT_EQ(editor.right, cellRight.x) << where;
      else
        EXPECT_EQ(editor.left, 0) << where;
      EXPECT_GE(editor.right, cellRight.x) << where;
    }
  }
}

// The editor stands on the cell's top, where the cell's text is drawn, and
// is at least the cell's height: at a large font it used to be centred on
// the taller cell, and the top of the old value showed above it.
TEST(MatWin, TheEditorCoversTheCellsTextAtEveryFontSize) {
  Win w(false, 3, 2);
  w.Count();
  for (const int points : {8, 10, 14, 20, 28, 40}) {
    ChooseGridFont(*w.w, points);
    Settle(w.w);
    const GridGeometry g = w->Grid();
    const ui::Point cellTop = w->ClientToScreen({g.origin.x, g.origin.y});
    ui::Rect editor, line;
    ui::Dialog::SetModalHook([&](ui::Dialog& d) {
      editor = d.GetWindowRect();
      line = d.GetItem(211)->GetRect();
      d.ClickButton(2);
    });
    w->EvLButtonDown(0, CellPoint(*w.w, 0, 0));
    ui::Dialog::SetModalHook({});
    SCOPED_TRACE(std::to_string(points) + " points, cell height " + std::to_string(g.cellHeight));
    EXPECT_EQ(editor.top, cellTop.y);
    EXPECT_GE(editor.Height(), g.cellHeight);
    EXPECT_GE(line.Height(), g.cellHeight);
  }
}

TEST(MatWin, EpsAndSvgFilesNameTheDataTable) {
  Win w(false, 2, 2);
  const struct {
    int command;
    const char* ext;
    const char* mark;
  } formats[] = {{kCmExportEps, ".eps", "%%Creator: (Morvanta matrix)"},
                 {kCmExportSvg, ".svg", "<title>Morvanta matrix</title>"}};
  for (const auto& f : formats) {
    const std::string path = Home() + "table" + f.ext;
    FileAnswer answer(path);
    Dialogs ok({{}, {}, {}});
    w->DispatchCommand(f.command);
    EXPECT_NE(ReadBytes(path).find(f.mark), std::string::npos) << f.ext;
  }
}

TEST(MatWin, StartupFileOpensInSetupOrIsRefusedWithItsMessage) {
  for (const bool good : {true, false}) {
    auto* w = new TMatWin(nullptr, "noname1.fma", false, 0, 0, 0, 1);
    w->readFlag = false;
    w->writeFlag = false;
    w->startupFile = FixturePath(good ? "one_v11.fma" : "multi_v11.fma");
    const int rowsBefore = w->Table().Rows();
    MessageLog log;
    w->Create();
    EXPECT_EQ(w->startupLoaded, good);
    if (good) {
      EXPECT_TRUE(log.messages.empty());
      EXPECT_EQ(w->FileName(), w->startupFile);
    } else {
      EXPECT_EQ(log.messages, std::vector<std::string>{Message(msg::Inconsistent)});
      EXPECT_EQ(w->Table().Rows(), rowsBefore);
      EXPECT_EQ(w->FileName(), "noname1.fma");
    }
    w->Destroy();
    delete w;
  }
}

// The user at the stop key: presses Q once the prompt has shown, and notes
// what the caption said meanwhile.
class StopKeyWin : public TMatWin {
 public:
  StopKeyWin() : TMatWin(nullptr, "noname1.fma", false, 0, 0, 0, 1) {
    readFlag = false;
    writeFlag = false;
  }
  bool StopRecalc(int polls) override {
    ++polls_;
    if (IsVisible() && GetCaption() == ui::LoadString(601)) {
      prompted = true;
      if (!pressed) ui::SimulateKeyPress(this, 'Q');
      pressed = true;
    }
    // Were the key lost, the test fails instead of running for days.
    if (polls_ > 20000) return true;
    return TMatWin::StopRecalc(polls);
  }
  bool prompted = false;
  bool pressed = false;

 private:
  int polls_ = 0;
};

// A well-formed file whose formula takes 10^8 steps a row opens at once:
// the hidden window reading it leaves that column for when it shows; then
// the recompute puts "press Q to quit" in the caption, and Q leaves the
// column undefined with the table open and the quick column computed.
TEST(MatWin, ALongFormulaStopsOnQWithTheTableOpen) {
  auto* w = new StopKeyWin;
  w->startupFile = FixturePath("one_long_loop.fma");
  MessageLog log;
  w->Create();
  ASSERT_TRUE(w->startupLoaded);
  EXPECT_FALSE(w->prompted);  // nothing to press while hidden
  w->Show();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w->prompted);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_NE(w->GetCaption(), ui::LoadString(601));  // the prompt is gone
  const DataMatrix& t = w->Table();
  ASSERT_EQ(t.Rows(), 3);
  ASSERT_EQ(t.Cols(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(t.At(r, 0), r + 1) << r;
    EXPECT_TRUE(std::isnan(t.At(r, 1))) << r;
    EXPECT_EQ(t.At(r, 2), 2 * (r + 1)) << r;
  }
  EXPECT_TRUE(log.messages.empty());
  // Opened again in the shown window: the read itself asks for the key.
  w->pressed = w->prompted = false;
  ASSERT_EQ(w->LoadFile(), 0);
  EXPECT_TRUE(w->prompted);
  EXPECT_NE(w->GetCaption(), ui::LoadString(601));
  EXPECT_TRUE(std::isnan(w->Table().At(0, 1)));
  EXPECT_EQ(w->Table().At(2, 2), 6);
  ui::ProcessPendingEvents();
  w->Destroy();
  delete w;
}

TEST(MatWin, PrintedGridLiesInThePrintedArea) {
  Win w(false, 30, 12);
  ui::Bitmap paper(900, 700);
  ui::BitmapDC dc(paper);
  dc.FillRect(ui::Rect{0, 0, 900, 700}, ui::Brush::SolidOf(ui::kWhite));
  w->printing = true;
  w->drawOriginX = 120;
  w->drawOriginY = 90;
  w->drawWidth = 500;
  w->drawHeight = 400;
  EXPECT_TRUE(w->PrintPicture(dc));
  w->printing = false;
  w->RestoreLayout();
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 900; ++x) {
      if (ui::PlainColor(paper.GetPixel(x, y)) == ui::PlainColor(ui::kWhite)) continue;
      const bool in = x >= 120 && x < 620 && y >= 90 && y < 490;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 1000);
  EXPECT_EQ(outside, 0);
}

}  // namespace matwin_test
