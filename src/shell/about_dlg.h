#pragma once
#include <string>
#include <string_view>

#include "platform/dialog.h"

class TFileMsgWin;

// The About box: a read-only text and one button, on template ABOUTBOX.
class TAboutDlg : public ui::Dialog {
 public:
  TAboutDlg(ui::Window* parent, std::string_view caption, std::string_view templateName,
            std::string_view text);
  void SetupWindow() override;

 private:
  std::string caption_;
  std::string text_;
};

// Shows the About box modally over window w (the frame's service window),
// once at a time: a second request while it is open does nothing. While it
// is open w.aboutOpen is set, and the main frame refuses to close.
void ShowAbout(TFileMsgWin& w);

inline constexpr int kAboutTextId = 211;
