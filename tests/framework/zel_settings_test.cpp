// The settings-file layer as a window uses it: a window told to read its
// settings takes everything from the file, writes the same bytes back, and
// refuses a damaged or foreign file whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/full_disk.h"
#include "common/message_log.h"
#include "core/numbers.h"
#include "core/pathtext.h"
#include "framework/tzelwin.h"
#include "platform/files.h"
#include "platform/msgbox.h"

namespace {

// Must equal the kind stored at the start of the fixture, because a window refuses a file of
// another kind. The "another kind" case below relies on this by changing only byte 0.
constexpr std::int32_t kNormKind = 169;

// A continuous-distribution window as far as its settings go.
class SettingsWin : public TZELWin {
 public:
  // With read set, Create loads norm.ini from the settings folder; without it the window starts
  // from its defaults. Writing is a separate switch, writeFlag, so a window built with read off
  // still stores its settings when it closes.
  explicit SettingsWin(bool read) : TZELWin(nullptr, "norm") {
    windowFileKind = kNormKind;
    helpNames[1] = "norm.ini";
    readFlag = read;
  }
};

// Binary mode keeps the bytes as they are for the byte-for-byte comparisons. A fixture that cannot
// be opened gives an empty string, which the size check in the first test turns into a failure.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(MORVANTA_FIXTURES) + "/settings/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The folder is asked for on each call and not kept, so the helper follows MORVANTA_HOME when the
// full-disk test points it elsewhere.
std::string ReadHome(const char* name) {
  std::string bytes;
  ui::ReadWholeFile(ui::WindowsDir() + name, bytes);
  return bytes;
}

// Destroy is the step that writes norm.ini, unless writeFlag was cleared before. Whatever a test
// wants stored or suppressed must therefore be set before this call, and w is gone after it.
void Close(SettingsWin* w) {
  w->Destroy();
  delete w;
}

}  // namespace

TEST(ZelSettings, WindowRestoresEverythingAndWritesTheSameBytes) {
  const std::string fixture = Fixture("full.ini");
  ASSERT_EQ(fixture.size(), kSettingsFileSize);
  ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", fixture));
  MessageLog log;
  auto* w = new SettingsWin(true);
  ASSERT_TRUE(w->Create());
  EXPECT_TRUE(w->settingsRead);
  EXPECT_TRUE(log.messages.empty());
  // Placement, print settings and flags of the header (see make_settings.py).
  EXPECT_EQ(w->placement, (WindowPlacement{30, 40, 640, 480, 1}));
  EXPECT_TRUE(w->colorsRemembered);
  // -0.39 has no exact binary form, so it is compared with a tolerance; 3 and 1.25 are exact and
  // can be compared for equality.
  EXPECT_NEAR(static_cast<double>(w->printSpecs.xUnit), -0.39, 1e-12);
  EXPECT_EQ(w->printSpecs.width, 3.0L);
  EXPECT_EQ(w->printSpecs.offsetY, 1.25L);
  EXPECT_TRUE(w->printSpecs.frameImage);
  EXPECT_FALSE(w->printSpecs.colorPrinter);
  // Fonts, roles and palette.
  EXPECT_EQ(w->fontSlots.logFont[1].Face(), "Symbol");
  EXPECT_EQ(w->fontSlots.logFont[5].weight, 700);
  EXPECT_EQ(w->fontSlots.pointSize[0], 12);
  EXPECT_EQ(w->fontSlots.color[1], 0x000000FFu);
  // Each role holds a different entry, 19 for role 0 down to 0 for role 19, so a shifted or
  // reversed block would show.
  for (int r = 0; r < kColorRoleCount; ++r) EXPECT_EQ(w->colorRoles[r], 19 - r);
  EXPECT_EQ(w->palette[60], MakeColorRef(20, 100, 20));
  // The common entries of int block A and the class's own blocks.
  EXPECT_EQ(w->millisecondDelay, 250);
  EXPECT_EQ(w->seriesColors[0], 24);
  EXPECT_EQ(w->seriesColors[9], 17);
  EXPECT_EQ(w->blocks.standard.ints[2][20], 2020);
  // One third has no finite binary form, so plain equality holds only if the file keeps the number
  // without rounding it to a narrower type.
  EXPECT_EQ(w->blocks.standard.reals[0][1], 1.0L / 3);
  EXPECT_EQ(w->blocks.standard.reals[0][2], -2.5e-300L);
  EXPECT_EQ(w->blocks.extra.ints[0][0], 5000);
  EXPECT_EQ(w->blocks.extra.bytes[2][20], (50 + 14 + 20) % 256);
  EXPECT_EQ(w->names[0], "C:\\data\\heights.fma");
  // Writing it back gives the fixture byte for byte: placement included, so
  // a window neither moves nor grows from one run to the next.
  ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", ""));
  // The file was emptied just above, so a match with the fixture can only come from what this
  // close writes.
  Close(w);
  EXPECT_TRUE(ReadHome("norm.ini") == fixture);
}

