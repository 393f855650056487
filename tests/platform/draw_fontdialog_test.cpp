// The font dialog: its test hook, through which the windows' font commands
// are tested, and the real dialog driven as a user would.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <functional>
#include <string>

#include "platform/fontdialog.h"
#include "platform/screen.h"

namespace {

TEST(DrawFontDialog, HookAnswersInPlaceOfTheDialog) {
  ui::FontChoice seen;
  ui::SetFontDialogHook([&](ui::FontChoice& io) {
    seen = io;
    io.pointSizeTenths = 105;
    io.font.face = "Times";
    return true;
  });
  ui::FontChoice choice;
  choice.caption = "Axis scale font";
  choice.effects = true;
  EXPECT_TRUE(ui::ChooseFontDialog(nullptr, choice));
  EXPECT_EQ(seen.caption, "Axis scale font");
  EXPECT_TRUE(seen.effects);
  EXPECT_EQ(choice.pointSizeTenths, 105);
  EXPECT_EQ(choice.font.face, "Times");

  ui::SetFontDialogHook([](ui::FontChoice&) { return false; });
  EXPECT_FALSE(ui::ChooseFontDialog(nullptr, choice));
  ui::SetFontDialogHook({});
}

// Opens the real dialog on choice and lets act use it once it shows; a
// dialog act leaves open is cancelled, so a test never hangs.
bool RunDialog(ui::FontChoice& choice, const std::function<void(QDialog&)>& act) {
  QTimer::singleShot(0, [&] {
    QElapsedTimer clock;
    clock.start();
    while (!QApplication::activeModalWidget() && clock.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    act(*dialog);
    QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
  });
  return ui::ChooseFontDialog(nullptr, choice);
}

void PressEnter(QDialog& d) {
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(target, &press);
}

TEST(DrawFontDialog, OpensOnTheWindowsFontAndEnterKeepsIt) {
  ui::SetFontDialogHook({});
  struct Case {
    const char* face;
    int weight;
    bool italic;
  };
  const int dpi = ui::GetScreenMetrics().dpiY;
  for (const Case& c : {Case{"Times New Roman", 400, false}, Case{"Courier New", 700, true},
                        Case{"Arial", 400, true}, Case{"DejaVu Serif", 700, false}}) {
    ui::FontChoice choice;
    choice.font = ui::FontFromPoints(c.face, 12, dpi);
    choice.font.weight = c.weight;
    choice.font.italic = c.italic;
    choice.pointSizeTenths = 120;
    choice.caption = "Text font";
    const ui::FontChoice before = choice;
    EXPECT_TRUE(RunDialog(choice, PressEnter)) << c.face;  // Enter means OK
    EXPECT_EQ(choice.font, before.font) << c.face;
    EXPECT_EQ(choice.pointSizeTenths, 120) << c.face;
  }
}

// The Size list's current row is the size its field holds, as the dialog
// opens and as sizes are typed, or none for a size it does not list (it
// stayed on 6, the first row, while the field held 12); typing never moves
// the field's text or cursor.
TEST(DrawFontDialog, TheSizeListsCurrentRowIsTheFieldsSize) {
  ui::SetFontDialogHook({});
  struct Case {
    int tenths;         // the size the dialog opens on
    const char* typed;  // then typed into the field, when not null
    const char* field;  // what the field holds then
    const char* row;    // the list's current row, or "" for none
  };
  const Case cases[] = {
      {120, nullptr, "12", "12"}, {60, nullptr, "6", "6"}, {720, nullptr, "72", "72"},
      {105, nullptr, "10.5", ""}, {120, "14", "14", "14"}, {120, "13", "13", ""},
      {105, "48", "48", "48"},    {120, "100", "100", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tenths) + " " + (c.typed ? c.typed : "-"));
    ui::FontChoice choice;
    choice.font = ui::FontFromPoints("Arial", c.tenths / 10, ui::GetScreenMetrics().dpiY);
    choice.pointSizeTenths = c.tenths;
    QString field, row, dropped;
    int cursor = -1;
    RunDialog(choice, [&](QDialog& d) {
      auto* sizes = d.findChild<QComboBox*>("size");
      ASSERT_NE(sizes, nullptr);
      if (c.typed) {
        sizes->lineEdit()->selectAll();
        for (const char* k = c.typed; *k; ++k) {
          const QString text(QChar::fromLatin1(*k));
          QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (*k - '0'), Qt::NoModifier, text);
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (*k - '0'), Qt::NoModifier, text);
          QApplication::sendEvent(sizes->lineEdit(), &press);
          QApplication::sendEvent(sizes->lineEdit(), &release);
        }
        cursor = sizes->lineEdit()->cursorPosition();
      }
      field = sizes->currentText();
      row = sizes->currentIndex() < 0 ? QString() : sizes->itemText(sizes->currentIndex());
      sizes->showPopup();
      const QModelIndex current = sizes->view()->currentIndex();
      dropped = current.isValid() ? current.data().toString() : QString();
      sizes->hidePopup();
    });
    EXPECT_EQ(field, QString::fromLatin1(c.field));
    EXPECT_EQ(row, QString::fromLatin1(c.row));
    EXPECT_EQ(dropped, QString::fromLatin1(c.row));
    if (c.typed) {
      EXPECT_EQ(cursor, static_cast<int>(std::strlen(c.typed)));
    }
  }
}

TEST(DrawFontDialog, UnderlineAndStrikeoutOnlyWhereTheyApply) {
  ui::SetFontDialogHook({});
  for (bool effects : {false, true}) {
    ui::FontChoice choice;
    choice.effects = effects;
    int offered = 0;
    EXPECT_TRUE(RunDialog(choice, [&](QDialog& d) {
      for (QCheckBox* box : d.findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(&d)) continue;
        const QString text = box->text().remove('&');
        if (text.contains("Underline") || text.contains("Strikeout")) {
          ++offered;
          box->setChecked(true);
        }
      }
      d.accept();
    }));
    EXPECT_EQ(offered, effects ? 2 : 0);
    EXPECT_EQ(choice.font.underline, effects);
    EXPECT_EQ(choice.font.strikeOut, effects);
  }
}

}  // namespace
