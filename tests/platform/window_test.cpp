#include "platform/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

#include "common/line_editor.h"
#include "core/pathtext.h"
#include "platform/app.h"
#include "platform/bitmap.h"
#include "platform/box_watch.h"
#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/draw_qt.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/win_qt.h"
#include "platform/window_impl.h"

namespace {

int g_destroyed = 0;  // Destroy calls
int g_deleted = 0;    // destructor calls

class TestWin : public ui::Window {
 public:
  explicit TestWin(ui::Window* owner = nullptr, bool autoDelete = false) : Window(owner, "test") {
    SetAutoDelete(autoDelete);
  }
  ~TestWin() override { ++g_deleted; }
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<TestWin> map(&ui::Window::Map(), {
                                                                     {402, &TestWin::CmUni},
                                                                     {403, &TestWin::CmBiv},
                                                                     {403, &TestWin::CeBiv},
                                                                 });
    return map;
  }
  void CmUni() { log.push_back(402); }
  void CmBiv() { log.push_back(403); }
  void CeBiv(ui::CommandEnabler& ce) { ce.Enable(bivOn); }
  bool CanClose() override { return allowClose; }
  void Destroy() override {
    ++g_destroyed;
    Window::Destroy();
  }
  void Paint(ui::DC& dc, bool erase, const ui::Rect& rect) override {
    ++paints;
    lastErase = erase;
    lastRect = rect;
    dc.SetPixel(1, 1, ui::Rgb(255, 0, 0));
  }
  void EvLButtonDown(unsigned, ui::Point) override { ++clicks; }
  void EvDropFiles(const std::vector<std::string>& paths) override { dropped = paths; }

  std::vector<int> log;
  bool bivOn = false;
  bool allowClose = true;
  int paints = 0;
  bool lastErase = false;
  ui::Rect lastRect;
  int clicks = 0;
  std::vector<std::string> dropped;
};

TEST(WindowMenu, GreysChecksAndRunsCommandsLikeTheMenu) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  EXPECT_FALSE(w.SetMenu("NO SUCH MENU"));
  ASSERT_TRUE(w.SetMenu("STATMENU"));
  ASSERT_TRUE(w.HasMenuItem(402));
  EXPECT_TRUE(w.IsMenuItemEnabled(402));   // has a handler
  EXPECT_FALSE(w.IsMenuItemEnabled(403));  // its enabler greys it
  EXPECT_FALSE(w.IsMenuItemEnabled(414));  // nothing handles it yet
  EXPECT_TRUE(w.IsMenuItemEnabled(ui::kCmExit));
  EXPECT_FALSE(w.ExecuteMenuCommand(403));
  w.bivOn = true;
  EXPECT_TRUE(w.ExecuteMenuCommand(403));
  EXPECT_TRUE(w.ExecuteMenuCommand(402));
  EXPECT_EQ(w.log, (std::vector<int>{403, 402}));
  w.CheckMenuItem(49, true);
  EXPECT_TRUE(w.IsMenuItemChecked(49));
  w.CheckMenuItem(49, false);
  EXPECT_FALSE(w.IsMenuItemChecked(49));
  EXPECT_TRUE(w.RemoveMenuItem(402));
  EXPECT_FALSE(w.HasMenuItem(402));
  EXPECT_FALSE(w.RemoveMenuItem(402));
  w.Destroy();
}

