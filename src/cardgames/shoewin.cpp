#include "cardgames/shoewin.h"

#include <algorithm>

#include "cards/string_ids.h"
#include "core/random.h"
#include "framework/dialogs.h"
#include "framework/textwin.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/screen.h"

namespace {

constexpr int kStrData = 250;
constexpr int kReportFont = 6;
constexpr int kStatusPressAnyKey = 8;  // status prompt 608 "press any key"
constexpr int kMsgOutOfBounds = 17;
constexpr int kMsgCannotSave = 12;
constexpr long long kMaxReportChars = 256LL << 20;

}  // namespace

bool AskShoeCount(TSimWin& w, long long& count) {
  std::string text = std::to_string(count);
  if (w.InputOne(5, cards::kStrShoes, text, 20) != 1) return false;
  long long v = 0;
  if (const MsgCode code = ReadTrialCount(text, v)) {
    ShowCode(w, code);
    return false;
  }
  count = v;
  return true;
}

TShoeWin::TShoeWin(ui::Window* parent, std::string_view title, simcore::TrialEngine& engine)
    : TSimWin(parent, title, engine) {
  // The card pictures are lines of text, which PiCTeX sets whole.
  texAllowed = true;
}

bool TShoeWin::DrawTeXPage(ui::DC& dc, int page) {
  (void)page;
  DrawPicture(dc);
  return true;
}

const ui::MessageMapBase& TShoeWin::Map() {
  static const ui::MessageMap<TShoeWin> map(&TSimWin::Map(),
                                            {
                                                {kCmShoeOne, &TShoeWin::CmOneShoe},
                                                {kCmShoeMany, &TShoeWin::CmManyShoes},
                                                {kCmShoeNumber, &TShoeWin::CmShoeNumber},
                                                {kCmTableOne, &TShoeWin::CmTableOne},
                                                {kCmTableMany, &TShoeWin::CmTableMany},
                                                {kCmTableNumber, &TShoeWin::CmTableNumber},
                                                {kCmPasteShoe, &TShoeWin::CmPasteShoe},
                                                {kCmPasteShoe, &TShoeWin::CePasteShoe},
                                            });
  return map;
}

void TShoeWin::PlayShoes(long long n) {
  engine.summaryLayout = 1;
  engine.SetStatRange();
  seeds.previous = seeds.next;
  StartRun(n);
}

void TShoeWin::CmOneShoe() {
  PlayShoes(1);
}

void TShoeWin::CmManyShoes() {
  PlayShoes(ManyShoesCount);
}

void TShoeWin::CmShoeNumber() {
  AskShoeCount(*this, ManyShoesCount);
}

void TShoeWin::CmTableNumber() {
  AskShoeCount(*this, TableShoesCount);
}

void TShoeWin::CePasteShoe(ui::CommandEnabler& ce) {
  ce.Enable(ClipboardHasText());
}

void TShoeWin::CmPasteShoe() {
  std::string text;
  if (const int code = PasteTextFromClipboard(this, text)) {
    ShowCode(*this, code);
    return;
  }
  ShowCode(*this, PasteText(text));
}

bool TShoeWin::ChooseReportFile(long long estimate, std::string& file) {
  file.clear();
  if (estimate <= static_cast<long long>(kTextWinChars)) return true;
  // The report is built in memory before it is written: a run that would
  // need more than this is refused rather than exhausting memory.
  if (estimate > kMaxReportChars) {
    ShowCode(*this, kMsgOutOfBounds);
    return false;
  }
  ui::FileDialogData d;
  d.fileName = Str(29) + ".txt";
  d.filter = "Text files (*.TXT)|*.txt";
  d.defaultExt = "txt";
  if (!ui::GetSaveFileName(this, d) || d.fileName.empty()) return false;
  if (!ConfirmOverwrite(d.fileName)) return false;
  file = d.fileName;
  return true;
}

TShoeWin::ReportStart TShoeWin::StartReport(int n) {
  const long long seed = seeds.next;
  SeedRandom(static_cast<std::uint32_t>(seed));
  if (n > 1) ShowRunStatus(kStatusPressAnyKey);
  return {seed, ClockText(), TimeOfDayHundredths()};
}

bool TShoeWin::ReportStopped(int k, int n) {
  if (n <= 1 || k >= n) return false;
  ShowRunCaption(cards::ProgressText(k, n));
  return PollKey() != 0;
}

void TShoeWin::EndReport(int n) {
  if (n > 1) {
    EndRunCaption();
    SetCaption(false, nullptr);
  }
  NewSeed();
}

void TShoeWin::FitReportWidth() {
  // Two thirds of the screen high and exactly one report line wide: the
  // width is computed from the font, since a window manager may apply a
  // new size only later.
  const ui::ScreenMetrics screen = ui::GetScreenMetrics();
  const int height = std::max(200, screen.height * 2 / 3);
  const ui::Rect frame = DataTextWindow->GetWindowRect();
  const ui::Rect client = DataTextWindow->GetClientRect();
  const int border = std::max(0, frame.Width() - client.Width());
  const int width = DataTextWindow->ClientWidthForChars(cards::kLineWidth) + border;
  DataTextWindow->MoveWindow(frame.left, frame.top, std::min(width, screen.width), height);
  ui::ProcessPendingEvents();
}

void TShoeWin::ShowReport(const std::string& text, const std::string& file) {
  LastReport = text;
  if (!file.empty()) {
    // Too long for the text window: the file gets it whole, or the old file
    // stays and the user is told.
    if (!ui::WriteFileAtomic(file, text)) ShowCode(*this, kMsgCannotSave);
    return;
  }
  // A text window the user closed is gone: a new one takes the report.
  ForgetClosedWindows();
  const bool first = !DataTextWindow;
  if (first) {
    DataTextWindow = new TTextWin(this, Str(kStrData) + " [" + Str(KindNameId) + "]",
                                  Str(29) + ".txt", "", kReportFont);
    DataTextWindow->Create();
  }
  DataTextWindow->SetText(text);
  DataTextWindow->Show();
  DataTextWindow->hidden = false;
  if (first) FitReportWidth();
}
