/*
 * Builds Qt widgets that behave like the system's dialog controls, and gives them one common
 * interface. MakeControl picks a maker by the template's kind; the maker creates the widget, puts
 * in its first text and then connects Qt signals to the owner's callbacks, so building sends no
 * notifications. Control afterwards reaches the widget by casting it to its real Qt class, and a
 * cast that fails makes the operation a no-op or an empty answer. State that Control has no field
 * for, such as the raw label text and the length limit, lives in dynamic properties on the widget,
 * where signal handlers and Control both find it.
 */
#include "platform/controls.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

#include "platform/text.h"
#include "platform/win_qt.h"

namespace ui {
namespace {

// Keys of dynamic properties set on the widgets. Makers write them before any Control exists, so
// the widget is the one place that both sides can reach.
const char* const kRawText = "morvantaRawText";
const char* const kLimit = "morvantaLimit";
const char* const kCrLf = "morvantaCrLf";

// Multi-line edits hold CR LF line ends, as the system's edit controls do.
QString FromSystemLines(std::string_view text) {
  // Qt's documents take '\n' alone as a line end, so dropping every CR turns "a\r\nb" into two
  // blocks without a stray character at the end of the first.
  QString s = ToQString(text);
  s.remove(QChar('\r'));
  return s;
}

// A static text is only shown: a file's name in it ("save changes to
// ...?") shows its characters as a caption does, not the bytes that carry
// them.
QString ShownLines(std::string_view text) {
  QString s = ToQDisplay(text);
  s.remove(QChar('\r'));
  return s;
}

// The inverse of FromSystemLines: each '\n' gets a CR before it, so "a\nb" (3 characters) becomes
// "a\r\nb" (4). The input must hold no CR of its own, or the line end would carry two.
std::string ToSystemLines(const QString& text) {
  std::string in = FromQString(text), out;
  out.reserve(in.size());
  for (char c : in) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

const char* const kChangeStart = "morvantaChangeStart";
const char* const kChangeEnd = "morvantaChangeEnd";

// Length as the control's texts count it: a line end is two characters
// (CR LF). Counted from the document's sizes, never from its text, so a key
// typed into a long text costs the same as into a short one.
int SystemLength(const QTextDocument* d) {
  // characterCount includes the final paragraph mark, hence the first -1; each block after the
  // first adds one for its CR. For "ab" and "cd" on two lines that is 6 - 1 + (2 - 1) = 6, the
  // length of "ab\r\ncd".
  return d->characterCount() - 1 + (d->blockCount() - 1);
}

// Remembers where the last change put its characters, so that what goes
// over the limit is taken from what was typed or pasted, not from the end
// of the text.
void WatchChanges(QObject* e, QTextDocument* d) {
  // contentsChange comes from the document before the edit reports textChanged, so EnforceLimit
  // finds the range of the very change it is called for. A pure deletion adds nothing and leaves
  // an empty range.
  QObject::connect(d, &QTextDocument::contentsChange, e, [e](int pos, int, int added) {
    e->setProperty(kChangeStart, pos);
    e->setProperty(kChangeEnd, pos + added);
  });
}

// Refuses what goes over the limit: the newest characters go first, then,
// when a lowered limit asks for more, the end of the text.
template <class Edit>
void EnforceLimit(Edit* e) {
  const int limit = e->property(kLimit).toInt();
  // An edit that never got a limit has no such property; it reads as 0, which means no limit.
  if (limit <= 0) return;
  QTextDocument* d = e->document();
  int over = SystemLength(d) - limit;
  if (over <= 0) return;
  // Removing text makes the edit emit textChanged, which would enter this function again and
  // notify the owner twice. The document's own signals still pass, so the recorded range follows
  // the removal.
  const QSignalBlocker block(e);
  const int last = d->characterCount() - 1;  // the final paragraph mark is not text
  // Walks back from `from`, never past `stop`, until enough is dropped, then removes the stretch
  // in one step. A line end counts two, so with 1 character over and a line end last, the whole
  // line end goes and the text finishes one below the limit.
  const auto cutBack = [&](int from, int stop) {
    int cut = from;
    while (over > 0 && cut > stop) {
      --cut;
      over -= d->characterAt(cut) == QChar::ParagraphSeparator ? 2 : 1;
    }
    if (cut == from) return;
    QTextCursor c(d);
    c.setPosition(cut);
    c.setPosition(from, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  };
  // The recorded range may be older than the present text, as when LimitText calls, so both ends
  // are clamped into it. Both are read before the first cut, because the cut overwrites the
  // properties.
  const int end = std::clamp(e->property(kChangeEnd).toInt(), 0, last);
  const int start = std::clamp(e->property(kChangeStart).toInt(), 0, end);
  // With limit 5 and "abcde", pasting "XY" after "ab" gives "abXYcde": 2 over, range 2 to 4. The
  // cut goes from 4 back to 2 and leaves "abcde", not "abXYc".
  cutBack(end, start);
  // The first cut may have shortened the document, so its end is measured anew.
  if (over > 0) cutBack(d->characterCount() - 1, 0);
}

// X11's middle click pastes the primary selection; when no program owns it,
// Qt 6.4's text control crashes inside its own paste of the empty mime data
// it is handed. The edits take plain text only, so they paste it themselves.
template <class Base>
class GuardedTextEdit : public Base {
 public:
  using Base::Base;

 protected:
  // The source may be null or carry no text, as with an unowned primary selection; both are
  // refused here and again at the insertion.
  bool canInsertFromMimeData(const QMimeData* source) const override {
    return source && source->hasText();
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (source && source->hasText()) this->insertPlainText(source->text());
  }
};

using PlainEdit = GuardedTextEdit<QPlainTextEdit>;
using RichEdit = GuardedTextEdit<QTextEdit>;

}  // namespace

// Drops the '&' that marks a mnemonic and turns a doubled one into a single: "&Open" gives "Open",
// "A && B" gives "A & B". A lone '&' at the very end disappears too.
QString MnemonicFreeText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QChar('&')) {
      if (i + 1 < text.size() && text[i + 1] == QChar('&')) {
        out += QChar('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Must be called for every control in template order, since a run of neighbouring radio buttons
// forms one exclusive group. Any other control ends the run, and so does a radio button with
// GROUP, which starts a group of its own. For radio, radio, edit, radio the result is two groups,
// of two and one.
void RadioGrouper::Add(const ControlTemplate& t, QWidget* w) {
  auto* radio = qobject_cast<QRadioButton*>(w);
  if (!radio) {
    lastWasRadio_ = false;
    return;
  }
  if (!current_ || !lastWasRadio_ || t.Has("GROUP")) {
    // The group is a child of owner_, which deletes it; current_ only points to the newest one.
    current_ = new QButtonGroup(owner_);
    current_->setExclusive(true);
  }
  current_->addButton(radio);
  lastWasRadio_ = true;
}

namespace {

// One maker per control kind: each builds the widget and wires its events.

QWidget* MakeStatic(QWidget* parent, const ControlTemplate& t) {
  const QString text = ToQString(t.text);
  auto* l = new QLabel(MnemonicFreeText(text), parent);
  // The label shows its text without mnemonic marks, so the text as given is kept aside for
  // GetText to return.
  l->setProperty(kRawText, text);
  // Without this QLabel guesses the format, and a text that looks like markup would be rendered
  // instead of shown as written.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  const Qt::Alignment h = t.kind == ControlKind::kCText   ? Qt::AlignHCenter
                          : t.kind == ControlKind::kRText ? Qt::AlignRight
                                                          : Qt::AlignLeft;
  l->setAlignment(h | Qt::AlignTop);
  return l;
}

// A multi-line text of either editor: CR LF lines and a length limit.
// `prepare` sets what must be set before the text goes in.
template <class Editor, class Prepare>
QWidget* MakeTextEditor(QWidget* parent, const ControlTemplate& t, const ControlEvents& events,
                        Prepare prepare) {
  auto* e = new Editor(parent);
  // Runs before setPlainText so that the text is laid out under the options it sets, such as
  // centring.
  prepare(e);
  e->setProperty(kCrLf, true);
  e->setPlainText(FromSystemLines(t.text));
  e->setReadOnly(t.Has("READONLY"));
  // Connected after the first text is in: that text counts as no change, and a limit set later
  // takes its excess from the end.
  WatchChanges(e, e->document());
  // The limit is enforced before the owner is told, so a handler that reads the text finds it
  // already cut. Texts set by the program pass this way as well, which is how SetText obeys the
  // limit. The callbacks are captured by value and do not depend on the caller's object.
  QObject::connect(e, &Editor::textChanged, e, [e, id = t.id, events] {
    EnforceLimit(e);
    if (events.notify) events.notify(id, kNotifyChange);
  });
  return e;
}

QWidget* MakeRichEdit(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  return MakeTextEditor<RichEdit>(parent, t, events,
                                  [](RichEdit* e) { e->setAcceptRichText(false); });
}

QWidget* MakeLineEdit(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  auto* e = new QLineEdit(ToQString(t.text), parent);
  e->setReadOnly(t.Has("READONLY"));
  if (t.Has("CENTER")) e->setAlignment(Qt::AlignHCenter);
  // Comes after CENTER, so a template with both flags is right-aligned.
  if (t.Has("RIGHT")) e->setAlignment(Qt::AlignRight);
  if (t.Has("PASSWORD")) e->setEchoMode(QLineEdit::Password);
  if (t.Has("NUMBER"))
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
  // textChanged also fires for changes made by the program, so SetText notifies the owner just as
  // typing does.
  QObject::connect(e, &QLineEdit::textChanged, e, [id = t.id, events] {
    if (events.notify) events.notify(id, kNotifyChange);
  });
  return e;
}

QWidget* MakeEdit(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  // One-line edits ignore line ends and limits of the document kind; they go to QLineEdit, which
  // has its own maximum length.
  if (!t.Has("MULTILINE")) return MakeLineEdit(parent, t, events);
  if (!t.Has("CENTER")) return MakeTextEditor<PlainEdit>(parent, t, events, [](PlainEdit*) {});
  // Only the rich text editor centres lines.
  return MakeTextEditor<RichEdit>(parent, t, events, [](RichEdit* e) {
    e->setAcceptRichText(false);
    QTextOption centred(Qt::AlignHCenter);
    // The new option replaces the document's whole default, wrapping included, so the wrap mode is
    // stated: a word wider than the edit is broken instead of running out of view.
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    e->document()->setDefaultTextOption(centred);
  });
}

QWidget* MakeButton(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  auto* b = new QPushButton(ToQString(t.text), parent);
  b->setDefault(t.Has("DEFAULT"));
  // In a dialog, Qt makes push buttons auto-default, and one with the focus would then take over
  // the Enter key from the default button.
  b->setAutoDefault(t.Has("DEFAULT"));
  QObject::connect(b, &QPushButton::clicked, b, [id = t.id, events] {
    if (events.command) events.command(id);
  });
  return b;
}

QWidget* MakeCheckOrRadio(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  const QString text = ToQString(t.text);
  QAbstractButton* b = t.kind == ControlKind::kCheckBox
                           ? static_cast<QAbstractButton*>(new QCheckBox(text, parent))
                           : static_cast<QAbstractButton*>(new QRadioButton(text, parent));
  // clicked is emitted for the user's clicks and for click(), not for setChecked, so
  // Control::SetCheck changes the state without sending a command.
  QObject::connect(b, &QAbstractButton::clicked, b, [id = t.id, events] {
    if (events.command) events.command(id);
  });
  return b;
}

QWidget* MakeGroupBox(QWidget* parent, const ControlTemplate& t) {
  return new QGroupBox(ToQString(t.text), parent);
}

// A combo box's list drops below its field, as the system's does, and not
// as a menu over the field that grows to the screen's height.
class DroppedListStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    // 0 asks for a plain list under the field; every other hint goes on to the application's
    // style.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// One style serves all combo boxes, because setStyle does not take ownership. It is a child of the
// application and dies with it; the QPointer then reads null, and the next call makes a new one.
QStyle* DroppedList() {
  static QPointer<DroppedListStyle> style;
  if (!style) {
    style = new DroppedListStyle;
    style->setParent(qApp);
  }
  return style;
}

// The template's height holds the field and its dropped list together: the
// list shows the rows that fit below the field and scrolls through the rest.
// The measure empties the box, an editable one's text too: it comes before
// anything is put in.
void FitDroppedList(QComboBox* c, int templateHeight) {
  // A row measured, not a selection made: the dialog hears nothing.
  const QSignalBlocker quiet(c);
  const int fieldHeight = std::max(1, c->sizeHint().height());
  c->addItem(QStringLiteral("0"));
  const int row = std::max(1, c->view()->sizeHintForRow(0));
  c->clear();
  // With a template height of 100, a field of 20 and rows of 16 this gives (100 - 20) / 16 = 5
  // rows. A template no taller than the field still gets one row, and the lower bound on `row`
  // keeps the division from meeting zero.
  c->setMaxVisibleItems(std::max(1, (templateHeight - fieldHeight) / row));
}

QWidget* MakeComboBox(QWidget* parent, const ControlTemplate& t, const QRect& r,
                      const ControlEvents& events) {
  const int id = t.id;
  auto* c = new QComboBox(parent);
  // The style and the editable flag must be set before the measuring, since both can alter the
  // sizes. The text follows it, because measuring clears the box, and the signals are connected
  // last.
  c->setStyle(DroppedList());
  c->setEditable(!t.Has("DROPDOWNLIST"));
  FitDroppedList(c, r.height());
  if (c->isEditable()) {
    c->setEditText(ToQString(t.text));
    QObject::connect(c, &QComboBox::editTextChanged, c, [id, events] {
      if (events.notify) events.notify(id, kNotifyChange);
    });
  }
  // Fires for selections made by the program too, unless the caller blocks signals as AddString
  // and ClearList do.
  QObject::connect(c, &QComboBox::currentIndexChanged, c, [id, events] {
    if (events.notify) events.notify(id, kNotifySelChange);
  });
  return c;
}

QWidget* MakeListBox(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  const int id = t.id;
  auto* l = new QListWidget(parent);
  // MULTIPLE: the user picks any set of items (click toggles one).
  if (t.Has("MULTIPLE")) l->setSelectionMode(QAbstractItemView::MultiSelection);
  QObject::connect(l, &QListWidget::currentRowChanged, l, [id, events] {
    if (events.notify) events.notify(id, kNotifySelChange);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [id, events] {
    if (events.notify) events.notify(id, kNotifyDblClk);
  });
  return l;
}

// The system's scroll code of a slider action, -1 for none.
int ScrollCodeOf(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return kSbLineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return kSbLineDown;
    case QAbstractSlider::SliderPageStepSub:
      return kSbPageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return kSbPageDown;
    case QAbstractSlider::SliderToMinimum:
      return kSbTop;
    case QAbstractSlider::SliderToMaximum:
      return kSbBottom;
    case QAbstractSlider::SliderMove:
      return kSbThumbTrack;
    default:
      return -1;
  }
}

QWidget* MakeScrollBar(QWidget* parent, const ControlTemplate& t, const ControlEvents& events) {
  const int id = t.id;
  auto* s = new QScrollBar(t.Has("VERTICAL") ? Qt::Vertical : Qt::Horizontal, parent);
  s->setRange(0, 100);
  // When actionTriggered arrives, the slider position has already moved but the value has not.
  // After a page step of 10 from 40, sliderPosition() is 50 while value() is still 40, so the new
  // position is the one passed on.
  QObject::connect(s, &QScrollBar::actionTriggered, s, [s, id, events](int action) {
    const int code = ScrollCodeOf(action);
    if (code >= 0 && events.scroll) events.scroll(id, code, s->sliderPosition());
  });
  // Letting go of the thumb sends two codes in this order: the final position, then the end of
  // scrolling. While it was dragged, the owner received kSbThumbTrack.
  QObject::connect(s, &QScrollBar::sliderReleased, s, [s, id, events] {
    if (!events.scroll) return;
    events.scroll(id, kSbThumbPosition, s->sliderPosition());
    events.scroll(id, kSbEndScroll, s->sliderPosition());
  });
  return s;
}

QWidget* MakeIcon(QWidget* parent, const ControlTemplate& t) {
  auto* l = new QLabel(parent);
  QPixmap pm;
  // If no embedded picture loads under the template's text, the style's information icon stands in
  // at 32 by 32.
  if (!LoadEmbeddedPixmap(t.text, pm))
    pm = parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
  l->setPixmap(pm);
  return l;
}

// The rectangle is passed only to the combo box, which needs the template height for its list.
// Placing every widget is left to MakeControl. A new kind needs its case here, or the result is
// null.
QWidget* MakeWidget(QWidget* parent, const ControlTemplate& t, const QRect& r,
                    const ControlEvents& events) {
  switch (t.kind) {
    case ControlKind::kLText:
    case ControlKind::kCText:
    case ControlKind::kRText:
      return MakeStatic(parent, t);
    case ControlKind::kEdit:
      return MakeEdit(parent, t, events);
    case ControlKind::kRichEdit:
      return MakeRichEdit(parent, t, events);
    case ControlKind::kButton:
      return MakeButton(parent, t, events);
    case ControlKind::kCheckBox:
    case ControlKind::kRadio:
      return MakeCheckOrRadio(parent, t, events);
    case ControlKind::kGroupBox:
      return MakeGroupBox(parent, t);
    case ControlKind::kComboBox:
      return MakeComboBox(parent, t, r, events);
    case ControlKind::kListBox:
      return MakeListBox(parent, t, events);
    case ControlKind::kScrollBar:
      return MakeScrollBar(parent, t, events);
    case ControlKind::kIcon:
      return MakeIcon(parent, t);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Control> MakeControl(QWidget* parent, const ControlTemplate& t, const QRect& r,
                                     const ControlEvents& events, RadioGrouper& groups) {
  QWidget* w = MakeWidget(parent, t, r, events);
  QRect g = r;
  // A combo box's field alone; its template height holds the dropped list.
  if (t.kind == ControlKind::kComboBox) g.setHeight(std::max(1, w->sizeHint().height()));
  w->setGeometry(g);
  // A group box is a sibling of the controls it frames, not their parent. Made after them it would
  // lie on top and catch their clicks, so it goes to the bottom of the stack.
  if (t.kind == ControlKind::kGroupBox) w->lower();
  if (t.Has("DISABLED")) w->setEnabled(false);
  if (t.Has("HIDDEN")) w->setVisible(false);
  // Called for non-radio controls as well, because they are what separates one run of radio
  // buttons from the next.
  groups.Add(t, w);
  // The Control holds a plain pointer; the widget belongs to its Qt parent and must outlive any
  // use of the Control.
  return std::make_unique<Control>(t.kind, t.id, w);
}

// ---- Control ----

void Control::SetText(std::string_view text) {
  const QString s = ToQString(text);
  if (auto* l = qobject_cast<QLabel*>(widget_)) {
    // The raw property and the shown text must change together, or GetText would go on returning
    // the old text.
    l->setProperty(kRawText, s);
    l->setText(MnemonicFreeText(ShownLines(text)));
  } else if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    e->setText(e->maxLength() > 0 ? s.left(e->maxLength()) : s);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) {
    p->setPlainText(FromSystemLines(text));
  } else if (auto* r = qobject_cast<QTextEdit*>(widget_)) {
    r->setPlainText(FromSystemLines(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
    b->setText(s);
  } else if (auto* g = qobject_cast<QGroupBox*>(widget_)) {
    g->setTitle(s);
  } else if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    // A fixed list has no text of its own to set; there the choice goes through SetSelIndex.
    if (c->isEditable()) c->setEditText(s);
  } else if (widget_) {
    widget_->setWindowTitle(s);
  }
}

int Control::GetTextLength() const {
  // Counts line ends as two, to match the CR LF that GetText writes, without building the text.
  // Other kinds build their text and measure it.
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) return SystemLength(p->document());
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) return SystemLength(r->document());
  return static_cast<int>(GetText().size());
}

std::string Control::GetText() const {
  if (auto* l = qobject_cast<QLabel*>(widget_))
    return FromQString(l->property(kRawText).toString());
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) return FromQString(e->text());
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) return ToSystemLines(p->toPlainText());
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) return ToSystemLines(r->toPlainText());
  if (auto* b = qobject_cast<QAbstractButton*>(widget_)) return FromQString(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(widget_)) return FromQString(g->title());
  if (auto* c = qobject_cast<QComboBox*>(widget_)) return FromQString(c->currentText());
  return {};
}

void Control::Enable(bool on) {
  widget_->setEnabled(on);
}
bool Control::IsEnabled() const {
  return widget_->isEnabled();
}
void Control::Show(bool on) {
  widget_->setVisible(on);
}
bool Control::IsVisible() const {
  // Asks for the control's own hidden flag: one that was not hidden counts as visible even while
  // its dialog is off screen, where Qt's isVisible() would say no.
  return !widget_->isHidden();
}
void Control::SetFocus() {
  widget_->setFocus();
}

void Control::MoveWindow(int x, int y, int width, int height) {
  widget_->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

Rect Control::GetRect() const {
  const QRect r = widget_->geometry();
  // The right and bottom edges are exclusive. QRect::right() is one less than left plus width, so
  // for left 10 and width 5 it gives 14, while this gives 15.
  return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int Control::WidthForText(std::string_view text) const {
  auto* e = qobject_cast<QLineEdit*>(widget_);
  if (!e) return widget_->width();
  // As the line edit sizes itself for its text: the text, its two-pixel
  // side margins, the cursor, the text and contents margins and the frame.
  const QFontMetrics fm(e->font());
  const QMargins tm = e->textMargins();
  const QMargins cm = e->contentsMargins();
  // A text 50 pixels wide in an edit without extra margins needs 50 + 4 + 1 = 55 inside; the style
  // then adds its frame around that.
  const int inner = fm.horizontalAdvance(ToQString(text)) + 2 * 2 + 1 + tm.left() + tm.right() +
                    cm.left() + cm.right();
  QStyleOptionFrame opt;
  opt.initFrom(e);
  opt.rect = e->rect();
  opt.lineWidth =
      e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  return e->style()
      ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, e->height()), e)
      .width();
}

bool Control::ShowsWholeText() const {
  auto* e = qobject_cast<QLineEdit*>(widget_);
  if (!e) return true;
  // The edit scrolls its text when it draws it; draw it, then ask which
  // characters lie at its two ends with the caret at either end.
  const int keep = e->cursorPosition();
  const QRect inside = e->contentsRect();
  const int y = inside.center().y();
  bool whole = true;
  // An overlong text fails at one end or the other: with the caret at 0 the right edge shows a
  // position short of the end, with the caret at the end the left edge shows one past 0. An empty
  // text passes, both positions being 0.
  for (const int at : {0, static_cast<int>(e->text().size())}) {
    e->setCursorPosition(at);
    (void)e->grab();
    whole = whole && e->cursorPositionAt(QPoint(inside.left() + 1, y)) == 0 &&
            e->cursorPositionAt(QPoint(inside.right() - 1, y)) == e->text().size();
  }
  // The probing moved the caret, so it is put back where it was.
  e->setCursorPosition(keep);
  return whole;
}

int Control::GetFirstVisibleLine() const {
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_))
    return p->cursorForPosition(QPoint(1, 1)).blockNumber();
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) {
    // The line whose top is at or just below the top of the view.
    const int top = r->verticalScrollBar()->value();
    QAbstractTextDocumentLayout* layout = r->document()->documentLayout();
    // Lines here are blocks, so a wrapped paragraph counts once. The one-pixel slack allows for
    // block tops being fractional while the scroll bar holds whole pixels.
    for (QTextBlock b = r->document()->begin(); b.isValid(); b = b.next())
      if (layout->blockBoundingRect(b).top() >= top - 1) return b.blockNumber();
  }
  return 0;
}