TEST(ZelSettings, DamagedOrForeignFilesChangeNothing) {
  const std::string full = Fixture("full.ini");
  std::string otherKind = full;
  // Only the low byte of the kind changes, from 169 to 9. The rest of the file stays valid, so the
  // refusal rests on the kind alone.
  otherKind[0] = 9;  // a histogram's file under this name
  std::string version0 = full;
  version0[4] = 0;
  std::string hugeCount = full;
  hugeCount[32] = '\x7f';  // palette count far beyond the file
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "bad ini file"},
      {"cut inside the header", full.substr(0, 60), "bad ini file"},
      {"cut inside the blocks", full.substr(0, 2000), "bad ini file"},
      {"garbage", std::string(3248, '\xA5'), "incompatible versions!"},
      {"another kind", otherKind, "incompatible versions!"},
      {"version 0", version0, "incompatible versions!"},
      {"impossible palette count", hugeCount, "bad ini file"},
      {"far too long", std::string(1 << 20, '\0'), "bad ini file"},
  };
  // What a window has without any file.
  auto* fresh = new SettingsWin(false);
  // This window never reads a file and serves as the reference: after a refused file, the fonts,
  // roles, palette and series colours must equal its own, which shows that nothing was taken over
  // before the damage was noticed.
  ASSERT_TRUE(fresh->Create());
  for (const Case& c : cases) {
    ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", c.bytes)) << c.what;
    MessageLog log;
    auto* w = new SettingsWin(true);
    ASSERT_TRUE(w->Create()) << c.what;
    EXPECT_FALSE(w->settingsRead) << c.what;
    // Exactly one message is expected. The assertion stops the test here on an empty list, before
    // messages[0] is used.
    ASSERT_EQ(log.messages.size(), 1u) << c.what;
    EXPECT_EQ(log.messages[0], c.message) << c.what;
    EXPECT_EQ(w->fontSlots, fresh->fontSlots) << c.what;
    EXPECT_EQ(w->colorRoles, fresh->colorRoles) << c.what;
    EXPECT_EQ(w->palette, fresh->palette) << c.what;
    EXPECT_EQ(w->seriesColors, fresh->seriesColors) << c.what;
    EXPECT_EQ(w->millisecondDelay, 0) << c.what;
    EXPECT_EQ(w->printSpecs.width, 3.0L) << c.what;
    EXPECT_TRUE(w->names[0].empty()) << c.what;
    EXPECT_EQ(w->blocks.standard.ints[1], IntBlock{}) << c.what;
    w->writeFlag = false;  // keep the damaged file for the next look
    Close(w);
    // Only the case of 1 << 20 = 1048576 bytes is beyond this limit; for the others the refused
    // file must still be on disk unchanged.
    if (c.bytes.size() < 4096) {
      EXPECT_TRUE(ReadHome("norm.ini") == c.bytes) << c.what;
    }
  }
  // Without this the reference window would write its defaults to norm.ini when it closes.
  fresh->writeFlag = false;
  Close(fresh);
}

TEST(ZelSettings, ReadFlagOffKeepsDefaultsAndStillWrites) {
  ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", Fixture("full.ini")));
  MessageLog log;
  auto* w = new SettingsWin(false);
  ASSERT_TRUE(w->Create());
  EXPECT_FALSE(w->settingsRead);
  // The file on disk holds 19 - 3 = 16 for this role, so the default entry proves that the file
  // was not read.
  EXPECT_EQ(w->colorRoles[3], kDefaultRoleEntry);
  w->blocks.standard.reals[1][4] = 0.1L;
  w->colorRoles[3] = 7;
  Close(w);
  // The next window that reads gets what this one wrote.
  auto* again = new SettingsWin(true);
  ASSERT_TRUE(again->Create());
  EXPECT_EQ(again->blocks.standard.reals[1][4], 0.1L);
  EXPECT_EQ(again->colorRoles[3], 7);
  Close(again);
  EXPECT_TRUE(log.messages.empty());
}

