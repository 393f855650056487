#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "core/pathtext.h"
#include "platform/app.h"
#include "platform/box_watch.h"
#include "platform/testing.h"
#include "platform/win_qt.h"
#include "platform/window.h"

namespace {

using ui::ControlKind;

ui::ControlTemplate C(ControlKind kind, int id, int x, int y, int cx, int cy, const char* text,
                      std::vector<std::string> flags = {}) {
  ui::ControlTemplate c;
  c.kind = kind;
  c.id = id;
  c.x = x, c.y = y, c.cx = cx, c.cy = cy;
  c.text = text;
  c.flags = std::move(flags);
  return c;
}

ui::DialogTemplate Sample() {
  ui::DialogTemplate t;
  t.name = "SAMPLE";
  t.x = 10, t.y = 10, t.cx = 200, t.cy = 120;
  t.caption = "sample";
  t.controls = {
      C(ControlKind::kLText, 231, 4, 4, 100, 10, "&Label"),
      C(ControlKind::kEdit, 211, 4, 16, 100, 12, "start"),
      C(ControlKind::kEdit, 212, 4, 30, 100, 30, "", {"MULTILINE"}),
      C(ControlKind::kCheckBox, 271, 110, 4, 80, 10, "show"),
      C(ControlKind::kRadio, 11, 110, 16, 40, 10, "a", {"GROUP"}),
      C(ControlKind::kRadio, 12, 110, 26, 40, 10, "b"),
      C(ControlKind::kRadio, 13, 150, 16, 40, 10, "c", {"GROUP"}),
      C(ControlKind::kRadio, 14, 150, 26, 40, 10, "d"),
      C(ControlKind::kListBox, 50, 4, 64, 60, 30, ""),
      C(ControlKind::kComboBox, 60, 70, 64, 60, 50, "", {"DROPDOWNLIST"}),
      C(ControlKind::kScrollBar, 70, 140, 64, 50, 10, ""),
      C(ControlKind::kButton, 1, 10, 100, 40, 14, "ok", {"DEFAULT"}),
      C(ControlKind::kButton, 2, 60, 100, 40, 14, "cancel"),
      C(ControlKind::kButton, 88, 110, 100, 40, 14, "&yes"),
  };
  return t;
}

class SampleDlg : public ui::Dialog {
 public:
  SampleDlg(ui::Window* parent, const ui::DialogTemplate& t) : Dialog(parent, t) {}
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<SampleDlg> map(&ui::Dialog::Map(), {{88, &SampleDlg::CmYes}});
    return map;
  }
  void CmYes() { EndDialog(6); }
  void SetupWindow() override { ++setups; }
  void EvControlNotify(int id, int code) override { notices.push_back({id, code}); }
  bool CanClose() override { return allowOk; }
  void Destroy() override {
    ++destroys;
    lastPosition = GetPosition();
    Dialog::Destroy();
  }
  bool allowOk = true;
  int setups = 0;
  int destroys = 0;
  std::vector<std::pair<int, int>> notices;  // control, code
  ui::Point lastPosition{-1, -1};
};

class HookGuard {
 public:
  explicit HookGuard(std::function<void(ui::Dialog&)> f) { ui::Dialog::SetModalHook(std::move(f)); }
  ~HookGuard() { ui::Dialog::SetModalHook(nullptr); }
};

