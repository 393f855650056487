#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

class QWidget;

// A control of a dialog or window, addressed by id. One class serves every
// kind; an operation that does not apply to a kind does nothing (and a getter
// returns an empty value), as the system's controls ignore foreign messages.
namespace ui {

// Notification codes of EvControlNotify.
enum NotifyCode : int {
  kNotifyClicked = 0,
  kNotifyChange = 1,     // edit text changed
  kNotifySelChange = 2,  // list or combo selection changed
  kNotifyDblClk = 3,
  kNotifySetFocus = 4,
  kNotifyKillFocus = 5,
};

// Scroll codes of EvScroll.
enum ScrollCode : int {
  kSbLineUp = 0,
  kSbLineDown = 1,
  kSbPageUp = 2,
  kSbPageDown = 3,
  kSbThumbPosition = 4,
  kSbThumbTrack = 5,
  kSbTop = 6,
  kSbBottom = 7,
  kSbEndScroll = 8,
};

// Check states.
enum CheckState : int { kUnchecked = 0, kChecked = 1, kIndeterminate = 2 };

class Control {
 public:
  Control(ControlKind kind, int id, QWidget* widget) : kind_(kind), id_(id), widget_(widget) {}
  ControlKind Kind() const { return kind_; }
  int Id() const { return id_; }

  void SetText(std::string_view text);
  std::string GetText() const;
  // Length of GetText() without building it (a line end counts two).
  int GetTextLength() const;
  void Enable(bool on);
  bool IsEnabled() const;
  void Show(bool on);
  bool IsVisible() const;
  void SetFocus();
  // Pixels in the owner's drawing area.
  void MoveWindow(int x, int y, int width, int height);
  Rect GetRect() const;  // in the owner's drawing area
  void SetFont(std::string_view face, int pointSize, bool bold = false, bool italic = false);

  // Edits and rich edits.
  void LimitText(int maxChars);  // 0: no limit
  void SelectAll();
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  void ReplaceSelection(std::string_view text);
  void SetReadOnly(bool on);
  // Multi-line edits: the line shown at the top, and scrolling a line there.
  int GetFirstVisibleLine() const;
  void ScrollToLine(int line);
  // One-line edits: the width that shows text whole, frame and margins
  // included; and whether the edit, as drawn now, shows all of its text.
  int WidthForText(std::string_view text) const;
  bool ShowsWholeText() const;

  // Buttons, check boxes, radio buttons.
  void SetCheck(int state);
  int GetCheck() const;
  void Click();  // as the user would: notifies the owner

  // List boxes and combo boxes.
  int AddString(std::string_view text);  // index of the new item
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int GetSelIndex() const;  // -1 when nothing is selected
  // In a list of several choices (MULTIPLE) the index is added to the
  // chosen items, and -1 clears them.
  void SetSelIndex(int index);
  // The chosen items of a list, in order (the current one of a plain list).
  std::vector<int> GetSelIndexes() const;
  void DeleteString(int index);

  // Scroll bars.
  void SetRange(int min, int max);
  void GetRange(int& min, int& max) const;
  void SetPosition(int pos);
  int GetPosition() const;
  void SetPageSize(int page);

  // For the platform's own files.
  QWidget* Widget() const { return widget_; }

 private:
  ControlKind kind_;
  int id_;
  QWidget* widget_;
};

}  // namespace ui