TEST(ZelSettings, PlacementDoesNotGrowWhenStoredAndRestored) {
  auto* w = new SettingsWin(false);
  ASSERT_TRUE(w->Create());
  w->Show();  // a shown window has its frame round it
  w->PlaceWindow(10, 20, 400, 300, 0);
  // Each round feeds the stored placement back in. If one direction counted the frame and the
  // other did not, the error would add up from round to round and the message would name the first
  // bad one.
  for (int round = 0; round < 3; ++round) {
    WindowPlacement p;
    w->GetPlacement(p);
    EXPECT_EQ(p, (WindowPlacement{10, 20, 400, 300, 0})) << round;
    w->PlaceWindow(p.x, p.y, p.width, p.height, p.zoomed);
  }
  w->writeFlag = false;
  Close(w);
}

TEST(ZelSettings, DataFileHeaderPart) {
  const std::string path = ui::WindowsDir() + "heights.fma";
  auto* writer = new SettingsWin(false);
  ASSERT_TRUE(writer->Create());
  writer->colorRoles[2] = 44;
  writer->printSpecs.offsetX = 2.5L;
  ASSERT_TRUE(writer->CreateFileWithHeader(path, 441));
  writer->WriteString("after the header");
  // Closing flushes the header and the string to disk before the readers below open the same path.
  writer->openFile.close();
  writer->windowFileKind = 441;  // a matrix file as the frame's service window reads it

  struct Case {
    std::int32_t kind;
    int version;
  } cases[] = {{441, kWindowVersion}, {kNormKind, 0}};
  // The same file is opened twice. A reader of kind 441 gets the version back, while one of kind
  // 169 gets 0, finds the stream closed and keeps its default colour role.
  for (const Case& c : cases) {
    auto* reader = new SettingsWin(false);
    ASSERT_TRUE(reader->Create());
    reader->windowFileKind = c.kind;
    reader->SetFileName(path);
    EXPECT_EQ(reader->OpenFileReadHeader(), c.version) << c.kind;
    EXPECT_EQ(reader->openFile.is_open(), c.version != 0);
    EXPECT_EQ(reader->colorRoles[2], c.version ? 44 : kDefaultRoleEntry);
    if (c.version) {
      EXPECT_EQ(reader->printSpecs.offsetX, 2.5L);
      std::string s;
      // The string follows the header directly, so reading it intact shows that the header reader
      // stopped at exactly the right byte.
      EXPECT_TRUE(reader->ReadString(s, 100));
      EXPECT_EQ(s, "after the header");
    }
    reader->openFile.close();
    Close(reader);
  }
  writer->writeFlag = false;
  Close(writer);
}

