// What only a real X display shows: the middle-click paste of the primary
// selection, modal boxes over the window that asked for them, minimised
// windows brought back, and the tips dialog active at start.
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/line_editor.h"
#include "core/window_slots.h"
#include "framework/textwin.h"
#include "framework/tzelwin.h"
#include "multivar/tbivwin.h"
#include "multivar/tscat2win.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/testing.h"
#include "platform/win_qt.h"
#include "platform/win_qt.h"
#include "shell/frame.h"
#include "shell/main_menu.h"
#include "shell/tips_dlg.h"
#include "shell/x11/xserver.h"
#include "shellcore/frame_settings.h"

namespace {

// Handles events until done() holds. The limit only tells a hang from
// progress: a display under load may take seconds for what normally takes
// milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void MiddleClick(QWidget* target) {
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::MiddleButton,
                    Qt::MiddleButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::MiddleButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

QWidget* Viewport(QWidget* edit) {
  if (auto* r = qobject_cast<QTextEdit*>(edit)) return r->viewport();
  if (auto* p = qobject_cast<QPlainTextEdit*>(edit)) return p->viewport();
  return edit;
}

xcb_connection_t* XConnection() {
  return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t XAtom(const char* name) {
  xcb_connection_t* c = XConnection();
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(r);
  return atom;
}

bool HasWmState(QWidget* w, xcb_atom_t state) {
  xcb_connection_t* c = XConnection();
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w->winId(), XAtom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
  bool has = false;
  if (r) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) has = has || atoms[i] == state;
  }
  free(r);
  return has;
}

// Counts the changes of one property of one window as the program handles
// them, in the order the server sent its events.
class PropertyWatch : public QAbstractNativeEventFilter {
 public:
  PropertyWatch(xcb_window_t window, xcb_atom_t property) : window_(window), property_(property) {
    qApp->installNativeEventFilter(this);
  }
  ~PropertyWatch() override { qApp->removeNativeEventFilter(this); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    const auto* ev = static_cast<const xcb_generic_event_t*>(message);
    if (type == "xcb_generic_event_t" && (ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
      if (p->window == window_ && p->atom == property_) {
        ++changes;
        time = p->time;
      }
    }
    return false;
  }
  int changes = 0;
  xcb_timestamp_t time = 0;  // of the last change, as the server sent it

 private:
  xcb_window_t window_;
  xcb_atom_t property_;
};

// Asks the window manager to put w above others or not, and waits until it
// has and the program has handled the news: the manager handles what it is
// asked in turn, so everything asked before has been handled too, and the
// program has handled what that did (a change of the keyboard's window
// comes before the news), not only seen the new state.
void AskKeepAbove(QWidget* w, bool above) {
  xcb_connection_t* c = XConnection();
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = w->winId();
  e.type = XAtom("_NET_WM_STATE");
  e.data.data32[0] = above ? 1 : 0;
  e.data.data32[1] = XAtom("_NET_WM_STATE_ABOVE");
  e.data.data32[3] = 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

bool KeepAbove(QWidget* w, bool above) {
  const xcb_atom_t state = XAtom("_NET_WM_STATE_ABOVE");
  PropertyWatch news(w->winId(), XAtom("_NET_WM_STATE"));
  // A manager that has not yet taken on a window just shown ignores what
  // it is asked about it: asked again until it has done it.
  for (int tries = 0; tries < 60; ++tries) {
    AskKeepAbove(w, above);
    if (WaitFor([&] { return news.changes > 0 && HasWmState(w, state) == above; }, 1000))
      return true;
  }
  return false;
}

// The manager has handled everything asked of it before, as with
// ManagerSettled, but asked and read at the server only: the program reads
// none of the news meanwhile. w is a window the manager has taken on.
bool ManagerSettledAtServer(QWidget* w) {
  const xcb_atom_t state = XAtom("_NET_WM_STATE_ABOVE");
  for (const bool above : {true, false}) {
    AskKeepAbove(w, above);
    bool done = false;
    for (int asked = 0; asked < 1000000 && !done; ++asked) done = HasWmState(w, state) == above;
    if (!done) return false;
  }
  return true;
}

// The window manager's offer of the keyboard to w (WM_TAKE_FOCUS), as it
// sends one to a window of the program with each grant of the keyboard.
void OfferKeyboard(xcb_window_t w) {
  xcb_connection_t* c = XConnection();
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = w;
  e.type = XAtom("WM_PROTOCOLS");
  e.data.data32[0] = XAtom("WM_TAKE_FOCUS");
  e.data.data32[1] = XCB_CURRENT_TIME;  // the toolkit asks at the latest time it has read
  xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

// Two windows of the program side by side, shown in turn.
std::array<ui::Window*, 2> ShowSideBySide(const char* first, const char* second) {
  std::array<ui::Window*, 2> windows{new ui::Window(nullptr, first),
                                     new ui::Window(nullptr, second)};
  int x = 100;
  for (ui::Window* w : windows) {
    w->SetAutoDelete(false);
    w->Create();
    w->SetPlacement({x, 100, x + 300, 300, false, false});
    w->Show();
    x += 350;
  }
  return windows;
}

void DestroyWindows(std::initializer_list<ui::Window*> windows) {
  for (ui::Window* w : windows) {
    w->Destroy();
    delete w;
  }
  ui::ProcessPendingEvents();
}

// Waits until the window manager has handled everything asked of it
// before (late resizes, activations) and the program has handled what
// that did: a question to the manager and its answer, not a time.
bool ManagerSettled(QWidget* w) {
  return KeepAbove(w, true) && KeepAbove(w, false);
}

}  // namespace

TEST(XDisplay, MiddleClickPastesOnlyAPrimarySelectionThatExists) {
  REQUIRE_X_DISPLAY();
  // Every kind of multi-line edit: the text windows' rich edit and the
  // dialogs' plain and centred edits.
  auto* w = new TPreTextWin(nullptr, "text", "", "", 4);
  w->Create();
  w->Show();
  ui::ControlTemplate plain;
  plain.kind = ui::ControlKind::kEdit;
  plain.id = 501;
  plain.cx = 100;
  plain.cy = 40;
  plain.flags = {"MULTILINE"};
  ui::ControlTemplate centred = plain;
  centred.id = 502;
  centred.y = 50;
  centred.flags = {"MULTILINE", "CENTER"};
  const std::vector<ui::Control*> edits{w->Edit(), w->CreateControl(plain),
                                        w->CreateControl(centred)};
  ASSERT_TRUE(WaitFor([&] { return HostWidget(w)->isVisible(); }));
  QClipboard* clipboard = QGuiApplication::clipboard();
  ASSERT_TRUE(clipboard->supportsSelection());
  for (ui::Control* e : edits) {
    ASSERT_NE(e, nullptr);
    e->SetText("kept");
    clipboard->clear(QClipboard::Selection);  // no program owns the selection
    QApplication::processEvents();
    MiddleClick(Viewport(e->Widget()));
    EXPECT_EQ(e->GetText(), "kept") << e->Id();
    clipboard->setText("pasted ", QClipboard::Selection);
    e->SetSelection(0, 0);
    MiddleClick(Viewport(e->Widget()));
    EXPECT_NE(e->GetText().find("pasted"), std::string::npos) << e->Id();
  }
  w->Destroy();
  delete w;
  ui::ProcessPendingEvents();
}

namespace {

class XFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_X_DISPLAY();
    WindowSlots.fill(kSlotFree);
  }
  void TearDown() override {
    if (frame_) {
      ui::SetMessageBoxHook([](const std::string&, const std::string&, unsigned) { return 1; });
      frame_->CloseWindow();
      delete frame_;
      ui::SetMessageBoxHook({});
    }
    ui::ProcessPendingEvents();
  }
  TStatFrame& Start() {
    frame_ = new TStatFrame(nullptr, kFrameTitle);
    frame_->SetAutoDelete(false);
    frame_->Create();
    frame_->Show();
    frame_->UpdateWindow();
    EXPECT_TRUE(WaitFor([&] { return HostWidget(frame_)->isVisible(); }));
    return *frame_;
  }
  // Runs command, and while the modal box it opens runs, what. The box is
  // then closed with Esc.
  void WithModalBox(int command, const std::function<void(QWidget*)>& what) {
    WithModalBox([&] { frame_->DispatchCommand(command); }, what);
  }
  // The same for a modal box that start opens.
  void WithModalBox(const std::function<void()>& start, const std::function<void(QWidget*)>& what) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      WaitFor([] { return QApplication::activeModalWidget() != nullptr; });
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      seen = true;
      what(box);
      QTimer::singleShot(0, box, [box] { box->close(); });
    });
    start();
    EXPECT_TRUE(seen);
  }
  TStatFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(XFrameTest, BoxesBelongToTheVisibleWindowThatAskedForThem) {
  TStatFrame& f = Start();
  QWidget* frameHost = HostWidget(&f);
  const auto ownedByFrame = [&](QWidget* box) {
    EXPECT_EQ(box->parentWidget(), frameHost);
    ASSERT_NE(box->windowHandle(), nullptr);
    EXPECT_EQ(box->windowHandle()->transientParent(), frameHost->windowHandle());
  };
  // A message box the frame's hidden helper shows: a file that is no matrix.
  // It stands over the frame, and for the window manager over the tips,
  // which have the keyboard at start.
  const std::string path = std::string(getenv("MORVANTA_HOME")) + "/plain.fma";
  { std::ofstream(path) << "not a matrix"; }
  ASSERT_NE(f.Tips(), nullptr);
  QWidget* tips = f.Tips()->Host();
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == tips; }));
  WithModalBox([&] { f.OpenDataFile(path); },
               [&](QWidget* box) {
                 EXPECT_EQ(box->parentWidget(), frameHost);
                 ASSERT_NE(box->windowHandle(), nullptr);
                 EXPECT_EQ(box->windowHandle()->transientParent(), tips->windowHandle());
               });
  WithModalBox(kCmAbout, ownedByFrame);
}

