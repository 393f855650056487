#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/dc.h"

// Printers: choosing one (print dialog, printer set-up), its resolution and
// page, and printing pages through a page drawing context. Output can go to
// a PDF file without any dialog (tests print that way).
namespace ui {

class Window;

// The drawing context of the page being printed; valid between
// Printer::BeginDoc and Printer::EndDoc or AbortDoc.
class PrinterDC : public PainterDC {
 public:
  explicit PrinterDC(std::unique_ptr<Engine> engine);
  ~PrinterDC() override;
};

class Printer {
 public:
  // The system's default printer; without one, output goes to PDF once a
  // file is set. dpi is the resolution that pages are drawn at.
  explicit Printer(int dpi = 600);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Prints into a PDF file (a system path) instead of a printer. The file is
  // saved as every file is, when the document ends; an aborted or failed
  // document leaves an old file as it was, and a path that is there but no
  // regular file (a device, a named pipe), or that the program cannot carry,
  // is refused.
  void SetPdfOutput(const std::string& path);
  bool PrintsToPdf() const;
  // The PDF file set or chosen in the print dialog; empty when none.
  const std::string& PdfOutput() const;
  std::string PrinterName() const;
  // Whether a print has somewhere to go: a system printer, or a PDF file
  // set or chosen in a dialog. Without a printer there is none at first.
  bool HasOutput() const;

  // Whether the system has a printer installed (the tests' dialog hook
  // stands for one).
  static bool Installed();
  // The print dialog (printer, copies; no page range); false when cancelled.
  bool PrintDialog(Window* owner = nullptr);
  // The platform's printer dialog, to choose the printer and its paper for
  // later jobs on this object; false when cancelled.
  bool SetupDialog(Window* owner = nullptr);

  // Resolution and page as the system's device capabilities report them.
  DeviceCaps GetDeviceCaps() const;

  // Starts a document with its first page; null when the printer cannot
  // start (no printer, an unwritable file).
  PrinterDC* BeginDoc(const std::string& title);
  // Ends the current page and starts the next; false after a failure.
  bool NewPage();
  // Finishes the document; false when it could not be completed.
  bool EndDoc();
  // Gives the document up (nothing more is printed).
  void AbortDoc();
  bool Printing() const;

  struct Impl;

 private:
  void DropPdf();
  std::unique_ptr<Impl> impl_;
};

// Tests answer the print and printer set-up dialogs through a hook instead
// of a modal run: while set, both dialogs call it with the printer (it may
// send the output to a PDF file) and return what it returns. An empty
// function removes it.
void SetPrintDialogHook(std::function<bool(Printer&)> hook);

}  // namespace ui