TEST(DialogControls, AreAddressedById) {
  SampleDlg d(nullptr, Sample());
  HookGuard hook([](ui::Dialog& dlg) {
    EXPECT_EQ(dlg.GetItemText(211), "start");
    EXPECT_EQ(dlg.GetItemText(231), "&Label");
    // A static text shows a file's name as a caption does (a character
    // the code page lacks as itself, a byte that is no UTF-8 as U+FFFD),
    // and gives its bytes back as they were set.
    const std::string question = "save changes to " + PathFromUtf8("\xE6\x95\xB0 m\xE9sure") + "?";
    dlg.SetItemText(231, question);
    EXPECT_EQ(qobject_cast<QLabel*>(dlg.GetItem(231)->Widget())->text(),
              QString::fromUtf8("save changes to \xE6\x95\xB0 m\xEF\xBF\xBDsure?"));
    EXPECT_EQ(dlg.GetItemText(231), question);
    dlg.SetItemText(211, "caf\xE9 \x80");
    EXPECT_EQ(dlg.GetItemText(211), "caf\xE9 \x80");
    dlg.GetItem(211)->LimitText(18);
    dlg.SetItemText(211, "0123456789012345678901234");
    EXPECT_EQ(dlg.GetItemText(211), "012345678901234567");
    dlg.GetItem(212)->LimitText(5);
    dlg.SetItemText(212, "ab\r\ncdef");
    EXPECT_EQ(dlg.GetItemText(212), "ab\r\nc");  // a line end counts twice

    dlg.CheckDlgButton(271, ui::kChecked);
    EXPECT_EQ(dlg.IsDlgButtonChecked(271), ui::kChecked);
    dlg.CheckDlgButton(271, ui::kUnchecked);
    EXPECT_EQ(dlg.IsDlgButtonChecked(271), ui::kUnchecked);
    // Radio groups are exclusive inside, independent of each other.
    dlg.ClickButton(11);
    dlg.ClickButton(13);
    dlg.ClickButton(12);
    EXPECT_EQ(dlg.IsDlgButtonChecked(11), 0);
    EXPECT_EQ(dlg.IsDlgButtonChecked(12), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(13), 1);
    dlg.CheckDlgButton(12, ui::kUnchecked);
    EXPECT_EQ(dlg.IsDlgButtonChecked(12), 0);

    for (ui::Control* c : {dlg.GetItem(50), dlg.GetItem(60)}) {
      EXPECT_EQ(c->AddString("one"), 0);
      EXPECT_EQ(c->AddString("two"), 1);
      EXPECT_EQ(c->AddString("three"), 2);
      c->SetSelIndex(1);
      EXPECT_EQ(c->GetSelIndex(), 1);
      EXPECT_EQ(c->GetString(2), "three");
      c->DeleteString(0);
      EXPECT_EQ(c->GetCount(), 2);
      EXPECT_EQ(c->GetString(9), "");
      c->ClearList();
      EXPECT_EQ(c->GetCount(), 0);
    }
    ui::Control* s = dlg.GetItem(70);
    s->SetRange(0, 50);
    s->SetPosition(80);
    EXPECT_EQ(s->GetPosition(), 50);

    dlg.EnableItem(211, false);
    EXPECT_FALSE(dlg.GetItem(211)->IsEnabled());
    dlg.ShowItem(212, false);
    EXPECT_FALSE(dlg.GetItem(212)->IsVisible());
    EXPECT_EQ(dlg.GetItem(999), nullptr);
    EXPECT_EQ(dlg.GetItemText(999), "");
    dlg.SetItemText(999, "nothing happens");
    dlg.CheckDlgButton(999, 1);
  });
  d.Execute();
  EXPECT_EQ(d.setups, 1);
}

// A combo box's template height is its field and the list it drops: the
// list opens below the field, as tall as the rest of that height allows,
// however many items it holds, and scrolls through them. An editable one
// keeps the text its template gives (the measure once emptied it).
TEST(DialogControls, AComboListDropsBelowItsFieldWithinItsTemplateHeight) {
  ui::DialogTemplate t = Sample();
  t.controls.push_back(C(ControlKind::kComboBox, 61, 140, 80, 50, 40, "7.5"));
  for (const int id : {60, 61})
    for (const int items : {40, 3}) {
      SCOPED_TRACE(id);
      SampleDlg d(nullptr, t);
      HookGuard hook([&](ui::Dialog& dlg) {
        // Made and measured, no control has told the dialog anything: a
        // dialog's handler may look its controls up, and not all are there
        // while they are made.
        EXPECT_EQ(d.notices, (std::vector<std::pair<int, int>>{}));
        EXPECT_EQ(dlg.GetItemText(61), "7.5");
        auto* combo = qobject_cast<QComboBox*>(dlg.GetItem(id)->Widget());
        ASSERT_NE(combo, nullptr);
        for (int i = 1; i <= items; ++i) dlg.GetItem(id)->AddString(std::to_string(i));
        const int templateHeight = ((id == 60 ? 50 : 40) * dlg.BaseUnits().cy + 4) / 8;
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        ASSERT_TRUE(popup->isVisible());
        const int row = combo->view()->sizeHintForRow(0);
        const int shown = combo->view()->viewport()->height() / row;
        const int room = (templateHeight - combo->height()) / row;
        EXPECT_EQ(shown, std::min(items, room)) << items;
        EXPECT_GE(popup->geometry().top(), combo->mapToGlobal(QPoint(0, combo->height() - 1)).y())
            << items;
        combo->hidePopup();
        dlg.ClickButton(2);
      });
      d.Execute();
    }
}

