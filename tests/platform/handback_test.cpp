// Input held back while a computation runs, handed back once it returns:
// one piece at a time, each to its end, never inside a key poll.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/line_editor.h"
#include "core/filenames.h"
#include "platform/app.h"
#include "platform/box_watch.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/win_qt.h"
#include "platform/window.h"
#include "platform/window_impl.h"

namespace {

constexpr int kF2 = ui::kVkF1 + 1;

using Log = std::vector<std::string>;

// What reaches the windows, and whether it reached them inside a key poll.
void Note(Log& log, const std::string& what) {
  log.push_back(ui::InKeyPoll() ? "IN A POLL: " + what : what);
}

// A window with the main menu and its shortcuts: Window > 1-var data (F1)
// opens an input dialog, Window > Multi-var data (F2) runs a computation
// that polls keys, Window > Use defaults only notes itself; a click opens
// a cell editor.
class HandWin : public ui::Window {
 public:
  HandWin(Log& log, std::string name) : Window(nullptr, "test"), log_(log), name_(std::move(name)) {
    SetAutoDelete(false);
  }
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<HandWin> map(&ui::Window::Map(), {
                                                                     {402, &HandWin::CmDialog},
                                                                     {403, &HandWin::CmRun},
                                                                     {49, &HandWin::CmUse},
                                                                     {447, &HandWin::CmFile},
                                                                 });
    return map;
  }
  bool Open() {
    if (!Create() || !SetMenu("STATMENU") || !LoadAccelerators("STATMENU")) return false;
    Show();
    return true;
  }
  void CmDialog() {
    Note(log_, name_ + " dialog");
    std::string text;
    LineEditor(this, text).Execute();
    Note(log_, name_ + " dialog " + text);
  }
  // Polls until Q or a shortcut stops it, or a few hundred polls; the
  // first run posts, before its first poll, what the user types meanwhile.
  void CmRun() {
    Note(log_, name_ + " run");
    if (during) std::exchange(during, nullptr)();
    ui::PolledKey key;
    for (int polls = 0; polls < 300; ++polls)
      if (PeekKey(key) && (key.ch == 'q' || key.accelerator)) break;
    Note(log_, name_ + " run end");
    if (after) std::exchange(after, nullptr)();
    if (ownBox) {
      std::string text = "box";
      LineEditor(this, text).Execute();
      Note(log_, name_ + " " + text);
    }
  }
  void CmUse() { Note(log_, name_ + " use"); }
  // The system's Open dialog on the folder `folder`.
  void CmFile() {
    ui::FileDialogData data;
    data.initialDir = folder;
    data.filter = "All files (*.*)|*.*";
    const bool chosen = ui::GetOpenFileName(this, data);
    Note(log_, name_ + " open " + (chosen ? FileNamePart(data.fileName, false) : "none"));
  }
  std::string folder;
  void EvLButtonDown(unsigned, ui::Point) override {
    std::string text;
    LineEditor(this, text).Execute();
    Note(log_, name_ + " cell " + text);
  }
  void EvKeyDown(int vk, unsigned) override { Note(log_, name_ + " key " + std::to_string(vk)); }
  void EvControlNotify(int id, int) override {
    if (edit && id == edit->Id()) return;  // the text field's changes: its text says them
    Note(log_, name_ + " notify " + std::to_string(id));
  }
  // With ask, the close box asks "save changes?" first: yes opens a Save As
  // field, cancel keeps the window.
  void EvClose() override {
    Note(log_, name_ + " close");
    if (ask) {
      const int id =
          ui::MessageBox(this, "save changes to noname1?", "careful", ui::kMbYesNoCancel);
      Note(log_, name_ + (id == ui::kIdYes ? " yes" : id == ui::kIdNo ? " no" : " cancel"));
      if (id != ui::kIdYes && id != ui::kIdNo) return;
      if (id == ui::kIdYes) {
        std::string name;
        LineEditor(this, name).Execute();
        Note(log_, name_ + " save as " + name);
      }
    }
    Window::EvClose();
  }

