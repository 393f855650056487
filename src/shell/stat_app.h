#pragma once
#include <memory>

#include "platform/app.h"

class TStatFrame;

// The application object: it owns the platform's application and makes the
// main frame its main window; the message loop ends when the frame is gone.
class TStat {
 public:
  TStat(int& argc, char** argv);
  ~TStat();
  TStat(const TStat&) = delete;
  TStat& operator=(const TStat&) = delete;

  // Creates the main frame "Morvanta" (and shows it).
  void InitMainWindow();
  // InitMainWindow, then the message loop; returns the loop's result.
  int Run();
  TStatFrame* Frame() const;

 private:
  ui::Application app_;
};

// The program's entry: hands the command line over to a running instance
// and returns 0, or seeds the generator from the clock and runs the
// application with the command line pending for the frame's first paint.
int OwlMain(int argc, char** argv);