TEST(DialogModal, EndsWithTheIdOfTheClosingButton) {
  struct Case {
    int press;  // 0: press nothing
    bool allowOk;
    int result;
  };
  const Case cases[] = {
      {1, true, 1},   // OK through CmOk and CanClose
      {1, false, 2},  // CanClose refused: the dialog stays, then is left
      {2, true, 2},   // Cancel
      {88, true, 6},  // the dialog's own map entry
      {0, true, 2},   // Escape and the close box send 2 as well
  };
  for (const Case& c : cases) {
    SampleDlg d(nullptr, Sample());
    d.allowOk = c.allowOk;
    HookGuard hook([&](ui::Dialog& dlg) {
      if (c.press) dlg.ClickButton(c.press);
    });
    EXPECT_EQ(d.Execute(), c.result) << c.press;
    EXPECT_EQ(d.destroys, 1) << c.press;
    EXPECT_FALSE(d.IsCreated());
  }
  SampleDlg d(nullptr, Sample());
  HookGuard hook([](ui::Dialog& dlg) { dlg.Host()->reject(); });
  EXPECT_EQ(d.Execute(), 2);
}

TEST(DialogModal, MissingTemplateIsRefusedNotFatal) {
  ui::Dialog d(nullptr, "NO SUCH TEMPLATE");
  EXPECT_EQ(d.Execute(), -1);
  EXPECT_FALSE(d.Create());
}

TEST(DialogModal, SizeFollowsDialogUnitsAndPositionIsKept) {
  SampleDlg d(nullptr, Sample());
  HookGuard hook([](ui::Dialog& dlg) {
    const ui::Size u = dlg.BaseUnits();
    EXPECT_GT(u.cx, 3);
    EXPECT_GT(u.cy, 8);
    EXPECT_EQ(dlg.Host()->width(), (200 * u.cx + 2) / 4);
    EXPECT_EQ(dlg.Host()->height(), (120 * u.cy + 4) / 8);
    dlg.SetPosition({10, 20});
    dlg.ClickButton(1);
  });
  EXPECT_EQ(d.Execute(), 1);
  EXPECT_EQ(d.lastPosition, (ui::Point{10, 20}));
}

TEST(DialogModal, MessageBoxesGrowToHoldTheirWholeText) {
  // Up to the four lines of the text windows' search help, in every box.
  const std::string one = "Type the text to look for; the search ignores case.";
  const std::string four = one + "\r\n" + one + "\r\n" + one + "\r\n" + one;
  for (const char* name : {"OKMBOX", "YNMBOX", "YNCMBOX"}) {
    for (const std::string& text : {one, four}) {
      HookGuard hook([&](ui::Dialog& d) {
        QWidget* box = d.Host();
        const int heightBefore = box->height();
        d.SetItemText(231, text);
        auto* label = qobject_cast<QLabel*>(d.GetItem(231)->Widget());
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
        EXPECT_EQ(label->text().count('\n'), text == one ? 0 : 3) << name;
        const int labelBottom = label->y() + label->height();
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
          EXPECT_GE(b->y(), labelBottom) << name << " " << b->text().toStdString();
        if (text == one) {
          EXPECT_EQ(box->height(), heightBefore) << name;
        }
        d.EndDialog(1);
      });
      ui::Dialog d(nullptr, name);
      EXPECT_EQ(d.Execute(), 1);
    }
  }
}

TEST(DialogModal, NumberEditsTakeWhatTheDialogsRead) {
  // The seed dialog reads a minus sign (and refuses a negative seed with a
  // message); the number formats read any text as a decimal integer.
  for (const char* name : {"DP", "FW", "FWDP", "DPSN", "FWDPSN", "FWDPTAB", "SRAND"}) {
    HookGuard hook([&](ui::Dialog& d) {
      for (const ui::ControlTemplate& c : d.Template().controls) {
        if (c.kind != ControlKind::kEdit || c.Has("READONLY")) continue;
        d.SetItemText(c.id, "");
        QWidget* edit = d.GetItem(c.id)->Widget();
        for (QChar typed : QStringLiteral("-0 ")) {
          QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
          QApplication::sendEvent(edit, &key);
        }
        EXPECT_EQ(d.GetItemText(c.id), "-0 ") << name << " " << c.id;
      }
      d.EndDialog(1);
    });
    ui::Dialog d(nullptr, name);
    EXPECT_EQ(d.Execute(), 1) << name;
  }
}