TEST(ZelSettings, PrintOffsetsFromAFileAreKeptInRange) {
  const std::string full = Fixture("full.ini");
  // Builds the four bytes of a stored integer, lowest first: 150 gives 96 00 00 00 in hex and -100
  // gives 9C FF FF FF. The cast to unsigned makes the shifts well defined for negative values.
  auto word = [](std::int32_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return b;
  };
  // Offsets are stored in hundredths of an inch and limited to 0.25 to 1000 inches: 150 becomes
  // 1.5, while -100 and 0 are raised to 0.25 and INT32_MAX is lowered to 1000.
  struct Case {
    std::int32_t stored;
    Real inches;
  } cases[] = {
      {INT32_MIN, 0.25L}, {-100, 0.25L},  {0, 0.25L},        {25, 0.25L},
      {150, 1.5L},        {100000, 1000}, {INT32_MAX, 1000},
  };
  ui::DeviceCaps caps;
  caps.logPixelsX = caps.logPixelsY = 600;
  caps.physicalOffsetX = 100;
  caps.physicalOffsetY = 50;
  for (const Case& c : cases) {
    std::string bytes = full;
    // The two offsets sit side by side in the header, x at byte 44 and y at byte 48.
    bytes.replace(44, 4, word(c.stored));
    bytes.replace(48, 4, word(c.stored));
    ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", bytes));
    MessageLog log;
    auto* w = new SettingsWin(true);
    ASSERT_TRUE(w->Create());
    // An offset out of range is corrected and does not count as damage; the rest of the file is
    // still accepted.
    EXPECT_TRUE(w->settingsRead) << c.stored;
    EXPECT_EQ(w->printSpecs.offsetX, c.inches) << c.stored;
    EXPECT_EQ(w->printSpecs.offsetY, c.inches) << c.stored;
    const PrintLayout l = ComputePrintLayout(3, 400, 300, w->printSpecs, caps);
    // The layout subtracts the printer's unprintable margin from the offset in dots. For 1.5
    // inches that is 900 - 100 = 800 across and 900 - 50 = 850 down; for the smallest offset, 50
    // and 100, so the origin never becomes negative.
    EXPECT_EQ(l.x0, RoundToInt(600 * c.inches) - 100) << c.stored;
    EXPECT_EQ(l.y0, RoundToInt(600 * c.inches) - 50) << c.stored;
    w->writeFlag = false;
    Close(w);
  }
}

TEST(ZelSettings, FullDiskKeepsTheOldSettingsFile) {
  FullDisk disk;
  ASSERT_TRUE(disk.Valid());
  const char* saved = std::getenv("MORVANTA_HOME");
  // Copied into a string because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::string home = saved ? saved : "";
  setenv("MORVANTA_HOME", disk.Dir().c_str(), 1);
  const std::string full = Fixture("full.ini");
  ASSERT_TRUE(ui::WriteFileAtomic(ui::WindowsDir() + "norm.ini", full));
  MessageLog log;
  auto* w = new SettingsWin(true);
  ASSERT_TRUE(w->Create());
  w->colorRoles[3] = 2;  // a change the closing window would store
  // The disk is filled only after the settings were stored and read, so the write in Close is the
  // one that fails.
  disk.Fill();
  Close(w);  // nothing shown: the window closes as usual
  disk.Free();
  EXPECT_TRUE(log.messages.empty());
  EXPECT_TRUE(ReadHome("norm.ini") == full);
  // The old file must be the only one left, with no partly written file beside it.
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"norm.ini"});
  setenv("MORVANTA_HOME", home.c_str(), 1);
}

// The field holds 255 characters and a NUL. A longer name, or one with a
// character the code page lacks, is left out: cut or mangled, it would name
// another file.
TEST(ZelSettings, RememberedNameThatDoesNotFitIsLeftOutNeverCut) {
  for (const std::size_t length :
       {std::size_t{254}, std::size_t{255}, std::size_t{256}, std::size_t{300}, std::size_t{20}}) {
    std::string name(length, 'p');
    // The running alphabet makes a shifted or altered name differ from the original, which a row
    // of equal letters would hide.
    for (std::size_t i = 0; i < length; ++i) name[i] = static_cast<char>('A' + i % 26);
    const bool foreign = length == 20;
    if (foreign) name = PathFromUtf8("/data/\xCE\x94.fma");
    auto* w = new SettingsWin(false);
    ASSERT_TRUE(w->Create());
    w->names[0] = name;
    Close(w);
    const std::string bytes = ReadHome("norm.ini");
    ASSERT_EQ(bytes.size(), kSettingsFileSize) << length;
    const std::string field = bytes.substr(kSettingsFileSize - kRememberedNameSize);
    // Lengths 254 and 255 are kept whole; 256, 300 and the foreign name give 0. With 0 the prefix
    // comparison is trivially true, and the search for a non-zero byte then checks that the entire
    // field is blank.
    const std::size_t kept = length <= 255 && !foreign ? length : 0;
    EXPECT_EQ(field.substr(0, kept), name.substr(0, kept)) << length;
    EXPECT_EQ(field[255], '\0') << length;
    EXPECT_EQ(field.find_first_not_of('\0', kept), std::string::npos) << length;
    auto* again = new SettingsWin(true);
    ASSERT_TRUE(again->Create());
    EXPECT_EQ(again->names[0], name.substr(0, kept)) << length;
    again->writeFlag = false;
    Close(again);
  }
}
