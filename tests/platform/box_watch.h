#pragma once
// When a modal box or dialog is left to the user, for the tests of held
// input: decided by the state that the events leave, never by a time, so
// that a loaded machine changes only how long a test takes.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/win_qt.h"

// Calls what(box) from the box's own loop, once for each modal box or
// dialog that is up with the keyboard while no held input would go now:
// nothing typed before can answer it any more, and it stays for as long as
// the user leaves it. Watches only while it lives.
class OnBoxLeftToTheUser : public QObject {
 public:
  explicit OnBoxLeftToTheUser(std::function<void(QWidget* box)> what) : what_(std::move(what)) {
    ui::EnsureQtApp();
    // A modal loop announces each wait for events: whatever the events
    // before it changed has been done by then.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
              if (looking_ || !Waiting()) return;
              looking_ = true;
              // Looked at again behind the events already queued.
              QMetaObject::invokeMethod(
                  this,
                  [this] {
                    looking_ = false;
                    if (QWidget* box = Waiting()) {
                      seen_ = box;
                      what_(box);
                    }
                  },
                  Qt::QueuedConnection);
            });
  }

 private:
  QWidget* Waiting() const {
    QWidget* box = QApplication::activeModalWidget();
    if (!box || box == seen_ || !box->isActiveWindow() || ui::HeldInputGoesFirst()) return nullptr;
    return box;
  }

  std::function<void(QWidget*)> what_;
  QPointer<QWidget> seen_;
  bool looking_ = false;
};
