// The option dialogs and number commands of every window: decimal places,
// print format, seeds, integer input, help texts, image size and colours.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "common/message_log.h"
#include "framework/optiondlgs.h"
#include "framework/tzelwin.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"

// Compiled together with the other tests of its program: its names stay its own.
namespace zel_dialogs_test {

namespace {

// Counts FormatChanged calls, so a test can tell a format that was taken over from one that was
// refused.
class OptWin : public TZELWin {
 public:
  OptWin() : TZELWin(nullptr, "options") {
    readFlag = false;
    writeFlag = false;
  }
  void FormatChanged() override { ++formatChanges; }
  int formatChanges = 0;
};

// The hook answers modal dialogs in place of a user; the messages that tests compare come from
// MessageLog.
struct Hooks : MessageLog {
  explicit Hooks(std::function<void(ui::Dialog&)> answer) {
    ui::Dialog::SetModalHook(std::move(answer));
  }
  // The answers often capture test locals by reference, so the hook is removed here. Declare Hooks
  // after whatever its answer captures, so that it is destroyed first.
  ~Hooks() { ui::Dialog::SetModalHook({}); }
};

// Owns a created window for the length of a scope. Destroy comes before delete, also when a test
// leaves early.
struct Win {
  Win() : w(new OptWin) { w->Create(); }
  ~Win() {
    w->Destroy();
    delete w;
  }
  OptWin* operator->() const { return w; }
  OptWin* w;
};

}  // namespace

// The formatDialogFields value picks the controls: 1 stands for decimals (211), 2 for width (212),
// 4 for scientific (271), so 5 asks for decimals and notation. The width needs decimals + 2, or
// decimals + 9 in scientific notation. A typed width below that is refused: 6 decimals need 8, so
// 7 is inconsistent. Where no width is asked for, it grows instead: 9 decimals turn 7 into 11.
TEST(ZelDialogs, DecimalPlacesBounds) {
  struct Case {
    const char* what;
    std::int32_t fields;
    const char* decimals;
    const char* width;
    bool scientific;
    const char* message;  // "" when accepted
    int decimalsAfter;
    int widthAfter;
  } cases[] = {
      {"scientific widens to decimals + 9", 5, "15", "", true, "", 15, 24},
      {"width below decimals + 2", 3, "3", "4", false, "inconsistent data", 5, 7},
      {"width decimals + 2", 3, "3", "5", false, "", 3, 5},
      {"decimals above 15", 1, "16", "", false, "out of bounds", 5, 7},
      {"negative decimals", 1, "-1", "", false, "out of bounds", 5, 7},
      {"text is no count", 1, "abc", "", false, "out of bounds", 5, 7},
      {"digits then text", 1, "3x", "", false, "out of bounds", 5, 7},
      {"a fraction", 1, "2.5", "", false, "out of bounds", 5, 7},
      {"an empty field", 1, "", "", false, "out of bounds", 5, 7},
      {"a width with text after it", 3, "3", "12 pt", false, "out of bounds", 5, 7},
      {"blanks and a sign around the digits", 3, " +3 ", " 08", false, "", 3, 8},
      {"width below the minimum", 2, "", "2", false, "out of bounds", 5, 7},
      {"decimals alone widen the field", 1, "9", "", false, "", 9, 11},
      {"fields outside the table ask for decimal places", 9, "3", "", true, "", 3, 7},
      {"a data table's width, decimals and notation", 7, "3", "14", true, "", 3, 14},
      {"a data table's width below its decimals", 7, "6", "7", false, "inconsistent data", 5, 7},
  };
  for (const Case& c : cases) {
    // A fresh window for each row starts from decimals 5 and width 7, which is why refused rows
    // expect exactly these values.
    Win w;
    w->numberFormat.formatDialogFields = c.fields;
    Hooks hooks([&](ui::Dialog& d) {
      // The template holds just the edits it labels.
      if (c.fields == 9) {
        EXPECT_EQ(d.Template().name, "DP");
      }
      if (c.fields == 7) {
        EXPECT_EQ(d.Template().name, "FWDPS");
        for (int id : {211, 212, 271}) EXPECT_TRUE(d.GetItem(id) && d.GetItem(id)->IsVisible());
        // Read before the row's width is typed in, so this is the current width that the dialog
        // was filled with.
        EXPECT_EQ(d.GetItemText(212), "7");
      }
      // Which controls exist depends on the template, so each is set only when present; a row's
      // value for a control that is not there has no effect.
      if (d.GetItem(211)) d.SetItemText(211, c.decimals);
      if (d.GetItem(212)) d.SetItemText(212, c.width);
      if (d.GetItem(271)) d.CheckDlgButton(271, c.scientific);
      d.ClickButton(1);
    });
    w->DispatchCommand(kCmDecimalPlaces);
    EXPECT_EQ(hooks.messages.empty() ? "" : hooks.messages[0], std::string(c.message)) << c.what;
    EXPECT_EQ(w->numberFormat.decimals, c.decimalsAfter) << c.what;
    EXPECT_EQ(w->numberFormat.width, c.widthAfter) << c.what;
    // Accepted input must announce the new format exactly once, refused input not at all.
    EXPECT_EQ(w->formatChanges, *c.message ? 0 : 1) << c.what;
  }
}

TEST(ZelDialogs, DecimalIntegersAreDigitsAndNothingElse) {
  // INT_MIN is the answer for text that is no integer and also the lower stop for huge negative
  // numbers, so a caller cannot tell the two apart. Both are refused as long as a field's bounds
  // leave INT_MIN out.
  constexpr int kNotANumber = INT_MIN;
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"7", 7},
      {" 7 ", 7},
      {"+7", 7},
      {"-3", -3},
      {"015", 15},
      {"\t12\n", 12},
      {"99999999999", INT_MAX},  // huge counts stop at the ends, out of every field's bounds
      {"-99999999999", INT_MIN},
      {"", kNotANumber},
      {"   ", kNotANumber},
      {"abc", kNotANumber},
      {"3x", kNotANumber},
      {"2.5", kNotANumber},
      {"- 3", kNotANumber},
      {"+", kNotANumber},
      {"1e2", kNotANumber},
      {"1 2", kNotANumber},
      {"0x10", kNotANumber},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecimalInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ZelDialogs, DecimalPlacesSetTheZeroTolerance) {
  Win w;
  Hooks hooks([](ui::Dialog& d) {
    d.SetItemText(211, "3");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmDecimalPlaces);
  // Three decimals give a tolerance of 10 to the power -3. The comparison allows for the
  // conversion to double.
  EXPECT_NEAR(static_cast<double>(w->numberFormat.zeroTolerance), 1e-3, 1e-18);
}

// Input is in centimetres, the specs are kept in inches: 0.6 / 2.54 = 0.236 is too narrow, 0.64 /
// 2.54 = 0.252 passes. The offset has a lower bound too, as 0.6 fails there as well.
TEST(ZelDialogs, PrintFormatInCentimetres) {
  struct Case {
    const char* width;
    const char* offset;
    const char* xUnit;
    bool widthChosen;
    MsgCode code;
  } cases[] = {
      {"0.6", "2.54", "1", true, 17},  // 0.236 inch
      {"0.64", "2.54", "1", true, 0},   {"10", "0.6", "1", true, 17},
      {"10", "2.54", "0", true, 17},  // the x unit is checked even when not chosen
      {"10", "2.54", "2.54", false, 0}, {"nonsense", "2.54", "1", true, 17},
  };
  for (const Case& c : cases) {
    PrintSpecs ps;
    PrintSpecsInput in{c.width, c.xUnit, c.offset, c.offset, c.widthChosen, true, false};
    EXPECT_EQ(ApplyPrintSpecsInput(in, ps), c.code) << c.width << " " << c.offset;
    if (c.code != 0) {
      // Refused input leaves the specs alone, here at the default width of 3 inches.
      EXPECT_EQ(ps.width, 3.0L);
      continue;
    }
    // Width and x unit exclude each other: the one chosen ends up positive, the other does not.
    EXPECT_EQ(ps.width > 0, c.widthChosen);
    EXPECT_EQ(ps.xUnit > 0, !c.widthChosen);
    EXPECT_NEAR(static_cast<double>(ps.offsetX), 1.0, 1e-15);
    EXPECT_TRUE(ps.frameImage);
  }
}

TEST(ZelDialogs, PrintFormatCancelRestoresAndOkMarksModified) {
  Win w;
  {
    // This scope ends before the second Hooks is made, because the destructor clears whichever
    // hook is set at that time.
    Hooks hooks([](ui::Dialog& d) {
      EXPECT_EQ(d.GetItemText(211), "7.62");  // 3 inches
      EXPECT_EQ(d.GetItemText(213), "2.54");
      d.SetItemText(211, "5.08");
      d.ClickButton(2);
    });
    w->DispatchCommand(kCmPrintFormat);
  }
  EXPECT_EQ(w->printSpecs.width, 3.0L);
  EXPECT_FALSE(w->modified);
  Hooks hooks([](ui::Dialog& d) {
    d.SetItemText(211, "5.08");
    d.ClickButton(1);
  });
  w->DispatchCommand(kCmPrintFormat);
  // 5.08 cm / 2.54 = 2 inches.
  EXPECT_NEAR(static_cast<double>(w->printSpecs.width), 2.0, 1e-15);
  EXPECT_TRUE(w->modified);
}

// The third and fourth arguments are the bounds and appear in the prompt. Code 17 reports 100 as
// outside 2 to 84, yet value already holds 100, so a caller must look at the code before using the
// value.
TEST(ZelDialogs, InputIntKeepsAnOutOfRangeAnswer) {
  Win w;
  std::string prompt;
  Hooks hooks([&](ui::Dialog& d) {
    prompt = d.GetItemText(231);
    d.SetItemText(211, "100");
    d.ClickButton(1);
  });
  int value = 3;
  EXPECT_EQ(w->InputInt(5, 24, 2, 84, &value, true), 17);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(prompt, "2 .. millisecond delay .. 84");
  // Swaps the answer to Cancel, which returns -12. The destructor of hooks clears this hook too.
  ui::Dialog::SetModalHook([](ui::Dialog& d) { d.ClickButton(2); });
  EXPECT_EQ(w->InputInt(5, 24, 2, 84, &value, false), -12);
}

TEST(ZelDialogs, SeedDialog) {
  Win w;
  // The seed dialog stays open after the command returns, so the test works its controls directly
  // and the hook has nothing to answer.
  Hooks hooks([](ui::Dialog&) {});
  w->seeds = {11, 22, 33};
  w->DispatchCommand(kCmSeeds);
  TRNGDlg* d = w->SeedDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetItemText(231), "11");
  EXPECT_EQ(d->GetItemText(211), "22");
  EXPECT_EQ(d->GetItemText(212), "33");
  // A refused seed must change neither next nor typed. The messages are cleared after each round
  // because the comparison expects exactly one.
  for (const char* refused : {"-5", "abc", "12x"}) {
    d->SetItemText(211, refused);
    d->ClickButton(91);
    EXPECT_EQ(hooks.messages, std::vector<std::string>{"nothing to do"}) << refused;
    EXPECT_EQ(w->seeds.next, 11) << refused;
    EXPECT_EQ(w->seeds.typed, 22) << refused;
    hooks.messages.clear();
  }
  d->SetItemText(211, "4711");
  d->ClickButton(91);
  // An accepted seed becomes both the next and the typed one, and the dialog shows it at once.
  EXPECT_EQ(w->seeds.next, 4711);
  EXPECT_EQ(w->seeds.typed, 4711);
  EXPECT_EQ(d->GetItemText(231), "4711");
  // Cancel hides the dialog without destroying it, so the pointer stays valid and the command
  // shows the same object again.
  d->ClickButton(2);
  EXPECT_FALSE(d->IsVisible());
  w->DispatchCommand(kCmSeeds);
  EXPECT_EQ(w->SeedDialog(), d);  // the same dialog comes back
  EXPECT_TRUE(d->IsVisible());
}