TEST(DialogModeless, LivesUntilItsWindowIsDestroyed) {
  auto* w = new ui::Window(nullptr, "owner");
  w->SetAutoDelete(false);
  ASSERT_TRUE(w->Create());
  SampleDlg d(w, Sample());
  ASSERT_TRUE(d.Create());
  EXPECT_FALSE(d.Create());
  EXPECT_EQ(d.setups, 1);
  EXPECT_FALSE(d.IsModal());
  d.Show();
  EXPECT_TRUE(d.IsVisible());
  d.Hide();
  EXPECT_FALSE(d.IsVisible());
  d.SetPosition({30, 40});
  w->Destroy();
  EXPECT_EQ(d.destroys, 1);
  EXPECT_EQ(d.lastPosition, (ui::Point{30, 40}));
  EXPECT_FALSE(d.IsCreated());
  delete w;
}

// The program's yes/no/cancel question, counting the answers that reach it.
class QuestionDlg : public ui::Dialog {
 public:
  explicit QuestionDlg(int& answers) : Dialog(nullptr, "YNCMBOX"), answers_(answers) {}
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<QuestionDlg> map(
        &ui::Dialog::Map(), {{88, &QuestionDlg::CmYes}, {89, &QuestionDlg::CmNo}});
    return map;
  }
  void CmYes() { Answer(6); }
  void CmNo() { Answer(7); }
  void CmCancel() override { Answer(2); }
  void SetupWindow() override {
    if (setup) setup(*this);
  }
  std::function<void(QuestionDlg&)> setup;

 private:
  void Answer(int id) {
    ++answers_;
    EndDialog(id);
  }
  int& answers_;
};

QPointer<QAbstractButton> ButtonOf(ui::Dialog& d, int id) {
  return qobject_cast<QAbstractButton*>(d.GetItem(id)->Widget());
}

// "no" pressed by its shortcut clicks a moment later (an animated click);
// "yes" typed meanwhile answers at once and goes on to another modal dialog,
// in whose loop the hidden box, awaiting its deferred delete, still has the
// click pending. A press after the answer is no second answer, and reaches
// no box that has gone.
TEST(DialogModal, APressAfterTheAnswerIsNoSecondAnswer) {
  struct Case {
    bool animated;  // "no" clicks later; else at once after "yes"
    bool boxLives;  // the box object outlives its run
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    int answers = 0, first = 0, next = 0;
    std::unique_ptr<QuestionDlg> kept;
    QPointer<QAbstractButton> pressedNo;
    ui::EnsureQtApp();
    QEventLoop program;  // the box's deferred delete waits for this loop
    QTimer::singleShot(0, &program, [&] {
      {
        auto box = std::make_unique<QuestionDlg>(answers);
        box->setup = [&c, &pressedNo](QuestionDlg& d) {
          const QPointer<QAbstractButton> yes = ButtonOf(d, 88), no = ButtonOf(d, 89);
          ASSERT_TRUE(yes && no);
          pressedNo = no;
          QTimer::singleShot(0, yes, [&c, yes, no] {
            if (c.animated) no->animateClick();
            yes->click();
            if (!c.animated && no) no->click();
          });
        };
        first = box->Execute();
        if (c.boxLives) kept = std::move(box);
      }
      // The next dialog is answered once the press of "no" has landed in
      // its loop, or its button is gone.
      const auto answer = [] { ui::AnswerModal(ui::ModalAnswer::kButton, 1); };
      const OnBoxLeftToTheUser user([&](QWidget* box) {
        if (!pressedNo || !pressedNo->isDown()) return answer();
        QObject::connect(pressedNo, &QAbstractButton::released, box, answer, Qt::QueuedConnection);
        QObject::connect(pressedNo, &QObject::destroyed, box, answer, Qt::QueuedConnection);
      });
      ui::Dialog after(nullptr, Sample());
      next = after.Execute();
      program.quit();
    });
    program.exec();
    EXPECT_EQ(first, 6) << c.animated << c.boxLives;
    EXPECT_EQ(answers, 1) << c.animated << c.boxLives;
    EXPECT_EQ(next, 1) << c.animated << c.boxLives;
  }
}