TEST_F(XFrameTest, TipsShownAtStartAreActiveAndEscCloses) {
  TStatFrame& f = Start();
  ASSERT_NE(f.Tips(), nullptr);
  QWidget* tips = f.Tips()->Host();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == tips; }))
      << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                       : std::string("no active window"));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : tips, &esc);
  EXPECT_TRUE(WaitFor([&] { return !tips->isVisible(); }));
}

TEST_F(XFrameTest, HelpAndTipsComeBackFromMinimised) {
  TStatFrame& f = Start();
  f.DispatchCommand(kCmHelpMain);
  TPreTextWin* help = static_cast<TZELWin*>(f.ServiceWindow())->HelpWindow();
  ASSERT_NE(help, nullptr);
  struct Case {
    int command;
    QWidget* host;
  };
  for (const Case& c : {Case{kCmHelpMain, HostWidget(help)}, Case{kCmTips, f.Tips()->Host()}}) {
    f.DispatchCommand(c.command);
    ASSERT_TRUE(WaitFor([&] { return c.host->isVisible(); })) << c.command;
    c.host->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return c.host->isMinimized(); })) << c.command;
    f.DispatchCommand(c.command);
    EXPECT_TRUE(WaitFor([&] { return !c.host->isMinimized() && c.host->isVisible(); }))
        << c.command;
    EXPECT_TRUE(WaitFor([&] { return c.host->isActiveWindow(); })) << c.command;
  }
  // The text fills the window again (minimised, it was laid out for no size).
  const ui::Rect client = help->GetClientRect();
  EXPECT_GE(help->Edit()->Widget()->width(), client.right - client.left);
  EXPECT_GE(help->Edit()->Widget()->height(), client.bottom - client.top);
}

TEST(XDisplay, PlacementSurvivesAStoreAndRestoreInEveryState) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no window states";
  struct Case {
    const char* name;
    bool zoomed;
    bool minimized;
  };
  const ui::Placement normal{100, 120, 400, 300, false, false};
  for (const Case& c : {Case{"normal", false, false}, Case{"maximised", true, false},
                        Case{"minimised", false, true}}) {
    ui::Placement want = normal;
    want.zoomed = c.zoomed;
    want.minimized = c.minimized;
    // Closed in that state three times over: the stored placement stays put.
    ui::Placement stored = want;
    for (int round = 0; round < 3; ++round) {
      auto* w = new ui::Window(nullptr, "placement");
      w->SetAutoDelete(false);
      w->Create();
      w->SetPlacement(stored);
      w->Show();
      QWidget* host = HostWidget(w);
      if (c.zoomed) w->Maximize();
      if (c.minimized) w->Minimize();
      // The window manager settles the state and then the frame: wait for the
      // placement itself.
      EXPECT_TRUE(WaitFor([&] {
        return host->isVisible() && host->isMaximized() == c.zoomed &&
               host->isMinimized() == c.minimized && w->GetPlacement() == want;
      })) << c.name;
      stored = w->GetPlacement();
      EXPECT_EQ(stored, want) << c.name << " round " << round;
      w->Destroy();
      delete w;
      ui::ProcessPendingEvents();
    }
  }
}