void Control::ScrollToLine(int line) {
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) {
    // Negative numbers mean the first line; a number past the last line finds no block and nothing
    // moves.
    const QTextBlock b = p->document()->findBlockByNumber(std::max(0, line));
    if (!b.isValid()) return;
    // Scroll to the end first, so the line comes to rest at the top.
    p->verticalScrollBar()->setValue(p->verticalScrollBar()->maximum());
    // From the bottom, ensureCursorVisible scrolls up only until the caret's line appears, which
    // is at the top edge. The caret moves to that line and any selection is dropped.
    p->setTextCursor(QTextCursor(b));
    p->ensureCursorVisible();
  } else if (auto* r = qobject_cast<QTextEdit*>(widget_)) {
    const QTextBlock b = r->document()->findBlockByNumber(std::max(0, line));
    if (!b.isValid()) return;
    // Moving the caret can scroll the view by itself, so the scroll bar is set afterwards and has
    // the last word. Its value is in pixels, as the block's top is.
    r->setTextCursor(QTextCursor(b));
    const qreal y = r->document()->documentLayout()->blockBoundingRect(b).top();
    r->verticalScrollBar()->setValue(static_cast<int>(y));
  }
}

void Control::SetFont(std::string_view face, int pointSize, bool bold, bool italic) {
  QFont f(ToQString(face));
  // QFont refuses sizes of zero or less; such a size leaves the default one.
  if (pointSize > 0) f.setPointSize(pointSize);
  f.setBold(bold);
  f.setItalic(italic);
  widget_->setFont(f);
}

