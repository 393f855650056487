// Every test process gets a settings folder of its own inside the one the
// runner gave (MORVANTA_HOME), so tests running in parallel never read or
// overwrite each other's settings files. Removed when the process ends.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {
struct FreshHome {
  std::string dir;
  FreshHome() {
    const char* base = getenv("MORVANTA_HOME");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/test-XXXXXX";
    std::filesystem::create_directories(std::filesystem::path(pattern).parent_path());
    if (mkdtemp(pattern.data()) != nullptr) {
      dir = pattern;
      setenv("MORVANTA_HOME", dir.c_str(), 1);
    }
  }
  ~FreshHome() {
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
};
FreshHome freshHome;
}  // namespace
