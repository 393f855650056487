#pragma once
// A parameter dialog given values, then opened again and left as it
// opened: what its fields show, and what OK on it said and left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/message_log.h"
#include "platform/dialog.h"
#include "platform/window.h"

struct UntouchedDialog {
  std::vector<std::string> shown;     // the fields as the dialog opened again
  std::vector<std::string> messages;  // what OK on it said
  std::vector<std::string> after;     // the fields as it opens once more
};

// Types `typed` into edits 211, 212, ... of the dialog command `command`
// opens and presses OK; then opens it and presses OK on it untouched; then
// opens it once more and cancels, reading the first typed.size() fields.
inline UntouchedDialog OkOnTheDialogAsItOpened(ui::Window& w, int command,
                                               const std::vector<std::string>& typed) {
  MessageLog log;
  UntouchedDialog r;
  const auto read = [&typed](ui::Dialog& d) {
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < typed.size(); ++i)
      fields.push_back(d.GetItemText(211 + static_cast<int>(i)));
    return fields;
  };
  ui::Dialog::SetModalHook([&typed](ui::Dialog& d) {
    for (std::size_t i = 0; i < typed.size(); ++i)
      d.SetItemText(211 + static_cast<int>(i), typed[i]);
    d.ClickButton(1);
  });
  w.DispatchCommand(command);
  const std::size_t typing = log.messages.size();
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    r.shown = read(d);
    d.ClickButton(1);
    if (!d.HasEnded()) d.ClickButton(2);
  });
  w.DispatchCommand(command);
  r.messages.assign(log.messages.begin() + static_cast<long>(typing), log.messages.end());
  ui::Dialog::SetModalHook([&](ui::Dialog& d) {
    r.after = read(d);
    d.ClickButton(2);
  });
  w.DispatchCommand(command);
  ui::Dialog::SetModalHook({});
  if (typing != 0)
    r.messages.insert(r.messages.begin(), "typed values refused: " + log.messages[0]);
  return r;
}

// The dialog opened again showed `shown`, OK on it said nothing, and it
// shows the same once more.
inline void ExpectUnchanged(const UntouchedDialog& r, const std::vector<std::string>& shown) {
  EXPECT_EQ(r.shown, shown);
  EXPECT_EQ(r.messages, std::vector<std::string>{});
  EXPECT_EQ(r.after, shown);
}