void Control::LimitText(int maxChars) {
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    // 32767 is QLineEdit's own default maximum and stands for "no limit" here. The document edits
    // keep the number as a property, where anything up to 0 means the same.
    e->setMaxLength(maxChars > 0 ? maxChars : 32767);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) {
    p->setProperty(kLimit, maxChars);
    // Applies the new limit at once to the text already there. The cut is made with the edit's
    // signals blocked, so the owner gets no change notification for it.
    EnforceLimit(p);
  } else if (auto* r = qobject_cast<QTextEdit*>(widget_)) {
    r->setProperty(kLimit, maxChars);
    EnforceLimit(r);
  }
}

void Control::SelectAll() {
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->selectAll();
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) p->selectAll();
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) r->selectAll();
}

void Control::SetSelection(int start, int end) {
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    // QLineEdit wants a start and a length, not two positions.
    e->setSelection(start, end - start);
    return;
  }
  // Positions in multi-line edits are document positions, where a line end counts one: in "ab" and
  // "cd" on two lines, 'c' is at 3, though it is at 4 in GetText. Both ends are clamped because
  // QTextCursor rejects positions outside the text. The anchor goes to start and the caret to end.
  auto apply = [&](QTextCursor c, int length) {
    c.setPosition(std::clamp(start, 0, length));
    c.setPosition(std::clamp(end, 0, length), QTextCursor::KeepAnchor);
    return c;
  };
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_))
    p->setTextCursor(apply(p->textCursor(), static_cast<int>(p->toPlainText().size())));
  if (auto* r = qobject_cast<QTextEdit*>(widget_))
    r->setTextCursor(apply(r->textCursor(), static_cast<int>(r->toPlainText().size())));
}