TEST(KeyPoll, TakesKeysHoldsBackInputAndDefersShortcuts) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(w.SetMenu("STATMENU"));
  ASSERT_TRUE(w.LoadAccelerators("STATMENU"));
  int command = 0;
  ASSERT_TRUE(w.HasAccelerator(ui::kVkF1, false, false, false, &command));
  EXPECT_EQ(command, 402);
  w.Show();
  ui::ProcessPendingEvents();

  ui::PolledKey key;
  EXPECT_FALSE(w.PeekKey(key));  // nothing pending

  struct Case {
    int vk;
    bool shift;
    int ch;
    bool accelerator;
  };
  const Case cases[] = {
      {'Q', false, 'q', false},          {'Q', true, 'Q', false},
      {'5', false, '5', false},          {ui::kVkEscape, false, 27, false},
      {ui::kVkSpace, false, ' ', false}, {ui::kVkLeft, false, 0, false},
      {ui::kVkDown, false, 0, false},    {ui::kVkF1 + 1, true, 0, false},  // Shift+F2: no shortcut
      {ui::kVkF1, false, 0, true},
  };
  for (const Case& c : cases) ui::SimulateKeyPress(&w, c.vk, false, c.shift);
  QCoreApplication::postEvent(
      w.Host()->GetCanvas(), new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  for (const Case& c : cases) {  // one key per call, in order
    ASSERT_TRUE(w.PeekKey(key)) << c.vk;
    EXPECT_EQ(key.vk, c.vk);
    EXPECT_EQ(key.ch, c.ch) << c.vk;
    EXPECT_EQ(key.accelerator, c.accelerator) << c.vk;
    EXPECT_EQ(key.command, c.accelerator ? 402 : 0) << c.vk;
  }
  EXPECT_FALSE(w.PeekKey(key));
  // Neither the shortcut's command nor the click has run inside the
  // computation ...
  EXPECT_TRUE(w.log.empty());
  EXPECT_EQ(w.clicks, 0);
  ui::ProcessPendingEvents();
  // ... both run once it has returned.
  EXPECT_EQ(w.log, (std::vector<int>{402}));
  EXPECT_EQ(w.clicks, 1);

  // Outside a poll the accelerator runs the command (and respects greying).
  ui::SimulateKeyPress(&w, ui::kVkF1);
  ui::SimulateKeyPress(&w, ui::kVkF1 + 1);
  ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
  EXPECT_EQ(w.log, (std::vector<int>{402, 402}));
  w.Destroy();
}

// Another window's keys wait for it until the computation is over; the
// stop key Q stops the computation whichever window has the keyboard, and
// a dialog's too.
TEST(KeyPoll, LeavesKeysOfOtherWindowsAloneButTheStopKeyStops) {
  TestWin a, b;
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  ui::SimulateKeyPress(&b, 'W');
  ui::PolledKey key;
  EXPECT_FALSE(a.PeekKey(key));
  ui::SimulateKeyPress(&b, 'Q');
  ui::SimulateKeyPress(&b, 'Q', false, true);
  for (int ch : {'q', 'Q'}) {
    ASSERT_TRUE(a.PeekKey(key)) << ch;
    EXPECT_EQ(key.ch, ch);
  }
  ui::SimulateKeyPress(&b, 'Q', true);  // Ctrl+Q is not the stop key
  EXPECT_FALSE(a.PeekKey(key));
  ui::ProcessPendingEvents();

  ui::Dialog box(&b, "TIPS");
  ASSERT_TRUE(box.Create());
  box.Show();
  ui::ProcessPendingEvents();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
  QCoreApplication::postEvent(box.Host(), press.clone());
  ASSERT_TRUE(a.PeekKey(key));
  EXPECT_EQ(key.ch, 'q');
  box.Destroy();
  a.Destroy();
  b.Destroy();
}

// The stop key pressed some time from now reaches a computation that polls
// then, through the widget with the keyboard; none is pressed once it is
// cancelled.
TEST(KeyPoll, StopKeyPressedLaterReachesTheComputation) {
  TestWin a;
  ASSERT_TRUE(a.Create());
  a.Show();
  ui::ProcessPendingEvents();
  ui::PressStopKeyAfter(0.05);
  ui::PolledKey key;
  bool stopped = false;
  for (long polls = 0; polls < 100000000 && !stopped; ++polls) stopped = a.PeekKey(key);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(key.ch, 'q');
  EXPECT_TRUE(ui::CancelStopKey());
  ui::PressStopKeyAfter(0);
  EXPECT_FALSE(ui::CancelStopKey());
  ui::ProcessPendingEvents();
  EXPECT_FALSE(a.PeekKey(key));
  a.Destroy();
}