TEST(ZelDialogs, HelpTextCuts) {
  EXPECT_EQ(CutHelpText("abc???rest"), "abc");
  EXPECT_EQ(CutHelpText("no marks"), "no marks");
  EXPECT_EQ(CutHelpText(std::string(70000, 'x')).size(), 64000u);
  Win w;
  std::string text = "old";
  EXPECT_EQ(w->LoadHelpText("NOSUCHHELP", text, 100000), 11);
  EXPECT_EQ(text, "old");
}

TEST(ZelDialogs, ImageSize) {
  ImageSizeLimits limits;  // 96 dpi, 1280 x 1024, no frame
  limits.extraWidth = 8;
  limits.extraHeight = 42;
  struct Case {
    const char* w;
    const char* h;
    int code;
    int width;
    int height;
  } cases[] = {
      {"640@", "480", 0, 640, 480},   {"640", "480@", 0, 640, 480},
      {"640", "480", 17, 0, 0},  // centimetres
      {"0.4", "10", 17, 0, 0},        {"27", "27", 0, 1020, 1020},
      {"10.16", "5.08", 0, 384, 192}, {"49@", "100", 17, 0, 0},
      {"1264@", "100", 0, 1264, 100}, {"1265@", "100", 17, 0, 0},
      {"100@", "975", 17, 0, 0},      {"@", "10", 17, 0, 0},  // a lone "@" is not a mark
  };
  for (const Case& c : cases) {
    // Start at 0, so the refused rows also show that no size is handed out.
    int width = 0;
    int height = 0;
    EXPECT_EQ(ParseImageSize(c.w, c.h, limits, width, height), c.code) << c.w << " " << c.h;
    EXPECT_EQ(width, c.width) << c.w;
    EXPECT_EQ(height, c.height) << c.h;
  }
}