void Control::GetSelection(int& start, int& end) const {
  start = end = 0;
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) {
    // Without a selection QLineEdit reports -1 as its start, so the caret's position is given for
    // both ends. A QTextCursor does that by itself.
    if (e->hasSelectedText()) {
      start = e->selectionStart();
      end = e->selectionEnd();
    } else {
      start = end = e->cursorPosition();
    }
    return;
  }
  QTextCursor c;
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_))
    c = p->textCursor();
  else if (auto* r = qobject_cast<QTextEdit*>(widget_))
    c = r->textCursor();
  else
    return;
  start = c.selectionStart();
  end = c.selectionEnd();
}

// With nothing selected the text goes in at the caret. In multi-line edits it then passes the
// change handler, so whatever exceeds the limit is taken from the inserted text first.
void Control::ReplaceSelection(std::string_view text) {
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->insert(ToQString(text));
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) p->insertPlainText(FromSystemLines(text));
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) r->insertPlainText(FromSystemLines(text));
}

void Control::SetReadOnly(bool on) {
  if (auto* e = qobject_cast<QLineEdit*>(widget_)) e->setReadOnly(on);
  if (auto* p = qobject_cast<QPlainTextEdit*>(widget_)) p->setReadOnly(on);
  if (auto* r = qobject_cast<QTextEdit*>(widget_)) r->setReadOnly(on);
}

