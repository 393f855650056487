// The integer-list window: menus, dialogs, captions and the summary window
// around the list functions of sortwin_core.cpp.
#include "onevar/sortwin.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/filenames.h"
#include "core/msgcodes.h"
#include "core/window_slots.h"
#include "framework/dialogs.h"
#include "framework/string_ids.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/savefile.h"
#include "univariate/onevar_strings.h"

namespace {

constexpr int kStrSearchFor = 6;
constexpr int kStrHelpTxt = 25;
constexpr int kStrItems = 130;
constexpr int kStrMinimum = 131;
constexpr int kStrMedian = 133;
constexpr int kStrMaximum = 135;
constexpr int kStrMean = 136;
constexpr int kStrRange = 138;
constexpr int kStrSd = 143;
constexpr int kStrDone = 270;
constexpr int kStrSaveStopped = 271;
constexpr int kStrTarget = 355;
constexpr int kStrPressQ = 601;
constexpr int kStrSummary = 809;
constexpr int kStrMode = 835;
constexpr int kStrUnsorted = 836;

constexpr int kSortWindowFileKind = 14641;
constexpr std::size_t kHelpChars = 100000;
constexpr int kSummaryFontSlot = 2;  // Courier New 10
constexpr int kItemTextSize = 21;
constexpr int kSearchTextSize = 41;

// A companion text window of the list: its close box only hides it, since
// the list window keeps it for the next report or help text.
class TCompanionTextWin : public TPreTextWin {
 public:
  using TPreTextWin::TPreTextWin;
  void EvClose() override { Hide(); }
  bool CanClose() override { return true; }
};

// The file behind a stdio stream, in chunks.
ChunkSource FileSource(std::FILE* f) {
  // Passes on fread's result as the list reader needs it: the number of bytes got, 0 at the end of
  // the file, -1 when a call gets nothing because of an error. Bytes that arrive ahead of an error
  // are still handed over. The function holds just the pointer, so the stream must stay open as
  // long as the source is in use.
  return [f](char* buf, std::size_t n) -> long {
    const std::size_t got = std::fread(buf, 1, n, f);
    if (got == 0 && std::ferror(f)) return -1;
    return static_cast<long>(got);
  };
}

}  // namespace

TSortWin::TSortWin(ui::Window* parent, std::string_view title, int slot)
    : TTextWin(parent, title, title, "", 4), windowSlot(slot) {
  menuName = "SORTMENU";
  windowFileKind = kSortWindowFileKind;
  helpNames[0] = "INTFILEH";
  helpNames[1] = "mvo.ini";  // named, but the window keeps no settings
  helpNames[2] = "INTFILEH";
  helpNames[3] = "INTEDITH";
  helpNames[4] = "INTVIEWH";
  helpNames[5] = "INTCALCH";
}

TSortWin::~TSortWin() = default;

const ui::MessageMapBase& TSortWin::Map() {
  // Ids not listed here fall through to the TTextWin map. The first entry covers a range of ids
  // and CmOpenKind works out which one was chosen; kCmSortStats and kCmSortSort appear twice, once
  // for the command and once for the enabler that greys it on an empty list.
  static const ui::MessageMap<TSortWin> map(&TTextWin::Map(),
                                            {
                                                {450, 453, &TSortWin::CmOpenKind},
                                                {kCmSortUp, &TSortWin::CmView},
                                                {kCmSortDown, &TSortWin::CmView},
                                                {kCmSortPrevSection, &TSortWin::CmView},
                                                {kCmSortNextSection, &TSortWin::CmView},
                                                {kCmSortTop, &TSortWin::CmView},
                                                {kCmSortBottom, &TSortWin::CmView},
                                                {kCmSortItem, &TSortWin::CmItem},
                                                {kCmSortStats, &TSortWin::CmStats},
                                                {kCmSortStats, &TSortWin::CeHasItems},
                                                {kCmSortFindAll, &TSortWin::CmFindAll},
                                                {kCmSortSort, &TSortWin::CmSort},
                                                {kCmSortSort, &TSortWin::CeHasItems},
                                                {kCmSortUpwards, &TSortWin::CmUpwards},
                                                {kCmSortNothing, &TSortWin::CmNothing},
                                                {kCmClose, &TSortWin::CmCloseList},
                                            });
  return map;
}