TEST(XDisplay, AWindowAskedForOffTheScreenDoesNotTakeTheKeyboardFromOneAskedForLater) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
  const auto [first, second] = ShowSideBySide("first", "second");
  QWidget* firstHost = HostWidget(first);
  QWidget* secondHost = HostWidget(second);
  ASSERT_TRUE(WaitFor([&] { return secondHost->isActiveWindow(); }));
  // What the two shows asked for is all done before the test begins: the
  // manager can put the keyboard in the first and back after the second was
  // seen active.
  ASSERT_TRUE(KeepAbove(secondHost, true));
  ASSERT_TRUE(KeepAbove(secondHost, false));
  ASSERT_TRUE(secondHost->isActiveWindow());
  // The first is asked for while off the screen, then the second.
  first->Hide();
  first->SetActive();
  second->SetActive();
  bool firstTookIt = false;
  QObject watching;  // the watch ends with the test, however it ends
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &watching, [&](QWindow* now) {
    firstTookIt = firstTookIt || now == firstHost->windowHandle();
  });
  // The first comes back on the screen, not asking for the keyboard itself
  // (nor given it for being new there: Qt reads the attribute only when it
  // makes the native window, and tells the manager through this property).
  firstHost->setAttribute(Qt::WA_ShowWithoutActivating);
  firstHost->windowHandle()->setProperty("_q_showWithoutActivating", true);
  firstHost->show();
  ASSERT_TRUE(WaitFor([&] { return firstHost->windowHandle()->isExposed(); }));
  ASSERT_TRUE(KeepAbove(firstHost, true));
  ASSERT_TRUE(KeepAbove(firstHost, false));
  EXPECT_FALSE(firstTookIt);
  EXPECT_TRUE(WaitFor([&] { return secondHost->isActiveWindow(); }));
  DestroyWindows({first, second});
}

TEST(XDisplay, AfterAMessageBoxTheKeyboardGoesBackToTheFieldThatHadIt) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
  auto* plot = new ui::Window(nullptr, "plot");
  plot->SetAutoDelete(false);
  plot->Create();
  plot->SetPlacement({100, 100, 500, 400, false, false});
  plot->Show();
  ASSERT_TRUE(WaitFor([&] { return HostWidget(plot)->isActiveWindow(); }));
  {
    // A modeless dialog of the plot whose field has the keyboard; the plot
    // shows the message about the field's text.
    QDialog dialog(HostWidget(plot));
    QLineEdit field(&dialog);
    dialog.move(200, 200);
    dialog.show();
    dialog.activateWindow();
    field.setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &field; }));
    // The box takes the keyboard, as on a desktop, and is answered. For the
    // window manager it stands over the dialog, not the plot: the manager
    // gives the keyboard back to that window when the box goes.
    QWindow* boxOver = nullptr;
    QTimer::singleShot(0, [&boxOver] {
      WaitFor([] {
        QWidget* box = QApplication::activeModalWidget();
        return box && QApplication::activeWindow() == box;
      });
      if (QWidget* box = QApplication::activeModalWidget()) {
        if (box->windowHandle()) boxOver = box->windowHandle()->transientParent();
        box->close();
      }
    });
    ui::MessageBox(plot, "cannot understand", "plot", ui::kMbOk);
    EXPECT_EQ(boxOver, dialog.windowHandle());
    EXPECT_TRUE(WaitFor([&] {
      return QApplication::activeWindow() == &dialog && QApplication::focusWidget() == &field;
    }));
    // Settled there, not taken away by the window manager afterwards.
    EXPECT_TRUE(ManagerSettled(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), &field);
  }
  plot->Destroy();
  delete plot;
  ui::ProcessPendingEvents();
}

namespace {

// Where the window manager stacks w among the program's windows (higher is
// nearer the top), -1 when it does not list it.
int StackPosition(QWidget* w) {
  xcb_connection_t* c = XConnection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, XAtom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
      nullptr);
  int at = -1;
  if (r) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(r));
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
      if (ids[i] == static_cast<xcb_window_t>(w->winId())) at = i;
  }
  free(r);
  return at;
}

// Stats > 2D plots > A, column 2 against column 1.
void MakePlotAOfColumnsOneAndTwo(TBivWin* data) {
  ui::Dialog::SetModalHook([](ui::Dialog& d) {
    d.GetItem(295)->SetSelIndex(0);
    d.GetItem(296)->SetSelIndex(1);
    d.ClickButton(1);
  });
  data->DispatchCommand(kCmScatter2First);
  ui::Dialog::SetModalHook({});
}

}  // namespace

// The 2-D plot's regression report of a perfect line comes with "not enough
// variation": once the message is answered the report, shown just before
// it, is in front of the plot and has the keyboard.
TEST(XDisplay, APerfectFitsReportIsInFrontOnceItsMessageIsAnswered) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
  auto* data = new TBivWin(nullptr, "fit.fma");
  data->readFlag = false;
  data->writeFlag = false;
  data->Create();
  data->SetPlacement({50, 50, 450, 350, false, false});
  data->Show();
  data->Table().Assign(6, 2, {1, 3, 2, 5, 3, 7, 4, 9, 5, 11, 6, 13}, {});  // y = 1 + 2x
  data->Table().SetDefaultHeadings();
  data->DataChanged(true, true);
  data->modified = false;
  MakePlotAOfColumnsOneAndTwo(data);
  TScat2Win* plot = data->PlotWindows[0];
  ASSERT_NE(plot, nullptr);
  QWidget* plotHost = HostWidget(plot);
  ASSERT_TRUE(WaitFor([&] { return plotHost->isActiveWindow(); }));
  std::string message;
  QTimer::singleShot(0, [&message] {
    WaitFor([] {
      QWidget* box = QApplication::activeModalWidget();
      return box && QApplication::activeWindow() == box;
    });
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      message = box->text().toStdString();
      box->close();
    }
  });
  plot->ExecuteMenuCommand(kCmPlotRegression);
  EXPECT_EQ(message, "not enough variation");
  ASSERT_NE(plot->RegressionWindow, nullptr);
  QWidget* report = HostWidget(plot->RegressionWindow);
  EXPECT_TRUE(WaitFor(
      [&] { return report->isActiveWindow() && StackPosition(report) > StackPosition(plotHost); }));
  // Settled there, not taken back by the plot afterwards.
  EXPECT_TRUE(ManagerSettled(report));
  EXPECT_TRUE(report->isActiveWindow());
  EXPECT_GT(StackPosition(report), StackPosition(plotHost));
  data->Destroy();
  delete data;
  ui::ProcessPendingEvents();
}

