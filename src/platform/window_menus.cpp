// A window's menu bar and accelerators, and the commands they run.
#include "platform/window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <cstdio>
#include <functional>

#include "platform/resources.h"
#include "platform/text.h"
#include "platform/win_qt.h"
#include "platform/window_impl.h"

namespace ui {

namespace {

// Builds a window's menu bar from a named resource and keeps two maps by command id: one
// enabled/checked state per id, and the Qt actions that show it, possibly several. A click posts a
// command rather than running it. ExecuteMenuCommand lets EnableCommand adjust the stored state,
// dispatches the command if it is still enabled, then refreshes the bar. Popup items are refreshed
// through the same query as their popup opens. SetMenu comes before the calls that change single
// items, since those look the id up in the maps.
void ReportMissing(const char* kind, std::string_view name) {
  std::fprintf(stderr, "resource error: %s %.*s is missing\n", kind, static_cast<int>(name.size()),
               name.data());
}

// A command item at the end of `into` that runs command id of w.
QAction* AddCommandAction(Window* w, QPointer<WindowHost> host, QWidget* into, int id,
                          std::string_view text) {
  // The widget is the action's parent as well as its container; AppendMenuItem and MenuRowsAround
  // use the parent to get back from an action to its menu.
  QAction* a = new QAction(ToQString(text), into);
  a->setData(id);
  QObject::connect(a, &QAction::triggered, a, [w, host, id] {
    // Runs once the menu's own handling is over, like the system's command
    // message, and never inside a key poll.
    if (host && host->SystemWindow() == w) PostCommand(MenuCommand(w, id));
  });
  into->addAction(a);
  return a;
}

}  // namespace

bool Window::SetMenu(std::string_view name) {
  const MenuResource* menu = FindMenu(name);
  // Returning before anything is cleared leaves the old menu in place.
  if (!menu) {
    ReportMissing("menu", name);
    return false;
  }
  WindowHost* h = impl_->host;
  if (!h) return false;
  QMenuBar* bar = h->menuBar();
  bar->setNativeMenuBar(false);
  bar->clear();
  // Emptied along with the bar, or later lookups would still find the previous menu's ids.
  impl_->actions.clear();
  impl_->items.clear();
  auto addItem = [this](QWidget* into, const MenuItem& item) {
    // Rows that share an id get an action each but one state, the last row's: a grayed row 7
    // followed by a plain row 7 leaves the state of 7 enabled.
    impl_->items[item.id] = Impl::ItemState{!item.grayed, item.checked};
    impl_->actions.emplace(item.id, AddCommandAction(this, impl_->host, into, item.id, item.text));
  };
  std::function<void(QMenu*, const std::vector<MenuItem>&)> fill =
      [&](QMenu* m, const std::vector<MenuItem>& rows) {
        for (const MenuItem& row : rows) {
          switch (row.kind) {
            case MenuItem::Kind::kSeparator:
              m->addSeparator();
              break;
            case MenuItem::Kind::kItem:
              addItem(m, row);
              break;
            case MenuItem::Kind::kPopup: {
              QMenu* sub = m->addMenu(ToQString(row.text));
              // A popup's own gray state is settled here; the refresh below passes over entries
              // that have a menu.
              sub->setEnabled(!row.grayed);
              fill(sub, row.items);
              break;
            }
          }
        }
        // The popup can outlast this Window, so the handler tests the weak pointer before it
        // touches any member. It is captured by value because this local is gone by the time the
        // popup opens.
        const std::weak_ptr<int> life = impl_->life;
        QObject::connect(m, &QMenu::aboutToShow, m, [this, m, life] {
          if (life.expired()) return;
          for (QAction* a : m->actions())
            if (!a->isSeparator() && !a->menu()) {
              const int id = a->data().toInt();
              const bool enabled = IsMenuItemEnabled(id);
              const bool checked = IsMenuItemChecked(id);
              a->setEnabled(enabled);
              // An item is checkable just while it is checked, so Qt does not put a mark on a
              // plain item when it is clicked.
              a->setCheckable(checked);
              a->setChecked(checked);
            }
        });
      };
  for (const MenuItem& row : menu->items) {
    if (row.kind == MenuItem::Kind::kPopup) {
      QMenu* m = bar->addMenu(ToQString(row.text));
      m->setEnabled(!row.grayed);
      fill(m, row.items);
    } else if (row.kind == MenuItem::Kind::kItem) {
      addItem(bar, row);
    }
  }
  RefreshMenuBar();
  return true;
}

bool Window::LoadAccelerators(std::string_view name) {
  const AcceleratorTable* table = FindAccelerators(name);
  if (!table) {
    ReportMissing("accelerator table", name);
    return false;
  }
  impl_->accelerators = table->entries;
  return true;
}

bool Window::HasAccelerator(int vk, bool ctrl, bool shift, bool alt, int* command) const {
  const KeyChord key{vk, ctrl, shift, alt};
  // The whole chord has to match, so Ctrl+Shift+S does not find an entry for Ctrl+S. The first
  // match in table order wins.
  for (const Accelerator& a : impl_->accelerators)
    if (a.key == key) {
      if (command) *command = a.command;
      return true;
    }
  return false;
}

void Window::CheckMenuItem(int id, bool checked) {
  const auto it = impl_->items.find(id);
  if (it == impl_->items.end()) return;
  it->second.checked = checked;
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) {
    a->second->setCheckable(checked);
    a->second->setChecked(checked);
  }
}

