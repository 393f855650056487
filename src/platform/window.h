#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/msgmap.h"
#include "platform/types.h"

// A top-level window of the system. It is a plain C++ object that owns a
// private Qt host; the window layers derive from it and never see Qt.
namespace ui {

class DC;
class Bitmap;
class Control;
struct ControlTemplate;
class WindowHost;

// Position, size and state of a top-level window, in screen pixels. While the
// window is maximised or minimised, x, y, width and height are the rectangle
// it returns to.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool zoomed = false;
  bool minimized = false;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// Modifier and button flags passed with mouse messages.
enum MouseFlags : unsigned {
  kMkLButton = 0x0001,
  kMkRButton = 0x0002,
  kMkShift = 0x0004,
  kMkControl = 0x0008,
  kMkMButton = 0x0010,
  kMkAlt = 0x0020,  // with key messages: the Alt key is down
};

// Kinds of EvSize.
enum SizeType : int { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// One key press taken by Window::PeekKey.
struct PolledKey {
  int vk = 0;                // virtual-key code
  int ch = 0;                // Windows-1252 code of the character it types, 0 when none
  bool accelerator = false;  // one of the window's accelerators: its command is
                             // posted to run once the computation has returned
  int command = 0;           // that command
  unsigned flags = 0;        // kMkShift, kMkControl, kMkAlt
};

class Window : public CommandTarget {
 public:
  // Windows are made with new. A window the user closes deletes itself once
  // the current message is handled (see SetAutoDelete); an owned window is
  // destroyed and deleted with its owner unless the owner deleted it before.
  Window(Window* owner, std::string_view caption);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const MessageMapBase& GetMessageMap() const override { return Map(); }
  static const MessageMapBase& Map();

  // Makes the system window (hidden) and runs SetupWindow. Returns false when
  // it exists already.
  bool Create();
  bool IsCreated() const;
  Window* Owner() const;
  const std::vector<Window*>& OwnedWindows() const;
  void SetAutoDelete(bool on);

  // Caption (Windows-1252).
  void SetCaption(std::string_view caption);
  std::string GetCaption() const;
  // How many times a changed caption went to the window system (tests and
  // benchmarks count what a window manager has to follow).
  long long CaptionChanges() const;

  // Placement and state.
  Placement GetPlacement() const;
  void SetPlacement(const Placement& p);
  void MoveWindow(int x, int y, int width, int height);
  // Whether the window, not maximised or minimised, has the size that
  // SetPlacement or MoveWindow last gave it: a size the program chose (a
  // file's, a default place), not one the user dragged it to.
  bool AtPlacedSize() const;
  Rect GetWindowRect() const;  // the frame in screen pixels
  Rect GetClientRect() const;  // (0, 0, width, height) of the drawing area
  // Lays the window out at the size it was given last, shown or hidden, so
  // that GetClientRect answers for that size (a hidden window otherwise
  // lays out only when it is shown).
  void LayOutNow();
  // A point of the drawing area in screen pixels (dialogs laid over it).
  Point ClientToScreen(Point p) const;
  void Show();
  void Hide();
  void Minimize();
  void Maximize();
  void Restore();
  void BringToTop();
  void SetActive();
  bool IsVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  bool IsActive() const;
  void SetWaitCursor(bool on);
  void SetBackgroundColor(std::uint32_t rgb);  // 0x00BBGGRR
  void SetIcon(std::string_view name);
  // Whether the frame offers a close box (on by default). A window that
  // lives exactly as long as its owner turns it off; the title, the
  // minimise and maximise boxes stay.
  void SetCloseBox(bool on);
  bool HasCloseBox() const;

  // Close flow: CanClose, then Destroy (and deletion when auto-delete is on).
  // Returns whether the window closed.
  bool CloseWindow();
  virtual bool CanClose() { return true; }
  // The live windows without an owner, in no set order (the frame asks the
  // ones it does not own before the program ends).
  static std::vector<Window*> Unowned();
  // Destroys the owned windows and the system window. Overrides do their own
  // clean-up first and then call the base.
  virtual void Destroy();