// A window that notes what reaches it, in one log shared with others.
class LoggingWin : public TestWin {
 public:
  LoggingWin(std::vector<std::string>& log, std::string name)
      : TestWin(nullptr, true), log_(log), name_(std::move(name)) {}
  void EvLButtonDown(unsigned, ui::Point) override { log_.push_back(name_ + " click"); }
  void EvMouseMove(unsigned, ui::Point p) override {
    log_.push_back(name_ + " move " + std::to_string(p.x));
  }
  void EvKeyDown(int vk, unsigned) override { log_.push_back(name_ + " key " + char(vk)); }
  void EvClose() override {
    log_.push_back(name_ + " close");
    TestWin::EvClose();
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

void PostMouse(ui::Window* w, QEvent::Type type, int x) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QCoreApplication::postEvent(
      w->Host()->GetCanvas(),
      new QMouseEvent(type, QPointF(x, 5), QPointF(x, 5), button, button, Qt::NoModifier));
}

// What a computation's polls hold back (clicks, moves, other windows' keys,
// close boxes of windows and dialogs) is neither lost nor run inside it:
// it reaches its windows in the order it came once the computation has
// returned, even when the computation waits for events in between; the
// computing window closes then, and input for it after its close is dropped.
TEST(KeyPoll, HeldInputArrivesInOrderOnceTheComputationHasReturned) {
  std::vector<std::string> log;
  g_deleted = 0;
  auto* a = new LoggingWin(log, "a");
  auto* b = new LoggingWin(log, "b");
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  a->Show();
  b->Show();
  ui::Dialog box(b, "TIPS");
  ASSERT_TRUE(box.Create());
  box.Show();
  ui::ProcessPendingEvents();
  log.clear();

  bool returned = false;
  // Run from the message loop, as a menu command runs.
  ui::PostTask([&] {
    ui::PolledKey key;
    PostMouse(a, QEvent::MouseMove, 1);
    PostMouse(a, QEvent::MouseMove, 2);  // only the latest position counts
    PostMouse(a, QEvent::MouseButtonPress, 3);
    QCoreApplication::postEvent(b->Host()->GetCanvas(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, "w"));
    QCoreApplication::postEvent(box.Host(), new QCloseEvent);
    QCoreApplication::postEvent(b->Host(), new QCloseEvent);
    QCoreApplication::postEvent(a->Host(), new QCloseEvent);
    PostMouse(a, QEvent::MouseButtonPress, 4);
    EXPECT_FALSE(a->PeekKey(key));
    ui::ProcessPendingEvents();  // a wait inside the computation
    EXPECT_FALSE(a->PeekKey(key));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(a->IsCreated());
    EXPECT_TRUE(box.IsVisible());
    ui::SimulateKeyPress(a, 'Q');
    EXPECT_TRUE(a->PeekKey(key));
    returned = true;
  });
  ui::ProcessPendingEvents();
  ui::ProcessPendingEvents();
  ASSERT_TRUE(returned);
  EXPECT_EQ(log,
            (std::vector<std::string>{"a move 2", "a click", "b key W", "b close", "a close"}));
  EXPECT_FALSE(box.IsVisible());
  EXPECT_EQ(g_deleted, 2);
}

// Keys typed ahead while a computation runs go where the keyboard is when
// they are handed back: a click handed back before them opened an editor,
// so they are the editor's, and Enter stores what they typed.
TEST(KeyPoll, KeysTypedAheadGoToTheEditorAHeldClickOpened) {
  std::string cell = "4.5";
  class Table : public TestWin {
   public:
    explicit Table(std::string& cell) : cell_(cell) {}
    void EvLButtonDown(unsigned, ui::Point) override {
      LineEditor editor(this, cell_);
      editor.Execute();
    }

   private:
    std::string& cell_;
  } table(cell);
  TestWin busy;
  ASSERT_TRUE(table.Create());
  ASSERT_TRUE(busy.Create());
  table.Show();
  busy.Show();
  ui::ProcessPendingEvents();

  bool stopped = false;
  ui::PostTask([&] {
    PostMouse(&table, QEvent::MouseButtonPress, 5);
    PostMouse(&table, QEvent::MouseButtonRelease, 5);
    for (int vk : {int{'1'}, int{'2'}, int{'3'}, int{ui::kVkReturn}})
      ui::SimulateKeyPress(&table, vk);
    ui::SimulateKeyPress(&busy, 'Q');
    ui::PolledKey key;
    while (!busy.PeekKey(key)) {
    }
    stopped = true;
  });
  // An editor that nothing typed closes would wait for ever: closed, it fails.
  const OnBoxLeftToTheUser left([](QWidget* box) { box->close(); });
  PumpUntil([&] { return stopped && !QApplication::activeModalWidget(); });
  ASSERT_TRUE(stopped);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(cell, "123");
  table.Destroy();
  busy.Destroy();
}

// The keys a computation has not taken when it returns are its window's
// ordinary keys then, in their place among the input held: a second Q
// reaches the window and does not stop the next computation; a second
// shortcut runs its command a second time.
TEST(KeyPoll, KeysLeftWhenTheComputationReturnsAreTheWindowsOwn) {
  std::vector<std::string> log;
  auto* a = new LoggingWin(log, "a");
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(a->SetMenu("STATMENU"));
  ASSERT_TRUE(a->LoadAccelerators("STATMENU"));
  a->Show();
  ui::ProcessPendingEvents();
  log.clear();

  const auto run = [&](std::vector<int> vks) {
    bool stopped = false, ran = false;
    ui::PostTask([&, vks] {
      for (int vk : vks) ui::SimulateKeyPress(a, vk);
      PostMouse(a, QEvent::MouseButtonPress, 7);
      ui::PolledKey key;
      stopped = a->PeekKey(key);
      ran = true;
    });
    PumpUntil([&] { return ran; });
    return stopped;
  };
  EXPECT_TRUE(run({'Q', 'Q'}));
  EXPECT_EQ(log, (std::vector<std::string>{"a key Q", "a click"}));
  EXPECT_FALSE(run({}));  // nothing left for the next one
  log.clear();
  EXPECT_TRUE(run({ui::kVkF1, ui::kVkF1}));
  EXPECT_EQ(a->log, (std::vector<int>{402, 402}));
  EXPECT_FALSE(run({}));
  a->Destroy();
  delete a;
}

// Keys typed into another window during a computation go through its menu
// letters once handed back: Alt+W opens its Window menu, 1 picks the item,
// whether that window still has the keyboard then or the busy one has.
TEST(KeyPoll, MenuLettersTypedIntoAnotherWindowWorkOnceHandedBack) {
  for (bool busyActiveAfter : {false, true}) {
    TestWin busy, other;
    ASSERT_TRUE(busy.Create());
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(other.SetMenu("STATMENU"));
    busy.Show();
    other.Show();
    other.Host()->activateWindow();
    PumpUntil([&] { return QApplication::activeWindow() == other.Host(); });
    ASSERT_EQ(QApplication::activeWindow(), other.Host());

    bool stopped = false;
    ui::PostTask([&] {
      ui::SimulateKeyPress(&other, 'W', false, false, true);
      ui::SimulateKeyPress(&other, '1');
      ui::SimulateKeyPress(&busy, 'Q');
      ui::PolledKey key;
      while (!busy.PeekKey(key)) {
      }
      EXPECT_TRUE(other.log.empty());
      if (busyActiveAfter) {
        QApplication::setActiveWindow(busy.Host());  // the user clicked it to type Q
        ASSERT_EQ(QApplication::activeWindow(), busy.Host());
      }
      stopped = true;
    });
    PumpUntil([&] { return stopped && !other.log.empty(); });
    EXPECT_EQ(other.log, (std::vector<int>{402})) << busyActiveAfter;
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    busy.Destroy();
    other.Destroy();
  }
  // Deleted now, not inside a later test's first modal run, where they
  // would take with them a dialog placed over their menu.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// While a window's menu is open, its keys are the menu's: a shortcut of the
// window does nothing then, and Escape closes the menu.
TEST(KeyPoll, ShortcutsDoNothingUnderAnOpenMenu) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(w.SetMenu("STATMENU"));
  ASSERT_TRUE(w.LoadAccelerators("STATMENU"));
  w.Show();
  w.Host()->activateWindow();
  ui::ProcessPendingEvents();
  QKeyEvent alt(QEvent::KeyPress, Qt::Key_W, Qt::AltModifier);
  QCoreApplication::sendEvent(w.Host()->GetCanvas(), &alt);
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  for (QObject* receiver : {static_cast<QObject*>(menu), static_cast<QObject*>(w.Host())}) {
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &f1);
  }
  PumpUntil([] { return !ui::HeldInputGoesFirst(); });
  EXPECT_TRUE(w.log.empty());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(menu, &escape);
  ui::ProcessPendingEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ui::SimulateKeyPress(&w, ui::kVkF1);
  PumpUntil([&] { return !w.log.empty(); });
  EXPECT_EQ(w.log, (std::vector<int>{402}));
  w.Destroy();
}

