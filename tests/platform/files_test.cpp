#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/full_disk.h"
#include "platform/clock.h"

namespace {

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v, had_ = true;
  }
  ~EnvGuard() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(SettingsDir, FollowsHomeVariablesInOrder) {
  EnvGuard g1("MORVANTA_HOME"), g2("XDG_CONFIG_HOME"), g3("HOME");
  struct Case {
    const char* morvanta;
    const char* xdg;
    const char* home;
    const char* dir;
  };
  const Case cases[] = {
      {"/m/home", "/x", "/h", "/m/home/"},
      {"/m/home/", "/x", "/h", "/m/home/"},
      {"", "/x/conf", "/h", "/x/conf/morvanta/"},
      {nullptr, nullptr, "/h", "/h/.config/morvanta/"},
  };
  for (const Case& c : cases) {
    for (auto [name, v] : {std::pair{"MORVANTA_HOME", c.morvanta},
                           std::pair{"XDG_CONFIG_HOME", c.xdg}, std::pair{"HOME", c.home}})
      v ? setenv(name, v, 1) : unsetenv(name);
    EXPECT_EQ(ui::WindowsDir(), c.dir);
  }
}

TEST(AtomicWrite, ReplacesWholeFilesAndLeavesNoTemporaries) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  EnvGuard g("MORVANTA_HOME");
  const std::string home = tmp.path().toStdString() + "/fresh";
  setenv("MORVANTA_HOME", home.c_str(), 1);
  const std::string path = ui::WindowsDir() + "morvanta32.ini";
  // The settings directory is made on first write.
  ASSERT_TRUE(ui::WriteFileAtomic(path, std::string("\x01\x00\x02", 3)));
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, std::string("\x01\x00\x02", 3));
  ASSERT_TRUE(ui::WriteFileAtomic(path, "x"));
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "x");
  EXPECT_EQ(QDir(QString::fromStdString(home)).entryList(QDir::Files),
            QStringList{"morvanta32.ini"});
  EXPECT_FALSE(ui::ReadWholeFile(path, bytes, 0));  // longer than allowed
  EXPECT_TRUE(ui::FileExists(path));
  // A write that cannot happen leaves the old file as it was.
  EXPECT_FALSE(ui::WriteFileAtomic(home + "/no/such/dir/f", "y"));
  EXPECT_FALSE(ui::WriteFileAtomic(home, "y"));  // a folder
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "x");
  EXPECT_FALSE(ui::ReadWholeFile(home + "/missing", bytes));
}

TEST(Clock, LongDateFollowsTheSystemLocale) {
  ui::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 14, t.dayOfWeek = 1;
  // The system locale is read once per process: this test runs itself again
  // under a German locale and reads the date the second run prints.
  if (getenv("MORVANTA_PRINT_LONG_DATE")) {
    std::printf("LONGDATE[%s]\n", ui::LongDate(t).c_str());
    return;
  }
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string command = "LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 MORVANTA_PRINT_LONG_DATE=1 '" +
                              std::string(self) +
                              "' --gtest_filter=Clock.LongDateFollowsTheSystemLocale 2>/dev/null";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string out;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, run)) out += chunk;
  pclose(run);
  const std::size_t at = out.find("LONGDATE[");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.substr(at + 9, out.find(']', at) - at - 9), "Montag, 14. Dezember 2026");
}

TEST(AtomicWrite, FullDiskKeepsTheOldFileAndFails) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  const std::string path = disk.Dir() + "notes.txt";
  // Below the size of the write buffer: every byte is still buffered when
  // the write call returns, and only the flush meets the full disk.
  const std::string old(3000, 'o');
  ASSERT_TRUE(ui::WriteFileAtomic(path, old));
  disk.Fill();
  for (const std::size_t size : {std::size_t{1}, std::size_t{12000}, std::size_t{16384}})
    EXPECT_FALSE(ui::WriteFileAtomic(path, std::string(size, 'n'))) << size;
  disk.Free();
  std::string bytes;
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, old);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"notes.txt"});
  ASSERT_TRUE(ui::WriteFileAtomic(path, "new"));
  ASSERT_TRUE(ui::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, "new");
}

TEST(Clock, OverrideFixesTimeAndLongDate) {
  ui::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 14, t.dayOfWeek = 1;
  t.hour = 9, t.minute = 5, t.second = 3, t.hundredths = 7;
  ui::SetClockOverride(t, 1765700703);
  EXPECT_EQ(ui::GetLocalTime().hundredths, 7);
  EXPECT_EQ(ui::CalendarSeconds(), 1765700703);
  EXPECT_EQ(ui::LongDate(), "Monday, December 14, 2026");
  ui::ClearClockOverride();
  const ui::LocalTime now = ui::GetLocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_LT(now.hundredths, 100);
  t.month = 2, t.day = 29, t.year = 2000, t.dayOfWeek = 2;
  EXPECT_EQ(ui::LongDate(t), "Tuesday, February 29, 2000");
}

}  // namespace
