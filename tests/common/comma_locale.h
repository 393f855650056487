#pragma once
// A comma-decimal locale (German, de_DE.UTF-8) for the tests, made once
// with localedef into a folder of its own, so no machine needs it
// installed: a process finds it through LOCPATH.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_tools {

inline constexpr const char* kCommaLocale = "de_DE.UTF-8";

// The folder LOCPATH names for it; empty when localedef or the locale's
// sources are missing.
inline const std::string& CommaLocaleDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/morvanta-locale-XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    const std::string d = pattern;
    // localedef warns (status 1) on sources it still compiles: the files
    // made are what counts.
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + d + "/" + kCommaLocale + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    std::error_code ec;
    if (!std::filesystem::exists(d + "/" + kCommaLocale + "/LC_NUMERIC", ec)) {
      std::filesystem::remove_all(d, ec);
      return std::string();
    }
    return d;
  }();
  return dir;
}

// Puts this process under the comma locale until it ends (the C locale
// back); Active() is false when it could not be made.
class CommaLocale {
 public:
  CommaLocale() {
    if (CommaLocaleDir().empty()) return;
    ::setenv("LOCPATH", CommaLocaleDir().c_str(), 1);
    active_ = std::setlocale(LC_ALL, kCommaLocale) != nullptr &&
              std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace testing_tools