TEST(WindowPaint, SystemPaintDrawsIntoTheLayerLaterNeverInsideAPoll) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  w.MoveWindow(10, 10, 120, 90);
  w.Show();
  ui::ProcessPendingEvents();
  const int before = w.paints;
  EXPECT_GE(before, 1);
  ASSERT_NE(w.Layer(), nullptr);
  EXPECT_EQ(w.Layer()->GetPixel(1, 1), ui::Rgb(255, 0, 0));
  EXPECT_EQ(w.Layer()->Width(), w.GetClientRect().Width());
  EXPECT_EQ(w.lastRect, w.GetClientRect());

  w.Invalidate(false);
  w.Invalidate(false);  // two requests, one paint
  ui::PolledKey key;
  w.PeekKey(key);
  EXPECT_EQ(w.paints, before);
  ui::ProcessPendingEvents();
  EXPECT_EQ(w.paints, before + 1);
  EXPECT_FALSE(w.lastErase);

  w.Invalidate(true);
  w.UpdateWindow();  // at once
  EXPECT_EQ(w.paints, before + 2);
  EXPECT_TRUE(w.lastErase);
  w.Destroy();
}

// A window may resize itself from its size handler (keeping a least height);
// its drawing area follows once the resize is over.
TEST(WindowSize, ResizeFromInsideTheSizeHandlerReachesTheDrawingArea) {
  class Spring : public TestWin {
   public:
    void EvSize(int, ui::Size size) override {
      if (size.cy < 40) {
        const ui::Placement p = GetPlacement();
        MoveWindow(p.x, p.y, p.width, p.height + 40 - size.cy);
      }
    }
  } w;
  ASSERT_TRUE(w.Create());
  w.Show();
  ui::ProcessPendingEvents();
  const int bars = w.GetPlacement().height - w.GetClientRect().Height();
  w.MoveWindow(10, 10, 200, bars + 15);
  for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
  EXPECT_EQ(w.GetClientRect().Height(), 40);
  w.Destroy();
}

