#pragma once
// The integer-list window: a text file of 32- or 64-bit integers read into
// memory, shown one section at a time, searched, counted, sorted, written
// back as text and summarised (the list's own code is in sortwin_core.h).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/textwin.h"
#include "univariate/sortwin_core.h"

// --- The window ---

class TSortWin : public TTextWin {
 public:
  // The title is also the file name; slot is the window's entry in
  // WindowSlots (-1: none).
  TSortWin(ui::Window* parent, std::string_view title, int slot = -1);
  ~TSortWin() override;

  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map();

  void SetupWindow() override;
  void Destroy() override;
  void Search() override;
  void SearchNext() override;
  bool WriteFile() override;
  // Save As of the list: a save stopped with Q says so, not that it failed;
  // with no list there is nothing to write (Save As is enabled as in every
  // text window), and nothing is asked or written.
  bool Save() override;
  bool CanSave() override { return false; }
  void ShowHelp(const char* topic, const char* findText) override;
  void SetCaption(bool saving, const char* suffix) override;
  using TTextWin::SetCaption;
  // Typing in the section changes no item: nothing to save on closing.
  bool CanClose() override { return true; }
  // The frame is this window's parent but keeps no pointer to it, so its
  // close box closes it for good and frees its slot (owned text windows only
  // hide).
  void EvClose() override { CloseWindow(); }

  // Opens a file of the kind without the dialog (File > Open after it).
  void OpenList(int kind, const std::string& path);
  void ShowSection();

  const IntegerList& List() const { return list; }
  int ItemCount() const { return list.Count(); }
  TPreTextWin* SummaryWindow() const { return summaryWin; }

  int sectionSize = kDefaultSectionSize;
  int firstShown = 0;
  int lastShown = 0;
  bool sortUpwards = true;
  bool countAll = false;
  // The search text is the text window's lastSearch: Next (352) is enabled
  // by it.

 private:
  void CmOpenKind(int id);
  void CmView(int id);
  void CmItem();
  void CmStats();
  void CmSort();
  void CmUpwards();
  void CmFindAll();
  void CmNothing() {}
  void CmCloseList();
  void RestoreCaption();
  void CeHasItems(ui::CommandEnabler& ce);
  void RunSearch();
  bool PollQuit();
  std::string ShortName() const;

  IntegerList list;
  int windowSlot;
  std::string listPath;
  TPreTextWin* summaryWin = nullptr;
  // The last WriteFile was stopped with Q (the file is as it was).
  bool saveStopped = false;
};
