#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

// The process's one application object: it owns the Qt application and runs
// the message loop. Exactly one may exist at a time.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the message loop until Quit; returns the code given to Quit.
  int Run();
  void Quit(int code = 0);
  static Application* Instance();
  // The loop ends (code 0) when the main window is destroyed.
  void SetMainWindow(Window* window);
  Window* MainWindow() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The program's arguments (without the program name) as system paths: the
// file system's names kept whole (core/pathtext.h).
std::vector<std::string> ProcessArgs(int argc, char** argv);

// Runs fn later from the message loop, never inside a key poll or a modal
// loop: commands and requests that arrive while a computation runs wait for
// it to return.
void PostTask(std::function<void()> fn);

// Handles pending events once (tests and waits use it). Called from inside
// a handler it runs no task: the handler's window is still at work.
void ProcessPendingEvents();

}  // namespace ui