// A window grown far past any screen paints its new area: each part the
// system asks for shows the layer's pixels there, the far corner included.
TEST(WindowSize, HugeResizePaintsEveryExposedPart) {
  class Corners : public ui::Window {
   public:
    Corners() : Window(nullptr, "corners") {}
    void Paint(ui::DC& dc, bool, const ui::Rect& rect) override {
      dc.FillRect(rect, ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
      dc.SetPixel(rect.right - 1, rect.bottom - 1, ui::Rgb(255, 0, 0));
      dc.SetPixel(rect.right / 2, rect.bottom / 2, ui::Rgb(0, 255, 0));
    }
  } w;
  ASSERT_TRUE(w.Create());
  w.MoveWindow(10, 10, 120, 90);
  w.Show();
  ui::ProcessPendingEvents();
  QWidget* canvas = w.Host()->centralWidget();
  // The part r of the canvas as the system paints it.
  const auto exposed = [canvas](QRect r) {
    QImage out(r.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    canvas->render(&p, QPoint(), QRegion(r));
    return out;
  };
  const int bars = w.GetPlacement().height - w.GetClientRect().Height();
  w.MoveWindow(10, 10, 6000, 5000 + bars);
  for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
  const ui::Rect client = w.GetClientRect();
  ASSERT_EQ(client.Width(), 6000);
  ASSERT_EQ(client.Height(), 5000);
  ASSERT_EQ(w.Layer()->Width(), 6000);
  const QImage corner = exposed(QRect(5990, 4990, 10, 10));
  EXPECT_EQ(corner.pixel(9, 9), qRgb(255, 0, 0));
  EXPECT_EQ(corner.pixel(8, 9), qRgb(0, 0, 255));
  const QImage middle = exposed(QRect(2990, 2490, 20, 20));
  EXPECT_EQ(middle.pixel(10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(middle.pixel(0, 0), qRgb(0, 0, 255));
  w.Destroy();
}

// Resized back and forth (maximised and restored, or dragged), a window
// keeps its layer's memory and shows the picture of each size whole.
TEST(WindowSize, LayerKeepsItsMemoryAcrossSizesAndShowsEachWhole) {
  class Frame : public ui::Window {
   public:
    Frame() : Window(nullptr, "frame") {}
    void Paint(ui::DC& dc, bool, const ui::Rect& rect) override {
      dc.FillRect(rect, ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
      dc.SetPixel(rect.right - 1, rect.bottom - 1, ui::Rgb(255, 0, 0));
    }
  } w;
  ASSERT_TRUE(w.Create());
  w.MoveWindow(10, 10, 400, 300);
  w.Show();
  ui::ProcessPendingEvents();
  const int bars = w.GetPlacement().height - w.GetClientRect().Height();
  const uchar* memory = ui::ImageOf(*w.Layer()).constBits();
  for (auto [cx, cy] : {std::pair{150, 60}, {300, 200}, {400, 300 - bars}}) {
    w.MoveWindow(10, 10, cx, cy + bars);
    for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
    ASSERT_EQ(w.GetClientRect(), (ui::Rect{0, 0, cx, cy}));
    EXPECT_EQ(ui::ImageOf(*w.Layer()).constBits(), memory) << cx << "x" << cy;
    const QImage shown = w.Host()->centralWidget()->grab().toImage();
    EXPECT_EQ(shown.pixel(cx - 1, cy - 1), qRgb(255, 0, 0)) << cx << "x" << cy;
    EXPECT_EQ(shown.pixel(cx - 2, cy - 1), qRgb(0, 0, 255)) << cx << "x" << cy;
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255)) << cx << "x" << cy;
  }
  w.Destroy();
}

// Only the part on a screen is copied to the screen; the rest is copied
// when a move brings it onto one.
TEST(WindowSize, PartsOffTheScreenArePaintedWhenMovedOntoIt) {
  class Corner : public ui::Window {
   public:
    Corner() : Window(nullptr, "corner") {}
    void Paint(ui::DC& dc, bool, const ui::Rect& rect) override {
      dc.FillRect(rect, ui::Brush::SolidOf(ui::Rgb(0, 0, 255)));
      dc.SetPixel(rect.right - 1, rect.bottom - 1, ui::Rgb(255, 0, 0));
    }
  } w;
  ASSERT_TRUE(w.Create());
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect desk = screen->geometry();
  w.MoveWindow(desk.x(), desk.y(), desk.width() * 3, desk.height() * 3);
  w.Show();
  for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
  QWidget* canvas = w.Host()->centralWidget();
  const QPoint far(canvas->width() - 1, canvas->height() - 1);
  ASSERT_GT(far.x(), desk.width());
  // The far corner comes to the middle of the screen.
  const QPoint to = desk.center() - canvas->mapTo(w.Host(), far);
  w.Host()->move(to);
  for (int i = 0; i < 3; ++i) ui::ProcessPendingEvents();
  const QPoint at = canvas->mapToGlobal(far);
  ASSERT_TRUE(desk.contains(at));
  const QImage shown = screen->grabWindow(0, at.x() - 1, at.y(), 2, 1).toImage();
  ASSERT_EQ(shown.size(), QSize(2, 1));
  EXPECT_EQ(shown.pixel(1, 0) & 0xffffff, qRgb(255, 0, 0) & 0xffffff);
  EXPECT_EQ(shown.pixel(0, 0) & 0xffffff, qRgb(0, 0, 255) & 0xffffff);
  w.Destroy();
}

TEST(WindowPlacement, RoundTripsAndKeepsTheRestoredRectangleWhileMaximised) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  const ui::Placement p{100, 50, 300, 200, false, false};
  w.SetPlacement(p);
  w.Show();
  ui::ProcessPendingEvents();
  EXPECT_EQ(w.GetPlacement(), p);
  // Storing and restoring never moves or grows the window.
  w.SetPlacement(w.GetPlacement());
  ui::ProcessPendingEvents();
  EXPECT_EQ(w.GetPlacement(), p);
  w.Maximize();
  ui::ProcessPendingEvents();
  EXPECT_TRUE(w.IsZoomed());
  const ui::Placement z = w.GetPlacement();
  EXPECT_TRUE(z.zoomed);
  EXPECT_EQ(z.width, 300);
  EXPECT_EQ(z.height, 200);
  w.Restore();
  ui::ProcessPendingEvents();
  EXPECT_FALSE(w.IsZoomed());
  w.SetCaption("a [*] caption");
  EXPECT_EQ(w.GetCaption(), "a [*] caption");
  w.Destroy();
}

TEST(WindowLifetime, OwnedWindowsGoWithTheirOwnerAndCloseAsksFirst) {
  g_destroyed = g_deleted = 0;
  auto* owner = new TestWin(nullptr, true);
  ASSERT_TRUE(owner->Create());
  auto* kept = new TestWin(owner);
  auto* early = new TestWin(owner);
  kept->Create();
  early->Create();
  EXPECT_EQ(kept->Owner(), owner);
  delete early;  // an owner may delete its window itself first
  EXPECT_EQ(owner->OwnedWindows().size(), 1u);
  g_destroyed = g_deleted = 0;

  owner->allowClose = false;
  EXPECT_FALSE(owner->CloseWindow());
  EXPECT_TRUE(owner->IsCreated());
  EXPECT_EQ(g_destroyed, 0);

  owner->allowClose = true;
  EXPECT_TRUE(owner->CloseWindow());
  EXPECT_EQ(g_destroyed, 2);  // the owner and its remaining window
  EXPECT_EQ(g_deleted, 1);    // the owned window at once ...
  ui::ProcessPendingEvents();
  EXPECT_EQ(g_deleted, 2);  // ... the owner once the message is handled
}

TEST(WindowDrop, DroppedFilesArriveAsPaths) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  w.DragAcceptFiles(true);
  w.Show();
  EXPECT_TRUE(w.Host()->acceptDrops());
  // A file manager writes a byte of a name that is no UTF-8 as %XX: the
  // path keeps the byte, so it names that file and not the one shown with
  // U+FFFD in its place.
  ui::DeliverDroppedUrls(&w,
                         {QUrl::fromLocalFile("/tmp/a b/data.fma"), QUrl("http://example.org/x"),
                          QUrl::fromLocalFile("/tmp/b.txt"), QUrl("file:///tmp/m%E9sure%20%25.fma"),
                          QUrl::fromLocalFile(QString::fromUtf8("/tmp/\xCE\x94 #1?.fma"))});
  EXPECT_TRUE(w.dropped.empty());  // handled after the drop returns
  ui::ProcessPendingEvents();
  EXPECT_EQ(w.dropped, (std::vector<std::string>{"/tmp/a b/data.fma", "/tmp/b.txt",
                                                 PathFromUtf8("/tmp/m\xE9sure %.fma"),
                                                 PathFromUtf8("/tmp/\xCE\x94 #1?.fma")}));
  ASSERT_EQ(w.dropped.size(), 4u);
  EXPECT_EQ(ui::NativePath(w.dropped[2]), "/tmp/m\xE9sure %.fma");
  w.Destroy();
}

TEST(WindowTimers, SetAndKillById) {
  TestWin w;
  ASSERT_TRUE(w.Create());
  EXPECT_TRUE(w.SetTimer(476, 1000));
  EXPECT_TRUE(w.SetTimer(476, 500));  // setting it again replaces it
  w.KillTimer(476);
  w.KillTimer(476);
  w.Destroy();
  EXPECT_FALSE(w.SetTimer(1, 10));
}

}  // namespace
