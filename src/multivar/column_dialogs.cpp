/*
 * Runs the two dialogs that set up column work: choosing the columns of a regression and editing a
 * formula column. Both fill their controls in SetupWindow and hand results back through the
 * caller's pointers in CanClose, after the checks have passed, so a refused OK leaves the caller's
 * data as it was. The formula dialog also follows combo changes as they happen, collecting them in
 * a private copy of the record.
 */
#include "multivar/column_dialogs.h"

#include <algorithm>

#include "framework/tfilemsgwin.h"
#include "interp/funclang.h"
#include "platform/controls.h"

namespace {

constexpr int kIdResponse = 295;
constexpr int kIdExplanatory = 296;
constexpr int kIdHeadingLabel = 231;
constexpr int kIdHeading = 211;

// These numbers overlap those of the other dialog: 211 is the heading there and the formula here,
// 295 the response list there and the places here. An id has meaning only within its own dialog.
constexpr int kIdFormula = 211;
constexpr int kIdNewHeading = 212;
constexpr int kIdLetter = 291;
constexpr int kIdSource = 292;
constexpr int kIdOffset = 293;
constexpr int kIdFirstRow = 294;
constexpr int kIdPlaces = 295;
constexpr int kOffsets = 10;
constexpr int kFirstRows = 10;
constexpr int kPlaces = 15;

void Fill(ui::Control* c, const std::vector<std::string>& items, int selected) {
  if (!c) return;
  c->ClearList();
  for (const std::string& s : items) c->AddString(s);
  c->SetSelIndex(selected);
}

std::vector<std::string> Numbers(int from, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::to_string(from + i));
  return out;
}

// A missing control and an empty selection both give -1, so callers need one test.
int Selection(TDlg& d, int id) {
  const ui::Control* c = d.GetItem(id);
  return c ? c->GetSelIndex() : -1;
}

}  // namespace

// ------------------------------------------------------------ REGRESS

TRegressDlg::TRegressDlg(TFileMsgWin* owner, const std::vector<std::string>& headings,
                         int* response, std::vector<int>* explanatory, std::string* heading)
    : TDlg(owner, "REGRESS"),
      owner_(owner),
      headings_(headings),
      response_(response),
      explanatory_(explanatory),
      heading_(heading) {}

void TRegressDlg::SetupWindow() {
  TDlg::SetupWindow();
  const int cols = static_cast<int>(headings_.size());
  Fill(GetItem(kIdResponse), headings_, cols - 1);
  if (ui::Control* list = GetItem(kIdExplanatory)) {
    list->ClearList();
    for (const std::string& h : headings_) list->AddString(h);
    list->SetSelIndex(-1);
    // The last column is preselected as the response, so the default explanatory columns must stop
    // before it: 5 columns select 0, 1 and 2, 3 columns select only 0, and 2 columns select none.
    for (int c = 0; c < std::min(3, cols - 2); ++c) list->SetSelIndex(c);
  }
  ShowItem(kIdHeading, heading_ != nullptr);
  ShowItem(kIdHeadingLabel, heading_ != nullptr);
  if (heading_) {
    if (ui::Control* edit = GetItem(kIdHeading)) edit->LimitText(static_cast<int>(kHeadingChars));
    SetItemText(kIdHeading, *heading_);
  }
}

bool TRegressDlg::CanClose() {
  const int response = Selection(*this, kIdResponse);
  const ui::Control* list = GetItem(kIdExplanatory);
  const std::vector<int> chosen = list ? list->GetSelIndexes() : std::vector<int>{};
  if (response < 0 || chosen.empty()) return false;
  // Indexes can be compared directly because both lists were filled from the same headings in the
  // same order.
  if (std::find(chosen.begin(), chosen.end(), response) != chosen.end()) {
    owner_->ShowMsg(msg::Duplicate);
    return false;
  }
  *response_ = response;
  *explanatory_ = chosen;
  if (heading_) *heading_ = GetItemText(kIdHeading).substr(0, kHeadingChars);
  return true;
}

// ------------------------------------------------------------ TRANSF

TTransDlg::TTransDlg(TFileMsgWin* owner, ColumnRecord* record, int columns, int windowDecimals,
                     FuncLang& lang)
    : TDlg(owner, "TRANSF"),
      owner_(owner),
      target_(record),
      work_(*record),
      columns_(std::max(columns, 1)),
      windowDecimals_(windowDecimals),
      lang_(lang) {}