// A plot's size is a change only when the user gives it. On a display the
// window manager applies the program's sizes late, in resizes of its own:
// a saved plot read back and shown, and one the program moves to another
// size while shown, stay unmodified; one resized from outside the program
// (as the user's drag on the frame reaches it) is modified.
TEST(XDisplay, APlotsSizeIsAChangeOnlyWhenTheUserGivesIt) {
  REQUIRE_X_DISPLAY();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("look-" + std::to_string(::getpid()) + ".fma"))
          .string();
  auto makeData = [](const std::string& name) {
    auto* data = new TBivWin(nullptr, name);
    data->readFlag = false;
    data->writeFlag = false;
    data->Create();
    data->SetPlacement({50, 50, 450, 350, false, false});
    data->Show();
    return data;
  };
  // Painted at the size its window has now, once that size has settled.
  auto painted = [](TScat2Win* plot, int width, int height) {
    QWidget* host = HostWidget(plot);
    EXPECT_TRUE(WaitFor([&] {
      return host->isVisible() && host->width() == width && host->height() == height;
    })) << width
        << "x" << height;
    EXPECT_TRUE(ManagerSettled(host));  // late resizes of the window manager
    plot->RepaintPicture();
    plot->UpdateWindow();
    ui::ProcessPendingEvents();
  };
  {
    TBivWin* data = makeData("made.fma");
    data->Table().Assign(4, 2, {1, 3, 2, 5, 3, 4, 4, 9}, {});
    data->Table().SetDefaultHeadings();
    data->DataChanged(true, true);
    MakePlotAOfColumnsOneAndTwo(data);
    ASSERT_NE(data->PlotWindows[0], nullptr);
    data->PlotWindows[0]->PlaceWindow(120, 140, 430, 310, 0);
    painted(data->PlotWindows[0], 430, 310);
    data->SetFileName(path);
    ASSERT_TRUE(data->WriteFile());
    data->ClearModified();
    data->Destroy();
    delete data;
  }
  TBivWin* data = makeData("read.fma");
  data->SetFileName(path);
  ASSERT_LE(data->LoadFile(), 0);
  data->DispatchCommand(kCmScatter2First);  // shown, as the file has it
  TScat2Win* plot = data->PlotWindows[0];
  ASSERT_NE(plot, nullptr);
  painted(plot, 430, 310);
  EXPECT_FALSE(data->PlotsModified()) << "shown";

  plot->PlaceWindow(140, 160, 380, 280, 0);
  painted(plot, 380, 280);
  EXPECT_FALSE(data->PlotsModified()) << "placed by the program while shown";

  const std::uint32_t size[] = {460, 330};
  xcb_configure_window(XConnection(), static_cast<xcb_window_t>(HostWidget(plot)->winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(XConnection());
  painted(plot, 460, 330);
  EXPECT_TRUE(data->PlotsModified()) << "resized from outside";

  data->ClearModified();
  data->Destroy();
  delete data;
  ui::ProcessPendingEvents();
  std::filesystem::remove(path);
}

namespace {

// The server's keyboard mapping: `per` symbols for each key code from
// `first` on (none when it cannot be read).
struct KeyboardMap {
  xcb_keycode_t first = 0;
  int count = 0;
  int per = 0;
  std::vector<xcb_keysym_t> syms;
  xcb_keysym_t At(int key, int column) const { return syms[key * per + column]; }
};

KeyboardMap ReadKeyboardMap() {
  xcb_connection_t* c = XConnection();
  const xcb_setup_t* setup = xcb_get_setup(c);
  KeyboardMap map;
  map.first = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* r =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, map.first, count), nullptr);
  if (r) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
    map.count = count;
    map.per = r->keysyms_per_keycode;
    map.syms.assign(syms, syms + count * map.per);
  }
  free(r);
  return map;
}

// The key code that types sym on the server's keyboard, 0 when none does.
xcb_keycode_t KeyCodeOf(xcb_keysym_t sym) {
  const KeyboardMap map = ReadKeyboardMap();
  for (int i = 0; i < map.count; ++i)
    if (map.At(i, 0) == sym) return static_cast<xcb_keycode_t>(map.first + i);
  return 0;
}

// The server's time now: a property changed on a window of a connection
// of our own, whose notice carries it.
xcb_timestamp_t ServerTime() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t w = xcb_generate_id(c);
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, 0, w, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "t");
  xcb_flush(c);
  xcb_timestamp_t time = 0;
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
    const bool got = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    if (got) time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
    free(e);
    if (got) break;
  }
  xcb_disconnect(c);
  return time;
}

// A key typed as the server sends it to the window to (with the keyboard's
// modifier state), at the server's time now.
void ServerKeyCode(xcb_window_t to, xcb_keycode_t code, uint16_t state) {
  xcb_connection_t* c = XConnection();
  xcb_key_press_event_t e{};
  e.detail = code;
  e.time = ServerTime();
  e.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  e.event = to;
  e.same_screen = 1;
  e.state = state;
  e.response_type = XCB_KEY_PRESS;
  xcb_send_event(c, 0, to, XCB_EVENT_MASK_KEY_PRESS, reinterpret_cast<const char*>(&e));
  e.response_type = XCB_KEY_RELEASE;
  xcb_send_event(c, 0, to, XCB_EVENT_MASK_KEY_RELEASE, reinterpret_cast<const char*>(&e));
  xcb_flush(c);
}

void ServerKey(xcb_window_t to, xcb_keysym_t sym, bool alt) {
  ServerKeyCode(to, KeyCodeOf(sym), alt ? XCB_MOD_MASK_1 : 0);
}

// Keys pressed and released as a user types them: the server sends each to
// the window that has its keyboard when it reads the request. Held down
// first, a modifier holds for the keys after it. Requests of the program's
// own connection, so they come after what the program asked before.
void TypeOnKeyboard(std::initializer_list<xcb_keysym_t> syms, bool firstHeld = false) {
  xcb_connection_t* c = XConnection();
  std::vector<xcb_keycode_t> codes;
  for (xcb_keysym_t sym : syms) codes.push_back(KeyCodeOf(sym));
  size_t from = 0;
  if (firstHeld) xcb_test_fake_input(c, XCB_KEY_PRESS, codes[from++], 0, XCB_NONE, 0, 0, 0);
  for (size_t i = from; i < codes.size(); ++i) {
    xcb_test_fake_input(c, XCB_KEY_PRESS, codes[i], 0, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, codes[i], 0, XCB_NONE, 0, 0, 0);
  }
  if (firstHeld) xcb_test_fake_input(c, XCB_KEY_RELEASE, codes[0], 0, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
}

// The server gives the keyboard to the window to at once, past the window
// manager: a set-up step, not a user's choice (ClickOn is that).
void GiveKeyboard(xcb_window_t to) {
  xcb_connection_t* c = XConnection();
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, to, XCB_CURRENT_TIME);
  xcb_flush(c);
}

