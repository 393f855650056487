#include "shell/stat_app.h"

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/cmdline.h"
#include "core/random.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "shell/frame.h"
#include "shellcore/trace.h"

namespace {
// The live main frame, so the application can delete one that the loop
// left behind; the frame clears it when it goes.
TStatFrame* liveFrame = nullptr;

class TMainFrame final : public TStatFrame {
 public:
  using TStatFrame::TStatFrame;
  ~TMainFrame() override {
    if (liveFrame == this) liveFrame = nullptr;
  }
};
}  // namespace

TStat::TStat(int& argc, char** argv) : app_(argc, argv) {}

TStat::~TStat() {
  delete liveFrame;  // null once the frame has closed itself
  liveFrame = nullptr;
}

void TStat::InitMainWindow() {
  auto* frame = new TMainFrame(nullptr, kFrameTitle);
  liveFrame = frame;
  frame->SetAutoDelete(true);
  app_.SetMainWindow(frame);
  frame->Create();
  frame->Show();
}

int TStat::Run() {
  InitMainWindow();
  return app_.Run();
}

TStatFrame* TStat::Frame() const {
  return liveFrame;
}

int OwlMain(int argc, char** argv) {
  // The arguments as the system's texts, joined by single blanks.
  const std::vector<std::string> args = ui::ProcessArgs(argc, argv);
  std::vector<const char*> joined{argc > 0 ? argv[0] : ""};
  for (const std::string& a : args) joined.push_back(a.c_str());
  const std::string commandLine = JoinArgs(static_cast<int>(joined.size()), joined.data());

  // A running instance takes the request, even an empty one; the wait is
  // bounded, so a busy or hung instance never holds this one.
  if (const ui::HandOver h = ui::HandOverToRunningInstance(commandLine);
      h != ui::HandOver::kNoInstance) {
    ShellTrace("handed-over", commandLine);
    ShellTrace(h == ui::HandOver::kAnswered ? "answered" : "deadline-expired");
    return 0;
  }
  SeedRandom(static_cast<std::uint32_t>(ui::CalendarSeconds()));
  // Clock texts of reports and captions follow the platform's clock, which
  // tests can fix.
  SetTimeOfDaySource([] {
    const ui::LocalTime t = ui::GetLocalTime();
    return TimeOfDay{t.hour, t.minute, t.second, t.hundredths};
  });
  TStat app(argc, argv);
  SetPendingCommandLine(commandLine);
  return app.Run();
}
