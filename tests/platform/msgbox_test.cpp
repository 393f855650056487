// The real message boxes, shown on the offscreen platform and answered as a
// user answers them: every button, Escape and the close box give the ids the
// callers rely on ("save changes?" must never read Cancel as No).
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "platform/app.h"
#include "platform/testing.h"

namespace {

using ui::ModalAnswer;

TEST(RealMessageBox, EveryAnswerGivesItsId) {
  ui::SetMessageBoxHook({});
  struct Case {
    unsigned flags;
    ModalAnswer how;
    int button;
    int id;
  } cases[] = {
      {ui::kMbOk, ModalAnswer::kButton, ui::kIdOk, ui::kIdOk},
      {ui::kMbOk, ModalAnswer::kEscape, 0, ui::kIdOk},
      {ui::kMbOk, ModalAnswer::kCloseBox, 0, ui::kIdOk},
      {ui::kMbOkCancel, ModalAnswer::kButton, ui::kIdOk, ui::kIdOk},
      {ui::kMbOkCancel, ModalAnswer::kButton, ui::kIdCancel, ui::kIdCancel},
      {ui::kMbOkCancel, ModalAnswer::kEscape, 0, ui::kIdCancel},
      {ui::kMbOkCancel, ModalAnswer::kCloseBox, 0, ui::kIdCancel},
      {ui::kMbYesNo, ModalAnswer::kButton, ui::kIdYes, ui::kIdYes},
      {ui::kMbYesNo, ModalAnswer::kButton, ui::kIdNo, ui::kIdNo},
      {ui::kMbYesNo, ModalAnswer::kEscape, 0, ui::kIdNo},
      {ui::kMbYesNo, ModalAnswer::kCloseBox, 0, ui::kIdNo},
      {ui::kMbYesNoCancel, ModalAnswer::kButton, ui::kIdYes, ui::kIdYes},
      {ui::kMbYesNoCancel, ModalAnswer::kButton, ui::kIdNo, ui::kIdNo},
      {ui::kMbYesNoCancel, ModalAnswer::kButton, ui::kIdCancel, ui::kIdCancel},
      {ui::kMbYesNoCancel, ModalAnswer::kEscape, 0, ui::kIdCancel},
      {ui::kMbYesNoCancel, ModalAnswer::kCloseBox, 0, ui::kIdCancel},
      {ui::kMbYesNoCancel | ui::kMbIconQuestion | ui::kMbTaskModal, ModalAnswer::kButton, ui::kIdNo,
       ui::kIdNo},
      // The underlined letter typed alone answers, as in the program's dialogs.
      {ui::kMbYesNoCancel, ModalAnswer::kLetter, 'n', ui::kIdNo},
      {ui::kMbYesNoCancel, ModalAnswer::kLetter, 'y', ui::kIdYes},
      {ui::kMbYesNoCancel, ModalAnswer::kLetter, 'c', ui::kIdCancel},
      {ui::kMbYesNo, ModalAnswer::kLetter, 'n', ui::kIdNo},
  };
  for (const Case& c : cases) {
    ui::AnswerNextModal(c.how, c.button);
    EXPECT_EQ(ui::MessageBox(nullptr, "Save changes?", "careful!", c.flags), c.id)
        << "flags " << c.flags << " answer " << static_cast<int>(c.how) << " " << c.button;
    ui::ProcessPendingEvents();
  }
}

// A short text under a longer caption: the box is wide enough for the whole
// caption in the title bar beside the bar's icon and buttons (Qt's own
// allowance leaves "success" cut above "EMF saved").
TEST(RealMessageBox, CaptionIsNeverCut) {
  ui::SetMessageBoxHook({});
  const QString caption = "success";
  int width = 0, needed = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    width = box->width();
    needed = QFontMetrics(box->font()).horizontalAdvance(caption);
    box->accept();
  });
  ui::MessageBox(nullptr, "EMF saved", caption.toStdString(), ui::kMbOk);
  EXPECT_GT(needed, 0);
  EXPECT_GE(width, needed + 120) << "caption " << needed;
}

}  // namespace