// A user's click inside the window to, near its top right corner (the
// windows of these tests overlap on their left): the window manager takes
// it and gives that window the keyboard at the click's server time, in the
// order the server saw it among everything else.
void ClickOn(xcb_window_t to) {
  xcb_connection_t* c = XConnection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, to), nullptr);
  const int16_t x = g ? static_cast<int16_t>(g->width - 20) : 20;
  free(g);
  xcb_translate_coordinates_reply_t* r =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, to, root, x, 20), nullptr);
  if (!r) return;
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, 0, root, r->dst_x, r->dst_y, 0);
  xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, 0, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, 0, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
  free(r);
}

// A key code that types nothing, given sym (and Sym) for the test: the
// mapping changes while the program runs. 0 when none is free.
xcb_keycode_t MapSpareKey(xcb_keysym_t lower, xcb_keysym_t upper) {
  const KeyboardMap map = ReadKeyboardMap();
  xcb_keycode_t code = 0;
  for (int i = map.count - 1; i > 8 && !code; --i) {
    bool empty = true;
    for (int k = 0; k < map.per; ++k) empty = empty && map.At(i, k) == 0;
    if (empty) code = static_cast<xcb_keycode_t>(map.first + i);
  }
  if (code) {
    std::vector<xcb_keysym_t> row(map.per, 0);
    row[0] = lower;
    if (map.per > 1) row[1] = upper;
    xcb_connection_t* c = XConnection();
    xcb_change_keyboard_mapping(c, 1, code, static_cast<uint8_t>(map.per), row.data());
    xcb_flush(c);
  }
  return code;
}

// Once a modal box or dialog is up and active, runs what on it (a look
// every few milliseconds, the program's loop running meanwhile). The look
// ends with scope, the test's: it never types into a later test's dialog.
void OnActiveModal(QObject* scope, const std::function<void(QWidget*)>& what) {
  auto* look = new QTimer(scope);
  QObject::connect(look, &QTimer::timeout, [look, what] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || QApplication::activeWindow() != box || !box->isVisible()) return;
    look->stop();
    look->deleteLater();
    what(box);
  });
  look->start(5);
}

// Runs what as a handler of the program's event loop runs (the questions a
// close box asks): what comes between two of its dialogs is the handler's.
void AsAHandler(const std::function<void()>& what) {
  QEventLoop loop;
  QTimer::singleShot(0, [&] {
    what();
    loop.quit();
  });
  loop.exec();
}

xcb_window_t XId(QWidget* w) {
  return static_cast<xcb_window_t>(w->winId());
}

// A window that notes the characters it takes, and where the keyboard is:
// the window that has it at the server, whatever the program believes.
class KeyWin : public ui::Window {
 public:
  explicit KeyWin(const char* name) : Window(nullptr, name) { SetAutoDelete(false); }
  void EvChar(int ch) override { typed += static_cast<char>(ch); }
  std::string typed;
};

xcb_window_t ServerFocus() {
  xcb_connection_t* c = XConnection();
  xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const xcb_window_t focus = r ? r->focus : static_cast<xcb_window_t>(XCB_NONE);
  free(r);
  return focus;
}

// Keys typed on the keyboard go where the server has it: the toolkit takes
// a box as active once the window manager offers it the keyboard, which
// the server may move there later.
void WaitForServerFocusIn(QWidget* box) {
  EXPECT_TRUE(WaitFor([box] { return ServerFocus() == XId(box); }));
}

// A window of another program: its own connection to the server, managed
// by the window manager like any other.
class ForeignWindow {
 public:
  ForeignWindow() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    id_ = xcb_generate_id(c_);
    const uint32_t mask =
        XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, screen->root, 600, 500, 200, 150, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    xcb_map_window(c_, id_);
    xcb_flush(c_);
  }
  ~ForeignWindow() { xcb_disconnect(c_); }
  xcb_window_t Id() const { return id_; }
  // Whether it is mapped (the manager has taken it on).
  bool Mapped() {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id_), nullptr);
    const bool mapped = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return mapped;
  }
  // The keys it has taken so far.
  int KeysTaken() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if ((e->response_type & 0x7f) == XCB_KEY_PRESS) ++keys_;
      free(e);
    }
    return keys_;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t id_ = 0;
  int keys_ = 0;
};

// A window for the tests of keys typed after an answer; the program
// stalls (as a loaded machine stalls it) after each answer for the test's
// parameter in milliseconds, before the next question comes.
class XAnswer : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    REQUIRE_X_DISPLAY();
    if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
    scope_ = std::make_unique<QObject>();
    data_ = Open("noname1", 100);
    ASSERT_TRUE(WaitFor([&] { return HostWidget(data_)->isActiveWindow(); }));
    ui::SetStallForTests(GetParam());
    // A box left open by a lost key fails the test rather than waits; the
    // limit tells a lost key from a slow machine, and counts from the keys.
    guard_ = new QTimer(scope_.get());
    guard_->setSingleShot(true);
    QObject::connect(guard_, &QTimer::timeout, [this] {
      if (ui::AnswerModal(ui::ModalAnswer::kEscape)) guard_->start(kGuardMs);
    });
  }
  void TearDown() override {
    scope_.reset();  // its looks and guard end with the test
    ui::SetStallForTests(0);
    for (ui::Window* w : {data_, other_})
      if (w) {
        w->Destroy();
        delete w;
      }
    ui::ProcessPendingEvents();
  }
  ui::Window* Open(const char* name, int x, ui::Window* w = nullptr) {
    if (!w) {
      w = new ui::Window(nullptr, name);
      w->SetAutoDelete(false);
    }
    w->Create();
    w->SetPlacement({x, 100, x + 400, 400, false, false});
    w->Show();
    return w;
  }
  // Once a box is up and active, runs what on it.
  void OnBox(const std::function<void(QWidget*)>& what) { OnActiveModal(scope_.get(), what); }
  // Keys are on their way: the guard counts from now.
  void Sent() { guard_->start(kGuardMs + 2 * GetParam()); }
  int Ask(const char* question) {
    return ui::MessageBox(data_, question, "careful!", ui::kMbYesNoCancel);
  }
  // Answers "save changes to noname1?" (Yes expected) and reads what the
  // dialog that comes next (a line editor standing for Save As) takes.
  std::string YesThenName() {
    std::string name;
    AsAHandler([&] {
      EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdYes);
      LineEditor(data_, name).Execute();
    });
    return name;
  }
  // Whether keys can be typed on the server's keyboard (TypeOnKeyboard);
  // the pointer goes over no window of the program's, so that where the
  // keyboard goes does not depend on a window under it.
  static bool KeyboardTyping() {
    xcb_connection_t* c = XConnection();
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present) return false;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, 0, XCB_NONE, 0, 0, 0);
    return true;
  }
  static constexpr int kGuardMs = 30000;
  std::unique_ptr<QObject> scope_;
  ui::Window* data_ = nullptr;
  ui::Window* other_ = nullptr;
  QTimer* guard_ = nullptr;
};

