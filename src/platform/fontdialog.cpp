/*
 * Shows a modal font chooser and writes the result back into the caller's FontChoice. The starting
 * font, style row and size in tenths of a point are worked out first and fill the widgets; on OK
 * the widgets are compared with those starting values, so that only real changes reach the stored
 * font. One lambda turns the widgets into a font for both the sample text and the final result.
 * The size box needs extra care, because its list row has to follow what is typed without
 * disturbing the field. An installed hook answers in place of the dialog.
 */
#include "platform/fontdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "platform/draw_qt.h"
#include "platform/screen.h"
#include "platform/win_qt.h"

namespace ui {

namespace {

// The dialog works in points: the system font's height at `dpi` gives the
// starting size when no size in tenths is known.
QFont StartFont(const FontChoice& choice, int dpi) {
  QFont q = ToQFont(choice.font);
  // A known size in tenths wins. Otherwise a negative height counts pixels: -16 at 96 dpi gives 16
  // * 72 / 96 = 12 points. A zero or positive height leaves points at 0 and ends as 10.
  double points = choice.pointSizeTenths / 10.0;
  if (points <= 0 && choice.font.height < 0) points = -choice.font.height * 72.0 / dpi;
  q.setPointSizeF(points > 0 ? points : 10);
  return q;
}

void SwatchButton(QPushButton* button, Color c) {
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(c).name()));
}

// The list's current row is the size the field holds, or none for a size
// it does not list: the dropped list opens on it, and the arrow keys step
// from it (it stayed on the first row, 6, while the field held 12).
class SizeBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    // The base call comes first, since it is what puts the list on a row; clearing the row before
    // it would be undone.
    QComboBox::showPopup();
    // The toolkit's list opens on its first row when the box has none.
    if (currentIndex() < 0) view()->setCurrentIndex(QModelIndex());
  }
};

// Runs on each edit of the field. "12" finds row 6 and selects it, while "13" finds none and gives
// -1; when the row already fits, the early return also ends any repeated call.
void FollowTheField(QComboBox* sizes) {
  const int row = sizes->findText(sizes->currentText(), Qt::MatchExactly);
  if (row == sizes->currentIndex()) return;
  if (row >= 0) {
    sizes->setCurrentIndex(row);  // the same text: the field stays as it is
    return;
  }
  // No row clears the field's text: it is put back as it was, with its
  // cursor and selection.
  QLineEdit* field = sizes->lineEdit();
  const QString text = field->text();
  const int cursor = field->cursorPosition();
  const int start = field->selectionStart(), length = field->selectedText().size();
  // With the box's signals blocked, clearing and refilling the field neither calls this function
  // again through editTextChanged nor shows the preview an empty size.
  const QSignalBlocker quiet(sizes);
  sizes->setCurrentIndex(-1);
  field->setText(text);
  // A negative length leaves the cursor at the selection's left end. With "12" selected and the
  // cursor at 0, setSelection(2, -2) restores both.
  if (start >= 0 && length > 0)
    field->setSelection(cursor == start ? start + length : start,
                        cursor == start ? -length : length);
  else
    field->setCursorPosition(cursor);
}

}  // namespace

namespace {
std::function<bool(FontChoice&)>& Hook() {
  static std::function<bool(FontChoice&)> hook;
  return hook;
}
}  // namespace

void SetFontDialogHook(std::function<bool(FontChoice&)> hook) {
  Hook() = std::move(hook);
}

