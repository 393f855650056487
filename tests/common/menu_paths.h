#pragma once
// Where a window's menu puts its commands, as the user reads the menus.
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/window.h"

// Where the menu resource puts command id ("File > Export graphics >
// PiCTeX ..."), every place it stands, without the mnemonics' marks.
inline void CollectPaths(const std::vector<ui::MenuItem>& items, int id, const std::string& path,
                         std::vector<std::string>& out) {
  for (const ui::MenuItem& item : items) {
    std::string text;
    for (std::size_t i = 0; i < item.text.size() && item.text[i] != '\t'; ++i) {
      if (item.text[i] == '&') {
        if (i + 1 < item.text.size() && item.text[i + 1] == '&') text += item.text[++i];
        continue;
      }
      text += item.text[i];
    }
    const std::string here = path.empty() ? text : path + " > " + text;
    if (item.kind == ui::MenuItem::Kind::kItem && item.id == id) out.push_back(here);
    CollectPaths(item.items, id, here, out);
  }
}

// The export items of the window's menu: PiCTeX, EPS and SVG, each at every
// place it stands and greyed or not, as the user finds them.
inline std::string ExportItems(ui::Window& w, const std::string& menu) {
  std::string text;
  for (int id : {70, 85, 87}) {
    std::vector<std::string> paths;
    if (const ui::MenuResource* m = ui::FindMenu(menu)) CollectPaths(m->items, id, "", paths);
    if (id != 70) text += " | ";
    for (std::size_t i = 0; i < paths.size(); ++i)
      text += (i ? "; " : "") + paths[i] + (w.IsMenuItemEnabled(id) ? "" : " (greyed)");
  }
  return text;
}