  std::function<void()> during;
  std::function<void()> after;  // what the user types as the run returns
  bool ownBox = false;
  bool ask = false;
  ui::Control* edit = nullptr;  // a text field, when a row makes one
  // Makes the text field and gives it the keyboard.
  void MakeEdit() {
    ui::ControlTemplate t;
    t.kind = ui::ControlKind::kRichEdit;
    t.id = 30;
    t.cx = 300;
    t.cy = 120;
    edit = CreateControl(t);
    if (edit) edit->SetFocus();
  }

 private:
  Log& log_;
  std::string name_;
};

void PostMouse(ui::Window* w, QEvent::Type type) {
  QCoreApplication::postEvent(w->Host()->GetCanvas(),
                              new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                              Qt::LeftButton, Qt::NoModifier));
}

void Type(ui::Window* w, const std::vector<int>& vks) {
  for (int vk : vks) ui::SimulateKeyPress(w, vk);
}

void Alt(ui::Window* w, int vk) {
  ui::SimulateKeyPress(w, vk, false, false, true);
}

// Text typed into a text field.
void TypeInto(ui::Control* edit, const std::string& text) {
  for (char c : text)
    QCoreApplication::postEvent(
        edit->Widget(),
        new QKeyEvent(QEvent::KeyPress, c == ' ' ? Qt::Key_Space : Qt::Key_A + (c - 'a'),
                      Qt::NoModifier, QString(QChar(c))));
}

// A click on a text field at (x, y), the user's clock at ms: the window
// system sends a double click after a second press within the double-click
// time, as it did when the user made them.
void ClickInto(ui::Control* edit, QPointF at, ulong ms, bool dbl = false) {
  QWidget* view = static_cast<QAbstractScrollArea*>(edit->Widget())->viewport();
  const auto post = [&](QEvent::Type type, ulong when, Qt::MouseButtons held) {
    auto* e =
        new QMouseEvent(type, at, view->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    e->setTimestamp(when);
    QCoreApplication::postEvent(view, e);
  };
  post(QEvent::MouseButtonPress, ms, Qt::LeftButton);
  if (dbl) post(QEvent::MouseButtonDblClick, ms, Qt::LeftButton);
  post(QEvent::MouseButtonRelease, ms + 10, Qt::NoButton);
}

struct Row {
  const char* what;
  // Posts what the user types and clicks while a's first run computes.
  std::function<void(HandWin& a, HandWin& b)> during;
  Log expected;
  bool ownBox = false;  // a's run ends with a box of its own
  bool ask = false;     // b's close box asks "save changes?"
  bool bCloses = false;
  // The box that stays up, with nothing typed left to answer it, until the
  // user answers it with this button, and what has reached the windows by
  // then.
  int userAnswer = 0;
  Log beforeUser = {};
  bool edit = false;  // b has a text field, whose text the log ends with
  // Posts what the user types live as a's run returns.
  std::function<void(HandWin& b)> after = {};
  // Run again with the machine stalling the program (its rule depends on
  // when things happen).
  bool stalled = false;
};

// The program stalled by a loaded machine after each click handed back
// and each answer, for that many milliseconds: the rows come out the same.
class HandBack : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ui::SetStallForTests(GetParam()); }
  void TearDown() override { ui::SetStallForTests(0); }
};

INSTANTIATE_TEST_SUITE_P(Stalls, HandBack, ::testing::Values(0, 300, 1300, 3000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stalled" + std::to_string(info.param) + "ms";
                         });