void TSortWin::SetupWindow() {
  TTextWin::SetupWindow();
  // The help window hides on its close box as the summary does.
  if (helpWin) {
    // An existing help window has to go first: what its close box does is fixed by its class, so
    // it cannot be turned into a companion window in place.
    helpWin->Destroy();
    delete helpWin;
  }
  const std::string help = ui::LoadString(kStrHelpTxt, kNameChars - 1);
  helpWin = new TCompanionTextWin(this, help, help, help, textFontSlot);
  helpWin->Create();
  // The qualified call goes straight to the plain window's Hide, so the hidden flag is set by hand
  // beside it. The summary window below is treated the same way.
  helpWin->ui::Window::Hide();
  helpWin->hidden = true;

  const std::string summary = ui::LoadString(kStrSummary, kNameChars - 1);
  // The report's columns line up only in a fixed-pitch font.
  summaryWin = new TCompanionTextWin(this, summary, summary, "", kSummaryFontSlot);
  summaryWin->Create();
  summaryWin->ui::Window::Hide();
  summaryWin->hidden = true;

  if (edit) edit->SetReadOnly(true);
  // The check marks are taken from the fields, so the menu agrees with their starting values;
  // later each toggle updates its own mark.
  CheckMenuCmd(kCmSortUpwards, sortUpwards);
  CheckMenuCmd(kCmSortFindAll, countAll);
}

void TSortWin::Destroy() {
  // The range test also covers -1, a window without a slot. Setting windowSlot to -1 afterwards
  // keeps a second Destroy from freeing an entry that another window may have taken meanwhile.
  if (windowSlot >= 0 && windowSlot < kWindowSlotCount)
    WindowSlots[static_cast<std::size_t>(windowSlot)] = kSlotFree;
  windowSlot = -1;
  if (summaryWin) {
    summaryWin->Destroy();
    delete summaryWin;
    summaryWin = nullptr;
  }
  TTextWin::Destroy();
}

std::string TSortWin::ShortName() const {
  return FileNamePart(listPath, false);
}

void TSortWin::SetCaption(bool saving, const char* suffix) {
  if (saving) {
    TTextWin::SetCaption(saving, suffix);
    return;
  }
  // While there are items, the caption with the shown range replaces whatever the base class would
  // show, and the suffix is ignored.
  if (list.Count() > 0)
    RestoreCaption();
  else
    TTextWin::SetCaption(false, suffix);
}

void TSortWin::RestoreCaption() {
  // The fields count from 0 and the caption from 1: firstShown 0 and lastShown 499 in a list of
  // 1200 read "[1 ... 500] / 1200".
  ui::Window::SetCaption(ui::LoadString(kStrItems) + " [" + std::to_string(firstShown + 1) +
                         " ... " + std::to_string(lastShown + 1) + "] / " +
                         std::to_string(list.Count()) + "  [" + ShortName() + "]");
}

void TSortWin::ShowSection() {
  const int count = list.Count();
  // Callers may set firstShown without checking it. The inner max keeps the upper bound at 0 for
  // an empty list, since std::clamp needs low <= high; with 10 items a firstShown of 40 becomes 9.
  // lastShown is worked out from the clamped value, so this must come first.
  firstShown = std::clamp(firstShown, 0, std::max(count - 1, 0));
  lastShown = LastShownFor(firstShown, sectionSize, count);
  SetText(SectionText(list, firstShown, lastShown));
  if (count > 0) RestoreCaption();
}

bool TSortWin::PollQuit() {
  return PollKey() == kKeyQuit;
}

void TSortWin::CmOpenKind(int id) {
  const std::string remembered = FileName();
  if (!fileData || !ui::GetOpenFileName(this, *fileData)) return;
  const std::string path = FileName();
  // The window gets its former name back before the file is read. OpenList sets the new one once
  // the list has been read, so a failed or cancelled read leaves name and list matching.
  SetFileName(remembered);
  OpenList(id - kCmSortOpenFirst, path);
}

