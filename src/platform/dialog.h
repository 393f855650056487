#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/controls.h"
#include "platform/msgmap.h"
#include "platform/resources.h"
#include "platform/types.h"

// A dialog built from a template in dialog units, run modally (Execute) or
// modelessly (Create), with its controls addressed by id.
namespace ui {

class Window;
class DialogHost;

class Dialog : public CommandTarget {
 public:
  // The template is looked up by name; a missing one is reported and makes
  // Execute return -1 and Create return false.
  Dialog(Window* parent, std::string_view templateName);
  // A template built in code.
  Dialog(Window* parent, const DialogTemplate& tmpl);
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  const MessageMapBase& GetMessageMap() const override { return Map(); }
  static const MessageMapBase& Map();  // 1 -> CmOk, 2 -> CmCancel

  // Modal: returns the result given to EndDialog (-1 when the template is missing).
  int Execute();
  // Modeless: makes the dialog (hidden) and runs SetupWindow.
  bool Create();
  bool IsCreated() const;
  bool IsModal() const;
  // A modal run: whether EndDialog has been called since it began (a
  // modal hook answers the dialog until it has).
  bool HasEnded() const;
  void Show();
  void Hide();
  bool IsVisible() const;
  void SetActive();
  // The modeless dialog on screen that was shown or brought to the front
  // last, whichever window owns it; null when none shows.
  static Dialog* NewestShown();
  // Whether this box is the window the program last asked to take the
  // keyboard (a window shown since has not asked for it).
  bool AskedForKeyboardLast() const;
  // Ends a modal run with result; destroys a modeless dialog.
  void CloseWindow(int result);
  void EndDialog(int result);
  // Destroys the system dialog (the object stays).
  virtual void Destroy();

  Window* Parent() const;
  const DialogTemplate& Template() const;
  void SetCaption(std::string_view caption);
  std::string GetCaption() const;
  Point GetPosition() const;  // screen left and top
  void SetPosition(Point p);
  Rect GetWindowRect() const;
  // The dialog's drawing area, in pixels (its controls keep their places).
  void SetClientSize(int width, int height);

  // Handlers.
  virtual void SetupWindow() {}
  virtual void CmOk();      // CanClose, then CloseWindow(1)
  virtual void CmCancel();  // CloseWindow(2)
  virtual bool CanClose() { return true; }
  virtual void EvControlNotify(int id, int code) { (void)id, (void)code; }
  virtual void EvScroll(int id, int code, int pos) { (void)id, (void)code, (void)pos; }

  // Controls by id (null when there is no such control).
  Control* GetItem(int id);
  void SetItemText(int id, std::string_view text);
  std::string GetItemText(int id) const;
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  void EnableItem(int id, bool on);
  void ShowItem(int id, bool on);
  void SetFocusItem(int id);
  // Presses a button as the user would (tests and keyboard helpers).
  void ClickButton(int id);

  // Dialog units to pixels for this dialog's font.
  Size BaseUnits() const;

  // Tests: called instead of the modal loop once the dialog is set up; the
  // hook answers it through ClickButton or EndDialog. A dialog the hook leaves
  // open ends with 2.
  static void SetModalHook(std::function<void(Dialog&)> hook);

  // For the platform's own files.
  DialogHost* Host() const;
  void HostClosed(int result);

 private:
  bool Build();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