void Window::EnableMenuItem(int id, bool enabled) {
  const auto it = impl_->items.find(id);
  if (it == impl_->items.end()) return;
  it->second.enabled = enabled;
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) a->second->setEnabled(enabled);
}

bool Window::RemoveMenuItem(int id) {
  const auto [b, e] = impl_->actions.equal_range(id);
  if (b == e) return false;
  for (auto a = b; a != e; ++a) delete a->second;  // leaves every menu it was in
  impl_->actions.erase(id);
  impl_->items.erase(id);
  return true;
}

bool Window::AppendMenuItem(int siblingId, int id, std::string_view text) {
  const auto sibling = impl_->actions.find(siblingId);
  // An id that already has an action is refused. Otherwise the new item goes to the end of the
  // sibling's menu, not next to the sibling.
  if (sibling == impl_->actions.end() || impl_->actions.count(id) != 0) return false;
  QWidget* into = qobject_cast<QWidget*>(sibling->second->parent());
  if (!into) return false;
  impl_->items[id] = Impl::ItemState{};
  impl_->actions.emplace(id, AddCommandAction(this, impl_->host, into, id, text));
  return true;
}

std::vector<std::pair<int, std::string>> Window::MenuRowsAround(int id) const {
  std::vector<std::pair<int, std::string>> rows;
  const auto it = impl_->actions.find(id);
  if (it == impl_->actions.end()) return rows;
  const QWidget* holder = qobject_cast<const QWidget*>(it->second->parent());
  if (!holder) return rows;
  // Separators are reported as id 0 with no text and popups as id -1 with their text; the rows
  // keep the menu's order.
  for (const QAction* a : holder->actions()) {
    if (a->isSeparator())
      rows.emplace_back(0, std::string());
    else if (a->menu())
      rows.emplace_back(-1, FromQString(a->text()));
    else
      rows.emplace_back(a->data().toInt(), FromQString(a->text()));
  }
  return rows;
}

void Window::SetMenuItemText(int id, std::string_view text) {
  const auto [b, e] = impl_->actions.equal_range(id);
  for (auto a = b; a != e; ++a) a->second->setText(ToQString(text));
}

bool Window::IsMenuItemChecked(int id) {
  const auto it = impl_->items.find(id);
  const Impl::ItemState st = it == impl_->items.end() ? Impl::ItemState{} : it->second;
  CommandEnabler ce(id, st.enabled, st.checked);
  EnableCommand(ce);
  return ce.Checked();
}

bool Window::IsMenuItemEnabled(int id) {
  const auto it = impl_->items.find(id);
  const Impl::ItemState st = it == impl_->items.end() ? Impl::ItemState{} : it->second;
  // The stored state is just the starting value; EnableCommand may change it for this query, and
  // the result is not written back.
  CommandEnabler ce(id, st.enabled, st.checked);
  EnableCommand(ce);
  return ce.Enabled();
}

bool Window::HasMenuItem(int id) const {
  return impl_->actions.count(id) != 0;
}

bool Window::ExecuteMenuCommand(int id) {
  if (!IsMenuItemEnabled(id)) return false;
  // The command may destroy this window, so the host is held in a QPointer taken beforehand.
  // Afterwards members are touched only if the host is alive and still names this window as its
  // own.
  QPointer<WindowHost> host = impl_->host;
  const bool handled = DispatchCommand(id);
  if (host && host->SystemWindow() == this) RefreshMenuBar();
  return handled;
}

// Commands on the menu bar itself have no popup to refresh them: they are
// brought up to date after every command instead.
void Window::RefreshMenuBar() {
  // menuWidget is tested first because QMainWindow's menuBar() creates an empty bar when there is
  // none.
  if (!impl_->host || !impl_->host->menuWidget()) return;
  for (QAction* a : impl_->host->menuBar()->actions())
    if (!a->isSeparator() && !a->menu()) a->setEnabled(IsMenuItemEnabled(a->data().toInt()));
}

}  // namespace ui
