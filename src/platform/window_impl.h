#pragma once
// Private to the window files of the platform: the state behind a window and
// the widget its picture is shown in.
#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/resources.h"
#include "platform/win_qt.h"
#include "platform/window.h"

namespace ui {

class Canvas : public QWidget {
 public:
  explicit Canvas(WindowHost* host) : QWidget(host), host_(host) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // After a move: paints what has come onto a screen since it was left out.
  void PaintNewlyOnScreen() {
    if (offScreen_.isEmpty()) return;
    const QRegion now = offScreen_ & OnScreen();
    if (!now.isEmpty()) update(now);
  }

 protected:
  bool event(QEvent* e) override;

 private:
  // The part of the canvas on some screen (all of it when no screen is known).
  QRegion OnScreen() const {
    if (QGuiApplication::screens().isEmpty()) return rect();
    QRegion on;
    for (const QScreen* s : QGuiApplication::screens())
      on += QRect(mapFromGlobal(s->geometry().topLeft()), s->geometry().size());
    return on & rect();
  }

  WindowHost* host_;
  QRegion offScreen_;  // left out of the screen copy while off every screen
};

struct Window::Impl {
  Window* owner = nullptr;
  std::vector<Window*> owned;
  std::string caption;
  long long captionChanges = 0;
  QPointer<WindowHost> host;
  bool created = false;
  bool settingUp = false;  // inside SetupWindow, not yet shown
  // The size the program last gave the window (invalid: none, or the user
  // resized it since), and the size it had then.
  QSize placedSize;
  QSize placedFrom;
  std::vector<Dialog*> heldDialogs;
  bool autoDelete = true;
  bool destroyed = false;
  // Lives while the window does and its controls are its own: their
  // handlers hold it weakly, since a control outlives both with its host
  // awaiting its deferred delete.
  std::shared_ptr<int> life = std::make_shared<int>();

  // Off-screen layer and the deferred system paint.
  std::unique_ptr<Bitmap> layer;
  bool dirty = false;
  bool eraseAll = false;
  bool paintQueued = false;
  bool painting = false;
  Color background = kWhite;

  std::map<int, int> timerOfQt;  // Qt timer id -> our id
  std::map<int, int> qtOfTimer;

  struct ItemState {
    bool enabled = true;
    bool checked = false;
  };
  std::map<int, ItemState> items;
  std::multimap<int, QAction*> actions;
  std::vector<Accelerator> accelerators;

  std::map<int, std::unique_ptr<Control>> controls;
  std::unique_ptr<RadioGrouper> radios;
  std::vector<Dialog*> dialogs;
};

}  // namespace ui