// Runs what once, when the window it watches leaves the screen.
class WhenHidden : public QObject {
 public:
  explicit WhenHidden(std::function<void()> what) : what_(std::move(what)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Hide && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      o->removeEventFilter(this);
      what_();
    }
    return false;
  }

 private:
  std::function<void()> what_;
};

}  // namespace

// The program hands the keyboard back for an answer at the answer's server
// time: where the user has clicked another window since, the server keeps
// it there, however late the request comes.
TEST(XDisplay, AHandBackLosesToTheUsersClickAfterTheAnswerOrInItsMillisecond) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
  const auto [below, chosen] = ShowSideBySide("below", "chosen");
  QWidget* belowHost = HostWidget(below);
  QWidget* chosenHost = HostWidget(chosen);
  ASSERT_TRUE(WaitFor([&] { return chosenHost->isActiveWindow(); }));
  // The manager is done with the windows' activations before the set-up
  // moves the keyboard past it.
  ASSERT_TRUE(ManagerSettled(chosenHost));
  GiveKeyboard(XId(belowHost));
  ASSERT_TRUE(WaitFor([&] { return belowHost->isActiveWindow(); }));
  ASSERT_TRUE(ManagerSettled(belowHost));
  const xcb_timestamp_t answered = ServerTime();
  // The server takes a request of the same millisecond as the last change
  // of focus; a user's click comes later than that.
  while (ServerTime() == answered) {
  }
  ClickOn(XId(chosenHost));
  ASSERT_TRUE(WaitFor([&] { return ServerFocus() == XId(chosenHost); }));
  ui::GiveKeyboardAt(belowHost, answered);
  EXPECT_EQ(ServerFocus(), XId(chosenHost));  // a round trip: the request is read
  // At a time after the click, the same request moves it.
  ui::GiveKeyboardAt(belowHost, ServerTime());
  EXPECT_EQ(ServerFocus(), XId(belowHost));
  // A click in the answer's own millisecond (keys and click sent at once),
  // granted by the manager at the click's time: the hand-back yields.
  const xcb_timestamp_t together = ServerTime();
  xcb_set_input_focus(XConnection(), XCB_INPUT_FOCUS_PARENT, XId(chosenHost), together);
  ui::HandKeyboardBack(belowHost, together);
  EXPECT_EQ(ServerFocus(), XId(chosenHost));
  DestroyWindows({below, chosen});
}

// The window manager judges a new window's claim to the keyboard by the
// user time it is mapped with: the time of the user's last input to the
// program, not of news the program read after it (a property changed on
// one of its windows), or a question that comes after the user has gone to
// another program takes the keys typed there.
TEST(XDisplay, ANewWindowIsMappedWithTheTimeOfTheUsersLastInput) {
  REQUIRE_X_DISPLAY();
  if (!XWindowManagerRunning()) GTEST_SKIP() << "openbox is not installed: no activation";
  auto* typed = new KeyWin("typed");
  auto* next = new ui::Window(nullptr, "next");
  next->SetAutoDelete(false);
  typed->Create();
  typed->SetPlacement({100, 100, 400, 300, false, false});
  typed->Show();
  QWidget* host = HostWidget(typed);
  ASSERT_TRUE(WaitFor([&] { return host->isActiveWindow(); }));
  ASSERT_TRUE(ManagerSettled(host));
  xcb_connection_t* c = XConnection();
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, 0, XCB_NONE, 0, 0, 0);  // off the windows
  const xcb_timestamp_t beforeKey = ServerTime();
  TypeOnKeyboard({'k'});
  ASSERT_TRUE(WaitFor([&] { return typed->typed == "k"; }));
  const xcb_timestamp_t afterKey = ServerTime();
  while (ServerTime() == afterKey) {
  }
  const xcb_atom_t news = XAtom("MORVANTA_TEST_NEWS");
  PropertyWatch watch(XId(host), news);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, XId(host), news, XCB_ATOM_STRING, 8, 1, "x");
  xcb_flush(c);
  ASSERT_TRUE(WaitFor([&] { return watch.changes == 1; }));
  next->Create();
  next->SetPlacement({450, 100, 750, 300, false, false});
  next->Show();
  QWidget* nextHost = HostWidget(next);
  ASSERT_TRUE(WaitFor([&] { return nextHost->windowHandle()->isExposed(); }));
  // The time is on the window itself or on the one it names for it.
  auto property = [c](xcb_window_t w, xcb_atom_t name, xcb_atom_t type) -> std::uint32_t {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1), nullptr);
    std::uint32_t value = 0;
    if (r && xcb_get_property_value_length(r) == 4)
      value = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    free(r);
    return value;
  };
  xcb_window_t timeWindow =
      property(XId(nextHost), XAtom("_NET_WM_USER_TIME_WINDOW"), XCB_ATOM_WINDOW);
  if (!timeWindow) timeWindow = XId(nextHost);
  const std::uint32_t userTime = property(timeWindow, XAtom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL);
  EXPECT_GE(userTime, beforeKey);
  EXPECT_LE(userTime, afterKey);
  EXPECT_LT(userTime, watch.time);
  DestroyWindows({typed, next});
}

INSTANTIATE_TEST_SUITE_P(Stalls, XAnswer, ::testing::Values(0, 300, 1300, 3000),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Stalled" + std::to_string(info.param) + "ms";
                         });