void Control::SetCheck(int state) {
  auto* b = qobject_cast<QAbstractButton*>(widget_);
  // Push buttons are not checkable and are left alone.
  if (!b || !b->isCheckable()) return;
  if (auto* c = qobject_cast<QCheckBox*>(b); c && state == kIndeterminate) {
    // From here on the user's clicks can reach the third state too. For a radio button
    // kIndeterminate is simply not kUnchecked, so it becomes checked.
    c->setTristate(true);
    c->setCheckState(Qt::PartiallyChecked);
    return;
  }
  // An exclusive group never lets its checked button be cleared directly.
  QButtonGroup* g = b->group();
  const bool exclusive = g && g->exclusive();
  // Exclusiveness is lifted just for the clearing and restored right after. The group may then
  // have no checked button until the next choice.
  if (exclusive && state == kUnchecked) g->setExclusive(false);
  b->setChecked(state != kUnchecked);
  if (exclusive && state == kUnchecked) g->setExclusive(true);
}

int Control::GetCheck() const {
  if (auto* c = qobject_cast<QCheckBox*>(widget_)) {
    switch (c->checkState()) {
      case Qt::Checked:
        return kChecked;
      case Qt::PartiallyChecked:
        return kIndeterminate;
      default:
        return kUnchecked;
    }
  }
  if (auto* b = qobject_cast<QAbstractButton*>(widget_))
    return b->isChecked() ? kChecked : kUnchecked;
  return kUnchecked;
}