void TSortWin::OpenList(int kind, const std::string& path) {
  // Kept because the press-Q caption replaces it during the read; fail puts it back on each early
  // return after that.
  const std::string caption = GetCaption();
  std::FILE* f = ui::OpenRegularFile(path);
  if (!f) {
    ShowMsg(msg::CannotOpen);
    return;
  }
  // Closes the stream on every way out of the function, the early returns included.
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};
  ui::Window::SetCaption(ui::LoadString(kStrPressQ));
  auto fail = [&](MsgCode code) {
    ui::Window::SetCaption(caption);
    if (code > 0) ShowMsg(code);
  };
  // A read that stopped short says why (a cancel says nothing).
  auto stopped = [&](ReadOutcome outcome) {
    // True tells OpenList to return at once, the caption being restored already; false means the
    // pass went through.
    switch (outcome) {
      case ReadOutcome::kOutOfRange:
        fail(msg::OutOfBounds);
        return true;
      case ReadOutcome::kReadError:
        fail(msg::CannotOpen);
        return true;
      case ReadOutcome::kEmpty:
        fail(msg::NothingToDo);
        return true;
      case ReadOutcome::kLowMemory:
        fail(msg::LowMemory);
        return true;
      case ReadOutcome::kUnreadable:
        fail(msg::CannotUnderstand);
        return true;
      case ReadOutcome::kCancelled:
        fail(0);
        return true;
      default:
        return false;
    }
  };
  std::error_code ec;
  const auto size = std::filesystem::file_size(ui::NativePath(path), ec);
  // If the size cannot be had, ec is set and the counting pass decides instead.
  if (!ec && size <= 1) return fail(msg::NothingToDo);

  const ReadStopPoll stop = [this] { return PollQuit(); };
  long count = 0;
  // The file is read twice: this pass finds the number of items, the second fills a list with that
  // count known. Q can stop either one.
  if (stopped(CountIntegers(kind, FileSource(f), stop, count))) return;
  // Item numbers are ints throughout the window, so a count near the int limit is refused, with a
  // little room left for sums such as lastShown + 1.
  if (count > std::numeric_limits<int>::max() - 16) return fail(msg::LowMemory);
  // The first pass has moved through the stream; rewind returns to the start and also clears the
  // end-of-file and error marks.
  std::rewind(f);
  // The new list is built beside the old one, so a file that changed
  // since counting leaves the old list as it was.
  IntegerList fresh;
  if (stopped(ReadIntegers(kind, FileSource(f), stop, count, fresh))) return;
  // Nothing below can turn the file down any more, so the list and all that describes it change
  // together. The old search text is dropped because it was checked against the former list's
  // kind.
  list = std::move(fresh);
  sectionSize = SectionSizeFor(kind);
  listPath = path;
  SetFileName(path);
  lastSearch.clear();
  firstShown = 0;
  ShowSection();
}

void TSortWin::CmView(int id) {
  firstShown = MoveView(id, firstShown, lastShown, list.Count(), sectionSize);
  ShowSection();
}

void TSortWin::CmItem() {
  const int count = list.Count();
  std::string text = std::to_string(firstShown + 1);
  const std::string prompt =
      ui::LoadString(kStrTarget) + " [ 1 ... " + std::to_string(count) + " ]";
  TInpDlg dlg(this, ui::LoadString(kStrInput), prompt, &text, kItemTextSize);
  if (dlg.Execute() != ui::kIdOk) return;
  // Items are numbered from 1 in the dialog; a result below 1 means the text was not accepted.
  // Typing 12 gives firstShown 11, so the section opens with the twelfth item.
  const int item = ParseItemNumber(text, count);
  if (item < 1) {
    ShowMsg(msg::OutOfBounds);
    return;
  }
  firstShown = item - 1;
  ShowSection();
}

void TSortWin::Search() {
  std::string typed = lastSearch;
  if (InputOne(kStrInput, kStrSearchFor, typed, kSearchTextSize) != ui::kIdOk) return;
  std::int64_t s = 0;
  std::uint64_t u = 0;
  // The values are parsed here just to test the text. A bad entry is reported before lastSearch
  // changes, so Next still repeats the previous search.
  if (const int code = ParseSearchValue(list.kind, typed, s, u)) {
    ShowMsg(code);
    return;
  }
  lastSearch = typed;
  RunSearch();
}

void TSortWin::SearchNext() {
  if (lastSearch.empty()) return;
  RunSearch();
}

void TSortWin::RunSearch() {
  std::int64_t s = 0;
  std::uint64_t u = 0;
  if (ParseSearchValue(list.kind, lastSearch, s, u) != 0) return;
  // When counting, the section stays where it is and the total goes into the caption, where it
  // stays until the caption is next set.
  if (countAll) {
    ui::Window::SetCaption(ui::LoadString(kStrItems) + " = " + lastSearch + " : " +
                           std::to_string(CountItems(list, s, u)) + "  [" + ShortName() + "]");
    return;
  }
  // The search starts from the first item shown, and a hit becomes the new first item; with no hit
  // the view does not move.
  const int found = FindNextItem(list, s, u, firstShown);
  if (found < 0) {
    ShowMsg(msg::CouldNotFind);
    return;
  }
  firstShown = found;
  ShowSection();
}