void TTransDlg::SetupWindow() {
  TDlg::SetupWindow();
  // Filling the combos may raise selection notices, which EvControlNotify would otherwise store as
  // the user's choices. The flag is lowered before ShowLetter, which raises and clears it for
  // itself.
  filling_ = true;
  if (ui::Control* edit = GetItem(kIdFormula)) edit->LimitText(static_cast<int>(kFormulaChars));
  if (ui::Control* edit = GetItem(kIdNewHeading)) edit->LimitText(static_cast<int>(kHeadingChars));
  SetItemText(kIdFormula, work_.formulaText);
  SetItemText(kIdNewHeading, work_.heading);
  std::vector<std::string> letters;
  // Slot 1 gives '@' + 1 = 'A'. Entry 7 is H (slot 8) and entry 8 is J (slot 10), so 25 entries
  // reach Z.
  for (int i = 0; i < 25; ++i)
    letters.push_back(std::string(1, static_cast<char>('@' + LetterSlot(i))));
  Fill(GetItem(kIdLetter), letters, 0);
  Fill(GetItem(kIdSource), Numbers(1, columns_), 0);
  Fill(GetItem(kIdOffset), Numbers(0, kOffsets), 0);
  // The record counts rows from 0 and the combo shows them from 1, so the stored row doubles as
  // the combo index.
  Fill(GetItem(kIdFirstRow), Numbers(1, kFirstRows),
       std::clamp(static_cast<int>(work_.firstFormulaRow), 0, kFirstRows - 1));
  const int code = work_.DecimalsCode();
  // A positive code is the number of places plus one, so code 3 shows 2 places; otherwise the
  // window's own number is shown.
  const int places = code > 0 ? code - 1 : windowDecimals_;
  Fill(GetItem(kIdPlaces), Numbers(0, kPlaces), std::clamp(places, 0, kPlaces - 1));
  filling_ = false;
  ShowLetter();
}

void TTransDlg::ShowLetter() {
  const int entry = Selection(*this, kIdLetter);
  if (entry < 0) return;
  const int v = LetterSlot(entry);
  filling_ = true;
  // A record from a damaged file may bind a letter outside the table or
  // the offsets the dialog offers: the combos show the nearest choice.
  if (ui::Control* c = GetItem(kIdSource))
    c->SetSelIndex(std::clamp(static_cast<int>(work_.sourceColumns[v]), 0, columns_ - 1));
  if (ui::Control* c = GetItem(kIdOffset))
    c->SetSelIndex(std::clamp(static_cast<int>(work_.rowOffsets[v]), 0, kOffsets - 1));
  filling_ = false;
}

void TTransDlg::EvControlNotify(int id, int code) {
  if (filling_ || code != ui::kNotifySelChange) return;
  const int sel = Selection(*this, id);
  if (sel < 0) return;
  const int letter = Selection(*this, kIdLetter);
  // With no letter selected, a change goes to slot 1, the letter A.
  const int v = letter >= 0 ? LetterSlot(letter) : 1;
  switch (id) {
    case kIdLetter:
      ShowLetter();
      break;
    case kIdSource:
      work_.sourceColumns[v] = sel;
      break;
    case kIdOffset:
      work_.rowOffsets[v] = sel;
      break;
    case kIdFirstRow:
      work_.firstFormulaRow = sel;
      break;
    case kIdPlaces:
      // Only a choice below the window's places is stored as such. With 4 window places, choosing
      // 2 stores 3, while 4 or more stores 0, which SetupWindow reads as the window's number.
      work_.SetDecimalsCode(sel < windowDecimals_ ? sel + 1 : 0);
      break;
    default:
      break;
  }
}

bool TTransDlg::CanClose() {
  const std::string text = GetItemText(kIdFormula).substr(0, kFormulaChars);
  // The formula is compiled into a local tree, so a failed compile leaves work_ and its old tree
  // intact for another try.
  ExprTreePtr tree;
  const int code = lang_.CompileApart(text, tree);
  if (code != 0) {
    owner_->ShowMsg(LangDisplayCode(code));
    return false;
  }
  work_.formulaText = text;
  work_.formulaTree = std::move(tree);
  work_.sumSource = -1;
  work_.heading = GetItemText(kIdNewHeading).substr(0, kHeadingChars);
  *target_ = std::move(work_);
  // work_ has been moved from by now, so the dialog must not be used for editing after this
  // returns true.
  return true;
}