void Control::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(widget_)) {
    // click() emits clicked, so the command reaches the owner through the connection made by the
    // maker, and a check box or radio button changes state as well.
    if (b->isEnabled()) b->click();
  }
}

int Control::AddString(std::string_view text) {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    l->addItem(ToQString(text));
    return l->count() - 1;
  }
  if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    const QSignalBlocker block(c);  // adding the first item is no user selection
    c->addItem(ToQString(text));
    // Qt makes the first item of a fixed list current; this undoes it, so GetSelIndex stays -1
    // until something is chosen.
    if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
    return c->count() - 1;
  }
  return -1;
}

void Control::ClearList() {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) l->clear();
  if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    const QSignalBlocker block(c);
    c->clear();
  }
}

int Control::GetCount() const {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) return l->count();
  if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->count();
  return 0;
}

std::string Control::GetString(int index) const {
  if (auto* l = qobject_cast<QListWidget*>(widget_))
    return index >= 0 && index < l->count() ? FromQString(l->item(index)->text()) : std::string();
  if (auto* c = qobject_cast<QComboBox*>(widget_))
    return index >= 0 && index < c->count() ? FromQString(c->itemText(index)) : std::string();
  return {};
}

int Control::GetSelIndex() const {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) return l->currentRow();
  if (auto* c = qobject_cast<QComboBox*>(widget_)) return c->currentIndex();
  return -1;
}