void TSortWin::CmSort() {
  if (list.Count() == 0) return;
  if (!SortList(list, sortUpwards)) {
    ShowMsg(msg::LowMemory);
    return;
  }
  // After sorting, the old position holds a different item, so the view goes back to the top.
  firstShown = 0;
  ShowSection();
}

void TSortWin::CmUpwards() {
  // Changes the direction for the next sort; the list itself is not reordered here.
  sortUpwards = !sortUpwards;
  CheckMenuCmd(kCmSortUpwards, sortUpwards);
}

void TSortWin::CmFindAll() {
  countAll = !countAll;
  CheckMenuCmd(kCmSortFindAll, countAll);
}

void TSortWin::CmStats() {
  if (list.Count() == 0 || !summaryWin) return;
  // The labels go to the report by position, so their order must match what IntListReport expects.
  const std::vector<std::string> labels = {
      ui::LoadString(kStrItems),   ui::LoadString(kStrMinimum), ui::LoadString(kStrMaximum),
      ui::LoadString(kStrRange),   ui::LoadString(kStrMean),    ui::LoadString(kStrSd),
      ui::LoadString(kStrMedian),  ui::LoadString(kStrMode),    ui::LoadString(kStrFreq),
      ui::LoadString(kStrUnsorted)};
  summaryWin->SetText(IntListReport(ComputeIntListStats(list), labels));
  summaryWin->Show();
  summaryWin->hidden = false;
}

void TSortWin::CeHasItems(ui::CommandEnabler& ce) {
  ce.Enable(list.Count() > 0);
}

void TSortWin::CmCloseList() {
  CloseWindow();
}

bool TSortWin::WriteFile() {
  ui::Window::SetCaption(ui::LoadString(kStrPressQ));
  const std::string done = ui::LoadString(kStrDone);
  const std::string pressQ = ui::LoadString(kStrPressQ);
  ui::SaveFile file(FileName());
  const ListWrite result = WriteIntegerList(
      list, [&](std::string_view part) { return file.Write(part); },
      [&](long k, long n) {
        // The product is formed in long double because k * 1000 could overflow a 32-bit long. The
        // result is cut to whole tenths of a percent: k = 1234 of n = 5000 gives 246, shown as
        // 24.6%.
        const long perMille = static_cast<long>(static_cast<long double>(k) * 1000 / n);
        char pct[16];
        std::snprintf(pct, sizeof pct, "%4.1f", perMille * 0.1);
        if (perMille < 1000)
          ui::Window::SetCaption(std::string(pct) + "% " + done + " --- " + pressQ);
        return PollQuit();
      });
  // A stopped save keeps the old file whole: a part of the list is no list.
  saveStopped = result == ListWrite::Stopped;
  // Commit runs only after a complete write; a stopped or failed one skips it and returns false.
  const bool ok = result == ListWrite::Done && file.Commit();
  RestoreCaption();
  return ok;
}

bool TSortWin::Save() {
  if (list.Count() == 0) {
    ShowMsg(msg::NothingToDo);
    return false;
  }
  if (!AskSaveName()) return false;
  saveStopped = false;
  if (!WriteFile()) {
    // WriteFile returns false both for a stop with Q and for a failure; saveStopped, cleared
    // before the call, tells them apart.
    if (saveStopped)
      ui::MessageBox(this, ui::LoadString(kStrSaveStopped), MessageCaption(nullptr),
                     ui::kMbOk | ui::kMbTaskModal);
    else
      ShowMsg(msg::CannotSave);
    return false;
  }
  // Reached only after a committed write, so a failed save leaves the window's named and modified
  // state alone.
  named = true;
  ClearModified();
  return true;
}

void TSortWin::ShowHelp(const char* topic, const char* findText) {
  if (!helpWin || !topic) return;
  std::string text;
  // The text is loaded into a local string first, so a topic that cannot be loaded leaves the help
  // window as it was.
  const MsgCode code = LoadHelpText(topic, text, kHelpChars);
  if (code != 0) {
    ShowMsg(code);
    return;
  }
  helpWin->ShowHelpText(text, findText);
}