// Each row: F2 in window a starts a run; while it runs the user types and
// clicks as the row says; once everything handed back has run, the log
// says what reached each window, in order, and none of it inside a poll.
TEST_P(HandBack, OnePieceAtATimeEachToItsEndNeverInsideARun) {
  const int kReturn = ui::kVkReturn;
  const Row rows[] = {
      {.what = "a menu command handed back, then a run: the command runs first, not in the run",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::SimulateKeyPress(&b, 'W', false, false, true);
             Type(&b, {'U'});
             Type(&a, {kF2});
           },
       .expected = {"a run", "a run end", "b use", "a run", "a run end"}},
      {.what = "a command opens a dialog: the keys typed after it are the dialog's",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::SimulateKeyPress(&b, 'W', false, false, true);
             Type(&b, {'1', '4', '2', kReturn});
             Type(&a, {kF2});
           },
       .expected = {"a run", "a run end", "b dialog", "b dialog 42", "a run", "a run end"}},
      {.what = "a shortcut taken by the run waits for the dialog another window's keys opened, "
               "then runs",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::SimulateKeyPress(&b, 'W', false, false, true);
             Type(&b, {'1'});
             Type(&a, {kF2});
             Type(&b, {'4', '2', kReturn});
           },
       .expected = {"a run", "a run end", "b dialog", "b dialog 42", "a run", "a run end"}},
      {.what = "click, close box, keys: the cell editor gets the keys, the close is dropped",
       .during =
           [](HandWin& a, HandWin& b) {
             PostMouse(&b, QEvent::MouseButtonPress);
             PostMouse(&b, QEvent::MouseButtonRelease);
             ui::PostCloseBox(&b);
             Type(&b, {'7', '7', '7', kReturn});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b cell 777"}},
      {.what = "a menu command opens the Open dialog: the name and Return typed after it open that "
               "file",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::SimulateKeyPress(&b, 'W', false, false, true);
             Type(&b, {'I', 'A', 'B', '1', kReturn});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b open ab1"}},
      {.what = "a shortcut, then keys: its dialog gets the keys",
       .during =
           [](HandWin& a, HandWin& b) {
             Type(&b, {ui::kVkF1, '5', kReturn});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b dialog", "b dialog 5"}},
      {.what = "the run's own box is not answered by keys typed into another window",
       .during =
           [](HandWin& a, HandWin& b) {
             Type(&b, {'4', kReturn});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "a box", "b key 52", "b key 13"},
       .ownBox = true,
       .userAnswer = 1,
       .beforeUser = {"a run", "a run end"}},
      // Alt and a letter, then a letter, as typed 0 or 40 ms apart: the first
      // is the answer, the second goes to what the answer brings.
      {.what = "the close box's question, Alt+N then y: no, and the window closes",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::PostCloseBox(&b);
             Alt(&b, 'N');
             Type(&b, {'Y'});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b close", "b no"},
       .ask = true,
       .bCloses = true},
      {.what = "the close box's question, Alt+Y then n: yes, and Save As takes the n",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::PostCloseBox(&b);
             Alt(&b, 'Y');
             Type(&b, {'N', kReturn});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b close", "b yes", "b save as n"},
       .ask = true,
       .bCloses = true,
       .stalled = true},
      {.what = "the close box's question, Alt+C then y: cancel, and the window takes the y",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::PostCloseBox(&b);
             Alt(&b, 'C');
             Type(&b, {'Y'});
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b close", "b cancel", "b key 89"},
       .ask = true},
      {.what =
           "keys typed into a after b's close box wait for b's question, which stays unanswered",
       .during =
           [](HandWin& a, HandWin& b) {
             ui::PostCloseBox(&b);
             Type(&a, {'Q', 'N', 'O'});  // the run takes the Q
           },
       .expected = {"a run", "a run end", "b close", "b cancel", "a key 78", "a key 79"},
       .ask = true,
       .userAnswer = ui::kIdCancel,
       .beforeUser = {"a run", "a run end", "b close"}},
      {.what = "a double click, then a click 1.5 s later: a word selected, then a single click",
       .during =
           [](HandWin& a, HandWin& b) {
             TypeInto(b.edit, "one two");
             ClickInto(b.edit, {250, 80}, 1000);
             ClickInto(b.edit, {250, 80}, 1100, true);
             TypeInto(b.edit, "x");
             ClickInto(b.edit, {250, 80}, 2600);
             TypeInto(b.edit, "y");
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b text one xy"},
       .edit = true,
       .stalled = true},
      // Each click the user made apart waits for the one before to end its
      // sequence; keys typed live meanwhile come after the held ones.
      {.what = "three clicks apart, x, then k typed live as the run returns: xk at the last click",
       .during =
           [](HandWin& a, HandWin& b) {
             TypeInto(b.edit, "one two");
             ClickInto(b.edit, {250, 80}, 1000);
             ClickInto(b.edit, {250, 80}, 1600);
             ClickInto(b.edit, {250, 80}, 2200);
             TypeInto(b.edit, "x");
             Type(&a, {'Q'});
           },
       .expected = {"a run", "a run end", "b text one twoxk"},
       .edit = true,
       .after = [](HandWin& b) { TypeInto(b.edit, "k"); },
       .stalled = true},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  std::ofstream(folder.filePath("ab1").toStdString()) << "1\n";
  for (const Row& row : rows) {
    if (GetParam() > 0 && !row.stalled) continue;
    SCOPED_TRACE(row.what);
    Log log;
    HandWin a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(b.Open());
    ui::ProcessPendingEvents();
    a.during = [&] { row.during(a, b); };
    if (row.after) a.after = [&] { row.after(b); };
    a.ownBox = row.ownBox;
    b.ask = row.ask;
    if (row.edit) {
      b.MakeEdit();
      ASSERT_NE(b.edit, nullptr);
    }
    b.folder = folder.path().toStdString();
    // A box stays up for as long as the user leaves it: once nothing typed
    // is left to answer it, the user answers the row's box; any other box
    // left up is the row's fault, and Escape ends it.
    bool boxStayed = false, userAnswered = false;
    const OnBoxLeftToTheUser user([&](QWidget*) {
      if (row.userAnswer && !userAnswered) {
        userAnswered = true;
        boxStayed = log == row.beforeUser;
        ui::AnswerModal(ui::ModalAnswer::kButton, row.userAnswer);
      } else {
        ui::AnswerModal(ui::ModalAnswer::kEscape);
      }
    });
    Type(&a, {kF2});
    // A row whose input waits for ever fails rather than hangs.
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { ui::AnswerModal(ui::ModalAnswer::kEscape); });
    hung.start(60000 + 10 * GetParam());
    // The row is over once a's run has returned, nothing held is left to go
    // (clicks handed back may wait for the double-click time to pass) and
    // no box is up.
    PumpUntil(
        [&] {
          return std::find(log.begin(), log.end(), "a run end") != log.end() &&
                 !ui::HeldInputGoesFirst() && !QApplication::activeModalWidget();
        },
        90000 + 10 * GetParam());
    if (row.edit) Note(log, "b text " + b.edit->GetText());
    EXPECT_EQ(log, row.expected);
    if (row.userAnswer) {
      EXPECT_TRUE(boxStayed);
    }
    EXPECT_EQ(b.IsCreated(), !row.bCloses);
    a.Destroy();
    b.Destroy();
    ui::ProcessPendingEvents();
  }
}

// Input for a window that is closed and destroyed while the computation
// runs goes with it: keys into its text control, a click, its close box.
TEST(HandBackGone, InputForAWindowGoneMeanwhileIsDropped) {
  Log log;
  HandWin a(log, "a");
  auto* c = new HandWin(log, "c");
  ASSERT_TRUE(a.Open());
  ASSERT_TRUE(c->Open());
  ui::ControlTemplate t;
  t.kind = ui::ControlKind::kRichEdit;
  t.id = 30;
  t.cx = 50;
  t.cy = 40;
  ui::Control* edit = c->CreateControl(t);
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  ui::ProcessPendingEvents();
  log.clear();
  a.during = [&] {
    for (Qt::Key k : {Qt::Key_X, Qt::Key_Y})
      QCoreApplication::postEvent(edit->Widget(), new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier,
                                                                QString(QChar(k).toLower())));
    PostMouse(c, QEvent::MouseButtonPress);
    ui::PostCloseBox(c);
    Type(&a, {'Q'});
    // The first poll holds them; the window then goes before they are
    // handed back, its host still waiting to be deleted.
    ui::PolledKey key;
    a.PeekKey(key);
    c->Destroy();
    delete c;
  };
  Type(&a, {kF2});
  PumpUntil([&] { return log.size() >= 2; });
  PumpUntil([] { return !ui::HeldInputGoesFirst(); });
  EXPECT_EQ(log, (Log{"a run", "a run end"}));
  a.Destroy();
}

}  // namespace