// Runs what once, as the second modal dialog of the test is shown: before
// the toolkit has asked for its map.
class WhenSecondModalShown : public QObject {
 public:
  explicit WhenSecondModalShown(std::function<void()> what) : what_(std::move(what)) {
    qApp->installEventFilter(this);
  }
  ~WhenSecondModalShown() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) {
      auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && w->isModal() && w != first_) {
        if (!first_) {
          first_ = w;
        } else if (what_) {
          std::exchange(what_, nullptr)();
        }
      }
    }
    return false;
  }

 private:
  QWidget* first_ = nullptr;
  std::function<void()> what_;
};

// Alt+Y answers "save changes?" and Save As (here a second question) comes
// up. The n typed into the window below arrives as that box comes, while
// the toolkit still has its keyboard in the window below, which the new box
// blocks: the toolkit drops such a key. It answers the question that came
// next, however long the program took.
TEST_P(XAnswer, AKeyTypedRightAfterAnAnswerGoesToTheQuestionThatComesNext) {
  const xcb_window_t below = XId(HostWidget(data_));
  WhenSecondModalShown typeAsTheNextComes([&] {
    ServerKey(below, 'n', false);
    Sent();
  });
  OnBox([&](QWidget* box) {
    ServerKey(XId(box), 'y', true);
    Sent();
  });
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdYes);
    EXPECT_EQ(Ask("overwrite existing file?"), ui::kIdNo);
  });
}

// Alt+N Alt+N at full speed: the second, sent to the answered box, answers
// the second question.
TEST_P(XAnswer, AltNTwiceAtOnceAnswersTwoQuestions) {
  OnBox([&](QWidget* box) {
    ServerKey(XId(box), 'n', true);
    ServerKey(XId(box), 'n', true);
    Sent();
  });
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo);
    EXPECT_EQ(Ask("save changes to noname2?"), ui::kIdNo);
  });
}

// Alt+Y, then 1 2 Return typed on the keyboard just as the answered box goes
// from the screen: before the window manager has given the keyboard to
// another window. The keys reach the dialog that comes next.
//
// The window manager is held from the answer until the keys are typed (the
// program's connection holds the server): it cannot move the keyboard on
// first, so only the box's own hand-over gets the keys to the program.
TEST_P(XAnswer, KeysTypedAsTheAnsweredBoxGoesReachTheDialogThatComesNext) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  xcb_connection_t* c = XConnection();
  WhenHidden typeWhenGone([&] {
    TypeOnKeyboard({'1', '2', 0xff0d});  // Return
    ServerFocus();  // a round trip: the keys have gone where the keyboard is
    xcb_ungrab_server(c);
    xcb_flush(c);
    Sent();
  });
  OnBox([&](QWidget* box) {
    box->installEventFilter(&typeWhenGone);
    WaitForServerFocusIn(box);
    xcb_grab_server(c);
    TypeOnKeyboard({0xffe9, 'y'}, true);  // Alt+Y
    Sent();
  });
  EXPECT_EQ(YesThenName(), "12");
}

// Alt+N and Space at once: the Space, press and release, presses the
// button of the question that comes next.
TEST_P(XAnswer, SpaceTypedAtOnceAfterAnAnswerPressesTheNextQuestionsButton) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  OnBox([&](QWidget* box) {
    WaitForServerFocusIn(box);
    TypeOnKeyboard({0xffe9, 'n'}, true);  // Alt+N
    TypeOnKeyboard({' '});
    Sent();
  });
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo);
    EXPECT_EQ(Ask("save changes to noname2?"), ui::kIdYes);  // its default button
  });
}

// Alt+N, and the user clicks another window before the next question
// comes and types n there: the n is that window's, and the next
// question waits for its own answer (here Alt+C).
TEST_P(XAnswer, AKeyTypedIntoAnotherWindowAfterAnAnswerAnswersNothing) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  other_ = Open("notebook", 560);
  const xcb_window_t notebook = XId(HostWidget(other_));
  WhenHidden typeElsewhere([&] {
    // A click, and the n once the window manager has moved the keyboard
    // there, as a user's hand follows the click.
    ClickOn(notebook);
    EXPECT_TRUE(WaitFor([&] { return ServerFocus() == notebook; }));
    TypeOnKeyboard({'n'});
    OnBox([&](QWidget*) {
      TypeOnKeyboard({0xffe9, 'c'}, true);  // Alt+C
      Sent();
    });
  });
  OnBox([&](QWidget* box) {
    box->installEventFilter(&typeElsewhere);
    WaitForServerFocusIn(box);
    TypeOnKeyboard({0xffe9, 'n'}, true);  // Alt+N
    Sent();
  });
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo);
    EXPECT_EQ(Ask("save changes to noname2?"), ui::kIdCancel);
  });
}

// Alt+N, and as the box goes the user clicks another window, of this
// program or of another one: the keyboard stays there. The program never
// takes it back for the window the box stood over. (A focus set past the
// window manager would not do: the manager's own fallback for the box's
// window may come after it.)
TEST_P(XAnswer, TheKeyboardStaysWhereTheUserPutItAfterAnAnswer) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  auto* notebook = new KeyWin("notebook");
  other_ = Open("notebook", 560, notebook);
  ForeignWindow foreign;
  ASSERT_TRUE(WaitFor([&] { return foreign.Mapped(); }));
  ASSERT_TRUE(ManagerSettled(HostWidget(data_)));
  for (const xcb_window_t elsewhere : {XId(HostWidget(other_)), foreign.Id()}) {
    GiveKeyboard(XId(HostWidget(data_)));
    ASSERT_TRUE(WaitFor([&] { return HostWidget(data_)->isActiveWindow(); }));
    // The manager has handled the last round's windows and focus changes.
    ASSERT_TRUE(ManagerSettled(HostWidget(data_)));
    WhenHidden putElsewhere([&] { ClickOn(elsewhere); });
    OnBox([&](QWidget* box) {
      box->installEventFilter(&putElsewhere);
      WaitForServerFocusIn(box);
      TypeOnKeyboard({0xffe9, 'n'}, true);  // Alt+N
      Sent();
    });
    AsAHandler([&] { EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo); });
    // Everything the program asked of the server and the manager is done.
    ASSERT_TRUE(ManagerSettled(HostWidget(data_)));
    EXPECT_EQ(ServerFocus(), elsewhere) << (elsewhere == foreign.Id() ? "another program" : "ours");
    if (elsewhere == foreign.Id()) continue;
    // And what the user types next goes there.
    EXPECT_TRUE(WaitFor([&] { return HostWidget(other_)->isActiveWindow(); }));
    TypeOnKeyboard({'a', 'b'});
    EXPECT_TRUE(WaitFor([&] { return notebook->typed == "ab"; })) << notebook->typed;
  }
}