// Returns false on Cancel and leaves choice untouched; it is written only after OK, unless a hook
// answers.
bool ChooseFontDialog(Window* owner, FontChoice& choice) {
  if (Hook()) return Hook()(choice);
  detail::EnsureGuiApp();
  const int dpi = GetScreenMetrics().dpiY;
  const bool effects = choice.effects;
  const QFont start = StartFont(choice, dpi);
  // The family the toolkit really uses, which may differ from the stored face; later the list is
  // compared with this name, not with the face.
  const QString startFamily = QFontInfo(start).family();
  // The row number is 2 for bold plus 1 for italic, so the order of the style list must match:
  // bold italic is row 3. A weight of 600 starts as not bold.
  const int startStyle = (choice.font.weight >= 700 ? 2 : 0) + (choice.font.italic ? 1 : 0);
  const int startTenths = std::max(1, static_cast<int>(std::lround(start.pointSizeF() * 10)));

  // A plain dialog of our own: Qt's font chooser, embedded, opened on
  // another style of the family and took Enter for itself.
  QWidget* host = owner ? BoxOwnerWidget(owner) : QApplication::activeWindow();
  QDialog dialog(host);
  dialog.setWindowTitle(FromCp1252(choice.caption));
  auto* layout = new QGridLayout(&dialog);
  layout->addWidget(new QLabel(QStringLiteral("Font:"), &dialog), 0, 0);
  layout->addWidget(new QLabel(QStringLiteral("Style:"), &dialog), 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Size:"), &dialog), 0, 2);
  auto* families = new QListWidget(&dialog);
  families->setObjectName(QStringLiteral("family"));
  families->addItems(QFontDatabase::families());
  const QList<QListWidgetItem*> found = families->findItems(startFamily, Qt::MatchFixedString);
  if (!found.isEmpty()) families->setCurrentItem(found.first());
  layout->addWidget(families, 1, 0);
  auto* styles = new QListWidget(&dialog);
  styles->setObjectName(QStringLiteral("style"));
  styles->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                    QStringLiteral("Bold Italic")});
  styles->setCurrentRow(startStyle);
  layout->addWidget(styles, 1, 1);
  auto* sizes = new SizeBox(&dialog);
  sizes->setObjectName(QStringLiteral("size"));
  sizes->setEditable(true);
  for (int pt : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    sizes->addItem(QString::number(pt));
  sizes->setValidator(new QDoubleValidator(1, 1638, 1, sizes));
  QObject::connect(sizes, &QComboBox::editTextChanged, sizes, [sizes] { FollowTheField(sizes); });
  // The C locale writes a point as the decimal sign, as current() reads it back. 125 tenths become
  // "12.5" and 120 become "12", which matches a list row.
  sizes->setEditText(QLocale::c().toString(startTenths / 10.0, 'g', 5));
  FollowTheField(sizes);
  layout->addWidget(sizes, 1, 2, Qt::AlignTop);

  QCheckBox* underline = nullptr;
  QCheckBox* strikeOut = nullptr;
  // A working copy, so that a colour picked before Cancel is dropped.
  Color color = choice.color;
  if (effects) {
    // Only fonts that draw them offer underline, strike-out and colour.
    auto* box = new QGroupBox(QStringLiteral("Effects"), &dialog);
    auto* boxLayout = new QVBoxLayout(box);
    underline = new QCheckBox(QStringLiteral("Underline"), box);
    underline->setChecked(choice.font.underline);
    strikeOut = new QCheckBox(QStringLiteral("Strikeout"), box);
    strikeOut->setChecked(choice.font.strikeOut);
    auto* colorButton = new QPushButton(QStringLiteral("Colour ..."), box);
    // Otherwise Enter would press this button while it has the focus, instead of OK.
    colorButton->setAutoDefault(false);
    SwatchButton(colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&, colorButton] {
      const QColor picked = QColorDialog::getColor(ToQColor(color), &dialog);
      if (picked.isValid()) {
        color = FromQColor(picked);
        SwatchButton(colorButton, color);
      }
    });
    boxLayout->addWidget(underline);
    boxLayout->addWidget(strikeOut);
    boxLayout->addWidget(colorButton);
    layout->addWidget(box, 2, 0, 1, 3);
  }
  auto* sample = new QLabel(QStringLiteral("AaBbYyZz 0123"), &dialog);
  sample->setMinimumHeight(48);
  sample->setAlignment(Qt::AlignCenter);
  layout->addWidget(sample, 3, 0, 1, 3);
  const auto current = [&] {
    QFont f = start;
    if (families->currentItem()) f.setFamily(families->currentItem()->text());
    const int row = std::max(0, styles->currentRow());
    f.setWeight(row >= 2 ? QFont::Bold : QFont::Normal);
    f.setItalic(row % 2 == 1);
    bool ok = false;
    // Text that is no number, or not above zero, keeps the starting size, which then counts as
    // unchanged.
    const double pt = QLocale::c().toDouble(sizes->currentText(), &ok);
    if (ok && pt > 0) f.setPointSizeF(pt);
    if (underline) f.setUnderline(underline->isChecked());
    if (strikeOut) f.setStrikeOut(strikeOut->isChecked());
    return f;
  };
  const auto preview = [&] { sample->setFont(current()); };
  QObject::connect(families, &QListWidget::currentRowChanged, &dialog, preview);
  QObject::connect(styles, &QListWidget::currentRowChanged, &dialog, preview);
  QObject::connect(sizes, &QComboBox::currentTextChanged, &dialog, preview);
  // The starting rows and size were set before the signals were connected, so the first sample is
  // drawn by hand.
  preview();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons, 4, 0, 1, 3);
  families->setFocus();
  if (ExecModal(dialog) != QDialog::Accepted) return false;

  // What the user left alone stays exactly as it was.
  const QFont chosen = current();
  Font f = choice.font;
  int tenths = choice.pointSizeTenths > 0 ? choice.pointSizeTenths : startTenths;
  const int chosenTenths = std::max(1, static_cast<int>(std::lround(chosen.pointSizeF() * 10)));
  if (chosenTenths != startTenths) {
    tenths = chosenTenths;
    // 720 is 72 points per inch times ten: 120 tenths at 96 dpi give a height of -16.
    f.height = -MulDiv(tenths, dpi, 720);
  }
  if (families->currentItem() && families->currentItem()->text() != startFamily) {
    f.face = ToCp1252(chosen.family()).substr(0, kFaceNameSize - 1);
    // MappedFamily reads this byte when it neither knows the face nor finds it installed: 0x31
    // leads to the mono family, 0x02 to the sans one.
    f.pitchAndFamily = QFontInfo(chosen).fixedPitch() ? 0x31 : 0x02;
  }
  // Compared by row, so a weight of 600 survives unless another style is chosen.
  if (styles->currentRow() != startStyle) {
    f.weight = chosen.bold() ? 700 : 400;
    f.italic = chosen.italic();
  }
  if (effects) {
    f.underline = underline->isChecked();
    f.strikeOut = strikeOut->isChecked();
  }
  if (f.face != "Symbol" && f.charSet == kSymbolCharset) f.charSet = kAnsiCharset;
  choice.font = f;
  choice.pointSizeTenths = tenths;
  if (effects) choice.color = color;
  return true;
}

}  // namespace ui
