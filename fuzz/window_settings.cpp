// Each window kind of the main menu reads its settings file: the common part
// is read by the frame's reader, the rest of the blocks by the window itself
// (a simulation's parameters, baccarat's tracked sequences, a distribution's
// range...). The first byte chooses the kind, the rest fills the blocks, the
// version and the remembered name of a well-formed file of that kind. The
// window must open on any such file, and what it writes back when it closes
// must read back into a window that writes the same bytes again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/tzelwin.h"
#include "fuzz_bytes.h"
#include "platform/app.h"
#include "platform/files.h"
#include "quiet_dialogs.h"
#include "settings/settingsfile.h"
#include "shell/main_menu.h"

namespace {

std::vector<MenuWindowFactory> Makers() {
  std::vector<MenuWindowFactory> out;
  for (const MainMenuRow& row : MainMenuRows())
    if (row.factory) out.push_back(row.factory);
  const FrameWindowMakers& special = SpecialWindowMakers();
  for (MenuWindowFactory f : {special.oneVariable, special.multiVariable})
    if (f) out.push_back(f);
  return out;
}

int ArgumentOf(MenuWindowFactory f) {
  for (const MainMenuRow& row : MainMenuRows())
    if (row.factory == f) return row.argument;
  return 0;
}

TZELWin* Make(MenuWindowFactory factory) {
  NewWindowSettings settings;
  settings.readSettings = true;
  settings.plotNumber = 1;
  auto* w = dynamic_cast<TZELWin*>(factory("fuzz", ArgumentOf(factory), settings));
  if (w) w->readFlag = w->writeFlag = true;
  return w;
}

// Opens a window of the kind on the settings file as it stands and closes
// it again; the bytes it wrote back, or empty when it is no window that
// keeps settings.
std::string OpenAndClose(MenuWindowFactory factory, const std::string* file) {
  TZELWin* w = Make(factory);
  if (!w) return {};
  const std::string path = w->SettingsPath();
  if (file) ui::WriteFileAtomic(path, *file);
  if (!w->Create()) std::abort();
  ui::ProcessPendingEvents();
  w->Destroy();
  delete w;
  ui::ProcessPendingEvents();
  std::string written;
  ui::ReadWholeFile(path, written);
  ::unlink(ui::NativePath(path).c_str());
  return written;
}

// The bytes of a file apart from what each start draws anew: the window's
// place on the screen, and the interval a continuous distribution shades
// (entries 3 and 4 of its real block B).
std::string Comparable(std::string bytes, std::int32_t kind) {
  if (bytes.size() >= 28) std::memset(bytes.data() + 8, 0, 20);
  constexpr std::size_t kRealBlockB =
      kSettingsHeaderPartSize + 3 * kBlockLength * 4 + kBlockLength * 10;
  if (kind == KindNumber(WindowFileKind::ContWin) && bytes.size() >= kRealBlockB + 50)
    std::memset(bytes.data() + kRealBlockB + 30, 0, 20);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The settings files go to a folder of the run's own, never the user's.
  static char home[] = "/tmp/morvanta-fuzz-settings-XXXXXX";
  if (!mkdtemp(home)) std::abort();
  setenv("MORVANTA_HOME", home, 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  });
  EndEveryDialogAtOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::ProcessPendingEvents();  // makes the application on the first input
  static const std::vector<MenuWindowFactory> makers = Makers();
  if (size < 2 || makers.empty()) return 0;
  FuzzBytes in{data, size};
  const MenuWindowFactory factory = makers[in.Byte() % makers.size()];
  TZELWin* probe = Make(factory);
  if (!probe) return 0;
  WindowSettingsFile file;
  file.head.header.kind = probe->windowFileKind;
  delete probe;
  file.head.header.version = 1 + in.Byte() % 11;
  file.head.header.extraSets = in.Byte() % 2;
  // The blocks take the input: small values mostly, any value at times.
  const auto value = [&in]() -> std::int32_t {
    const std::uint8_t b = in.Byte();
    if (b < 192) return static_cast<std::int32_t>(b % 64) - 8;
    return static_cast<std::int32_t>(in.Byte() | in.Byte() << 8 | in.Byte() << 16 |
                                     static_cast<std::uint32_t>(in.Byte()) << 24);
  };
  for (BlockSet* set : {&file.blocks.standard, &file.blocks.extra}) {
    for (auto& block : set->ints)
      for (auto& v : block) v = value();
    for (auto& block : set->reals)
      for (auto& v : block) v = in.Byte() < 224 ? static_cast<Real>(value()) / 8 : in.RawReal();
    for (auto& block : set->bytes)
      for (auto& v : block) v = in.Byte();
  }
  for (std::size_t n = in.Byte() % 24; n > 0; --n)
    file.rememberedName += static_cast<char>(in.Byte());
  const std::vector<std::uint8_t> bytes = EncodeSettingsFile(file);
  const std::string first(bytes.begin(), bytes.end());

  const std::string once = OpenAndClose(factory, &first);
  if (once.empty()) return 0;
  const std::string twice = OpenAndClose(factory, &once);
  const std::int32_t kind = file.head.header.kind;
  if (Comparable(twice, kind) != Comparable(once, kind)) std::abort();
  return 0;
}