// Alt+N, and the user clicks a window of another program before the next
// question is up: the question comes without the keyboard, and what the
// user types goes on where the user put it.
TEST_P(XAnswer, AQuestionThatComesAfterTheUserWentToAnotherProgramLeavesItTheKeyboard) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  ForeignWindow foreign;
  ASSERT_TRUE(WaitFor([&] { return foreign.Mapped(); }));
  GiveKeyboard(XId(HostWidget(data_)));
  ASSERT_TRUE(WaitFor([&] { return HostWidget(data_)->isActiveWindow(); }));
  ASSERT_TRUE(ManagerSettled(HostWidget(data_)));
  OnBox([&](QWidget* box) {
    WaitForServerFocusIn(box);
    TypeOnKeyboard({0xffe9, 'n'}, true);  // Alt+N
    Sent();
  });
  xcb_window_t focusWithTheQuestion = XCB_NONE;
  int keysThere = 0;
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo);
    ClickOn(foreign.Id());
    // Asked of the server only, the program reads the news of the click
    // (its window's loss of the keyboard) while the question is up; the
    // manager has handled the click, and its news, before the question
    // comes, as a user's click does at a human pace.
    for (int asked = 0; asked < 100000 && ServerFocus() != foreign.Id(); ++asked) {
    }
    EXPECT_EQ(ServerFocus(), foreign.Id());
    EXPECT_TRUE(ManagerSettledAtServer(HostWidget(data_)));
    // The manager's offer of the keyboard that came with its grant to the
    // owner as the first question went, read only once the next is up.
    OfferKeyboard(XId(HostWidget(data_)));
    auto* look = new QTimer(scope_.get());
    QObject::connect(look, &QTimer::timeout, [&, look] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box || !box->isVisible()) return;
      look->stop();
      // The manager has taken the box on and done all it was asked.
      EXPECT_TRUE(ManagerSettled(box));
      focusWithTheQuestion = ServerFocus();
      TypeOnKeyboard({'k'});
      EXPECT_TRUE(WaitFor([&] { return foreign.KeysTaken() > 0; }));
      keysThere = foreign.KeysTaken();
      ui::AnswerModal(ui::ModalAnswer::kEscape);
    });
    look->start(5);
    EXPECT_EQ(Ask("save changes to noname2?"), ui::kIdCancel);
  });
  EXPECT_EQ(focusWithTheQuestion, foreign.Id());
  EXPECT_EQ(keysThere, 1);
}

// A question minimised and brought back is still open, and its answer
// is the one given after.
TEST_P(XAnswer, AQuestionMinimisedAndBroughtBackTakesItsAnswer) {
  int hidden = 0;
  OnBox([&](QWidget* box) {
    box->showMinimized();
    EXPECT_TRUE(WaitFor([&] { return box->isMinimized(); }));
    hidden = box->isMinimized() ? 1 : 0;
    box->showNormal();
    box->activateWindow();
    OnBox([&](QWidget* again) {
      ServerKey(XId(again), 'y', true);
      Sent();
    });
  });
  AsAHandler([&] { EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdYes); });
  EXPECT_EQ(hidden, 1);
}

// "No" ends the chain of questions and its window closes; a b c typed at
// once after Alt+N belong to the window that has the keyboard once it has
// gone.
TEST_P(XAnswer, KeysTypedAtOnceAfterANoThatClosesTheWindowGoToTheNextWindow) {
  if (!KeyboardTyping()) GTEST_SKIP() << "the X server has no test extension";
  auto* notebook = new KeyWin("notebook");
  other_ = Open("notebook", 560, notebook);
  ASSERT_TRUE(WaitFor([&] { return HostWidget(other_)->isActiveWindow(); }));
  GiveKeyboard(XId(HostWidget(data_)));
  ASSERT_TRUE(WaitFor([&] { return HostWidget(data_)->isActiveWindow(); }));
  OnBox([&](QWidget* box) {
    WaitForServerFocusIn(box);
    TypeOnKeyboard({0xffe9, 'n'}, true);  // Alt+N
    TypeOnKeyboard({'a', 'b', 'c'});
    Sent();
  });
  AsAHandler([&] {
    EXPECT_EQ(Ask("save changes to noname1?"), ui::kIdNo);
    data_->Destroy();
    delete data_;
    data_ = nullptr;
  });
  EXPECT_TRUE(WaitFor([&] { return notebook->typed == "abc"; })) << notebook->typed;
}

// Keypad digits with NumLock on and a letter of a mapping changed while
// the program runs, typed at once after Alt+Y: the field of the dialog that
// comes next takes them as the toolkit translates them.
TEST_P(XAnswer, KeypadAndAccentedKeysAfterAnAnswerReachTheNextDialog) {
  const xcb_keycode_t accented = MapSpareKey(0xe9, 0xc9);  // é, É
  ASSERT_NE(accented, 0);
  const xcb_keycode_t keypad1 = KeyCodeOf(0xff9c);  // KP_End, KP_1 with NumLock
  ASSERT_NE(keypad1, 0);
  const xcb_window_t below = XId(HostWidget(data_));
  OnBox([=, this](QWidget* box) {
    ServerKey(XId(box), 'y', true);
    GiveKeyboard(below);
    ServerKeyCode(below, keypad1, XCB_MOD_MASK_2);
    ServerKeyCode(below, accented, 0);
    ServerKeyCode(below, KeyCodeOf(0xff0d), 0);  // Return
    Sent();
  });
  EXPECT_EQ(YesThenName(), "1\xe9");  // the system's text is single-byte
}

// A dead key and the letter it accents, typed into the window below as
// Save As comes after Alt+Y: the input method keeps the dead key and makes
// one letter of the two, and the keys after it are not held up by the key
// it kept.
TEST_P(XAnswer, ADeadKeyAfterAnAnswerAccentsTheLetterInTheNextDialog) {
  const xcb_keycode_t dead = MapSpareKey(0xfe51, 0xfe51);  // dead_acute
  ASSERT_NE(dead, 0);
  const xcb_window_t below = XId(HostWidget(data_));
  WhenSecondModalShown typeAsTheNextComes([&] {
    ServerKeyCode(below, dead, 0);
    ServerKey(below, 'e', false);
    ServerKeyCode(below, KeyCodeOf(0xff0d), 0);  // Return
    Sent();
  });
  OnBox([&](QWidget* box) {
    ServerKey(XId(box), 'y', true);
    Sent();
  });
  EXPECT_EQ(YesThenName(), "\xe9");
}
