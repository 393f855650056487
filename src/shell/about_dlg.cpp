/*
 * Builds the About box from resource strings and runs it modally, with a flag on the owner window
 * set for just that time.
 */
#include "shell/about_dlg.h"

#include "framework/tfilemsgwin.h"
#include "platform/resources.h"
#include "shellcore/about_text.h"

// Copies the texts, because SetupWindow needs them after the constructor's views may have ended.
TAboutDlg::TAboutDlg(ui::Window* parent, std::string_view caption, std::string_view templateName,
                     std::string_view text)
    : ui::Dialog(parent, templateName), caption_(caption), text_(text) {}

void TAboutDlg::SetupWindow() {
  ui::Dialog::SetupWindow();
  SetCaption(caption_);
  SetItemText(kAboutTextId, text_);
}

void ShowAbout(TFileMsgWin& w) {
  if (w.aboutOpen) return;
  const StringLookup lookup = [](int id) { return ui::LoadString(id); };
  TAboutDlg dlg(&w, AboutCaption(lookup, w.version), "ABOUTBOX", AboutText(lookup));
  w.aboutOpen = true;
  dlg.Execute();
  w.aboutOpen = false;
}