// A colour equal to the background is replaced so that it stays visible: by palette[0] normally,
// by palette[1] when the background is 0 itself. Other colours pass unchanged.
TEST(ZelDialogs, Colours) {
  Win w;
  w->colorRoles[kBackgroundRole] = 5;
  EXPECT_EQ(w->ContrastColor(5), w->palette[0]);
  EXPECT_EQ(w->ContrastColor(0), w->palette[0]);
  EXPECT_EQ(w->ContrastColor(1), w->palette[1]);
  w->colorRoles[kBackgroundRole] = 0;
  EXPECT_EQ(w->ContrastColor(0), w->palette[1]);
  EXPECT_EQ(w->OutputColorIndex(61), 0);
  EXPECT_EQ(w->OutputColorIndex(60), 60);
  w->printing = true;
  // Without a colour printer, index 60 prints as 0; with colorPrinter set it is kept, as on the
  // screen.
  EXPECT_EQ(w->OutputColorIndex(60), 0);
  EXPECT_EQ(w->ContrastColor(0), w->palette[0]);  // kept while printing
  w->printSpecs.colorPrinter = true;
  EXPECT_EQ(w->OutputColorIndex(60), 60);
  w->printing = false;
}

TEST(ZelDialogs, FormatWinNumberAndDelay) {
  Win w;
  w->numberFormat.decimals = 2;
  w->numberFormat.width = 8;
  // "3.14" has four characters, so width 8 puts four blanks in front; passing true leaves the
  // padding out.
  EXPECT_EQ(w->FormatWinNumber(3.14159L, false), "    3.14");
  EXPECT_EQ(w->FormatWinNumber(3.14159L, true), "3.14");
  Hooks hooks([](ui::Dialog& d) {
    d.SetItemText(211, "-3");
    d.ClickButton(1);
  });
  w->millisecondDelay = 40;
  w->DispatchCommand(kCmMillisecondDelay);
  EXPECT_EQ(hooks.messages, std::vector<std::string>{"out of bounds"});
  // InputInt may hand back an answer that is out of range, but the command must not store it: the
  // delay stays 40.
  EXPECT_EQ(w->millisecondDelay, 40);
}

}  // namespace zel_dialogs_test