void Control::SetSelIndex(int index) {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    if (l->selectionMode() == QAbstractItemView::MultiSelection) {
      // A list of several choices adds the item to them; -1 clears them.
      if (index < 0 || index >= l->count()) {
        l->clearSelection();
        return;
      }
      // Select adds the row and keeps the others: with 1 and 3 chosen, index 4 gives 1, 3 and 4.
      l->setCurrentRow(index, QItemSelectionModel::Select);
      return;
    }
    // An index out of range becomes -1, which leaves no current row; the same holds for a combo
    // box below.
    l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
  }
  if (auto* c = qobject_cast<QComboBox*>(widget_))
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

std::vector<int> Control::GetSelIndexes() const {
  std::vector<int> rows;
  if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    if (l->selectionMode() != QAbstractItemView::MultiSelection) {
      if (l->currentRow() >= 0) rows.push_back(l->currentRow());
      return rows;
    }
    // Walking the rows yields them in ascending order, whatever order the user picked them in.
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->isSelected()) rows.push_back(i);
  }
  return rows;
}

void Control::DeleteString(int index) {
  if (auto* l = qobject_cast<QListWidget*>(widget_)) {
    // takeItem removes the item from the list and hands its ownership to the caller, so it is
    // deleted here.
    if (index >= 0 && index < l->count()) delete l->takeItem(index);
  }
  if (auto* c = qobject_cast<QComboBox*>(widget_)) {
    if (index >= 0 && index < c->count()) c->removeItem(index);
  }
}

void Control::SetRange(int min, int max) {
  // A maximum below the minimum is raised to it: (10, 5) becomes 10 to 10. A position outside the
  // new range is moved into it.
  if (auto* s = qobject_cast<QScrollBar*>(widget_)) s->setRange(min, std::max(min, max));
}

void Control::GetRange(int& min, int& max) const {
  min = max = 0;
  if (auto* s = qobject_cast<QScrollBar*>(widget_)) {
    min = s->minimum();
    max = s->maximum();
  }
}

void Control::SetPosition(int pos) {
  if (auto* s = qobject_cast<QScrollBar*>(widget_)) {
    // The position is held within the current range, so SetRange has to come first when both
    // change. Blocked signals keep a move by the program silent.
    const QSignalBlocker block(s);
    s->setValue(pos);
  }
}

int Control::GetPosition() const {
  if (auto* s = qobject_cast<QScrollBar*>(widget_)) return s->value();
  return 0;
}

void Control::SetPageSize(int page) {
  // The page sets the thumb's length and the size of a page jump. It does not lower the highest
  // position, which remains the range's maximum.
  if (auto* s = qobject_cast<QScrollBar*>(widget_)) s->setPageStep(std::max(1, page));
}

}  // namespace ui