  // Menu bar and accelerators from the resources; false when the resource is
  // missing (reported, nothing changes).
  bool SetMenu(std::string_view name);
  bool LoadAccelerators(std::string_view name);
  bool HasAccelerator(int vk, bool ctrl, bool shift, bool alt, int* command = nullptr) const;
  void CheckMenuItem(int id, bool checked);
  void EnableMenuItem(int id, bool enabled);
  bool RemoveMenuItem(int id);  // also a command item on the menu bar itself
  // Adds command id (enabled, unchecked) at the end of the popup that holds
  // command siblingId; false when there is no such item or id is in the
  // menu already.
  bool AppendMenuItem(int siblingId, int id, std::string_view text);
  // The rows of the popup (or the menu bar) that holds command id, in the
  // order shown: {command, text}, {0, ""} for a separator, {-1, title} for
  // a submenu; empty when id is not in the menu.
  std::vector<std::pair<int, std::string>> MenuRowsAround(int id) const;
  void SetMenuItemText(int id, std::string_view text);
  // State of an item after running the enablers (what the user would see).
  bool IsMenuItemChecked(int id);
  bool IsMenuItemEnabled(int id);
  bool HasMenuItem(int id) const;
  // Runs the command as the menu would: only when its enabler leaves it enabled.
  bool ExecuteMenuCommand(int id);
  // Brings the enabled state of commands on the menu bar itself up to date.
  void RefreshMenuBar();

  // Painting: the picture lives in the window's off-screen layer. Invalidate
  // schedules Paint into that layer; the screen only copies the layer.
  void Invalidate(bool erase = true);
  void UpdateWindow();  // runs a pending Paint now
  Bitmap* Layer();      // null before Create
  // The client area as it would show, child controls (a text window's
  // editor) included; null before Create.
  Bitmap Snapshot();

  // Timers by id; EvTimer receives the id.
  bool SetTimer(int id, int milliseconds);
  void KillTimer(int id);

  // Key poll for long computations: handles pending events with mouse and
  // other input held back and takes the next key press aimed at this window.
  bool PeekKey(PolledKey& key);
  // The timer wait of animations: handles pending events as PeekKey does
  // (our own painting waits until it returns; other windows' timer ticks
  // are dropped) until `milliseconds` have passed or a key press aimed at
  // this window is queued. True when a key is waiting for PeekKey.
  bool WaitPolled(int milliseconds);

  void DragAcceptFiles(bool accept);

  // Controls placed in the drawing area (pixels); their notifications arrive
  // like a dialog's (command by id, EvControlNotify, EvScroll).
  Control* CreateControl(const ControlTemplate& t);
  Control* GetControl(int id);

  void SetCapture();
  void ReleaseCapture();

  // Handlers.
  virtual void SetupWindow() {}
  virtual void Paint(DC& dc, bool erase, const Rect& rect);
  virtual void EvSize(int sizeType, Size size) { (void)sizeType, (void)size; }
  virtual void EvMove(Point topLeft) { (void)topLeft; }
  virtual void EvLButtonDown(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvLButtonUp(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvLButtonDblClk(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvRButtonDown(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvRButtonUp(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvMouseMove(unsigned flags, Point p) { (void)flags, (void)p; }
  virtual void EvMouseWheel(unsigned flags, int delta, Point p) {
    (void)flags, (void)delta, (void)p;
  }
  virtual void EvKeyDown(int vk, unsigned flags) { (void)vk, (void)flags; }
  virtual void EvKeyUp(int vk, unsigned flags) { (void)vk, (void)flags; }
  virtual void EvChar(int ch) { (void)ch; }
  virtual void EvTimer(int id) { (void)id; }
  virtual void EvDropFiles(const std::vector<std::string>& paths) { (void)paths; }
  virtual void EvActivate(bool active) { (void)active; }
  // The close box or the system menu's Close; the base runs CloseWindow.
  virtual void EvClose() { CloseWindow(); }
  virtual void EvControlNotify(int id, int code) { (void)id, (void)code; }
  virtual void EvScroll(int id, int code, int pos) { (void)id, (void)code, (void)pos; }

  // The Exit command (24310): closes the window.
  void CmExit() { CloseWindow(); }

  // For the platform's own files.
  WindowHost* Host() const;
  // Modeless dialogs of this window: destroyed (virtual Destroy) with it.
  void AttachDialog(class Dialog* d);
  void DetachDialog(class Dialog* d);
  // The modeless dialogs attached now, oldest first (harnesses answer them).
  const std::vector<class Dialog*>& Dialogs() const;
  // A dialog shown while this window is being set up (before it is on the
  // screen) is held and shown by Show, above the window: true when held.
  bool HoldDialogUntilShown(class Dialog* d);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  friend class WindowHost;
};

// Command id of the Exit item.
inline constexpr int kCmExit = 24310;

// A handle that notices the end of its window: Get() is null once the
// window has been deleted (a window closed by its own command or close box
// deletes itself), even when a new window takes the same address.
class WindowRef {
 public:
  WindowRef() = default;
  explicit WindowRef(Window* w);
  Window* Get() const;

 private:
  Window* window_ = nullptr;
  std::uint64_t serial_ = 0;
};

}  // namespace ui