// Answers from outside go to the modeless dialog shown or brought forward
// last, whichever window owns it; hidden and modal ones are not it.
TEST(DialogModeless, NewestShownIsTheOneShownOrActivatedLast) {
  ui::Window a(nullptr, "a"), b(nullptr, "b");
  a.SetAutoDelete(false);
  b.SetAutoDelete(false);
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  SampleDlg first(&a, Sample()), second(&b, Sample()), third(&a, Sample());
  for (SampleDlg* d : {&first, &second, &third}) ASSERT_TRUE(d->Create());
  EXPECT_EQ(ui::Dialog::NewestShown(), nullptr);
  second.Show();
  first.Show();
  third.Show();
  third.Hide();
  EXPECT_EQ(ui::Dialog::NewestShown(), &first);
  second.SetActive();
  EXPECT_EQ(ui::Dialog::NewestShown(), &second);
  second.Hide();
  EXPECT_EQ(ui::Dialog::NewestShown(), &first);
  a.Destroy();
  b.Destroy();
}

}  // namespace

namespace {

// Controls placed in a window's drawing area (the text windows' editor).
TEST(WindowControls, LiveInTheDrawingAreaAndReportToTheWindow) {
  class Host : public ui::Window {
   public:
    Host() : Window(nullptr, "host") { SetAutoDelete(false); }
    void EvControlNotify(int id, int code) override { notes.push_back({id, code}); }
    std::vector<std::pair<int, int>> notes;
  } w;
  ASSERT_TRUE(w.Create());
  ui::Control* c = w.CreateControl(C(ControlKind::kRichEdit, 30, 0, 0, 50, 40, ""));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(w.GetControl(30), c);
  c->MoveWindow(-1, -1, 102, 82);
  EXPECT_EQ(c->Widget()->geometry(), QRect(-1, -1, 102, 82));
  c->LimitText(10);
  c->SetText("line 1\r\nline 2\r\nline 3");
  EXPECT_EQ(c->GetText(), "line 1\r\nli");
  ASSERT_FALSE(w.notes.empty());
  EXPECT_EQ(w.notes.back(), (std::pair<int, int>{30, ui::kNotifyChange}));
  std::string many;
  for (int i = 0; i < 200; ++i) many += "row\r\n";
  c->LimitText(0);
  c->SetText(many);
  w.MoveWindow(0, 0, 200, 150);
  w.Show();
  ui::ProcessPendingEvents();
  c->ScrollToLine(50);
  EXPECT_EQ(c->GetFirstVisibleLine(), 50);
  w.Destroy();
  EXPECT_EQ(w.GetControl(30), nullptr);
}

// A control's widget outlives its window while the hidden host awaits its
// deferred delete: a key sent to it then (held input handed back after a
// computation) or a click reaches no handler, whether the window object was
// destroyed only or deleted as well.
TEST(WindowControls, InputAfterTheWindowEndedReachesNoHandler) {
  class Host : public ui::Window {
   public:
    explicit Host(int& calls) : Window(nullptr, "host"), calls_(calls) { SetAutoDelete(false); }
    void EvControlNotify(int, int) override { ++calls_; }

   protected:
    bool UnhandledCommand(int) override { return ++calls_, true; }

   private:
    int& calls_;
  };
  enum class End { kDestroy, kDestroyThenDelete, kDelete };
  for (const End end : {End::kDestroy, End::kDestroyThenDelete, End::kDelete}) {
    int calls = 0;
    auto* w = new Host(calls);
    ASSERT_TRUE(w->Create());
    std::vector<QPointer<QWidget>> widgets;
    for (const ControlKind kind :
         {ControlKind::kRichEdit, ControlKind::kEdit, ControlKind::kButton})
      widgets.push_back(
          w->CreateControl(C(kind, 30 + static_cast<int>(widgets.size()), 0, 0, 50, 20, ""))
              ->Widget());
    w->Show();
    ui::ProcessPendingEvents();
    const auto press = [&widgets] {
      for (const QPointer<QWidget>& widget : widgets) {
        ASSERT_TRUE(widget);
        if (auto* b = qobject_cast<QAbstractButton*>(widget.data())) {
          b->click();
        } else {
          QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
          QApplication::sendEvent(widget, &key);
        }
      }
    };
    press();
    EXPECT_GE(calls, 3);  // the window hears its live controls
    calls = 0;
    if (end != End::kDelete) w->Destroy();
    if (end != End::kDestroy) delete w;
    press();
    EXPECT_EQ(calls, 0) << static_cast<int>(end);
    if (end == End::kDestroy) delete w;
    ui::ProcessPendingEvents();
    for (const QPointer<QWidget>& widget : widgets) EXPECT_FALSE(widget);
  }
}

}  // namespace
