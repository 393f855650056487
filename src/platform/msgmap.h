#pragma once
#include <initializer_list>
#include <vector>

// Message maps: a static table per class, chained to its base class's table,
// from command ids to member functions and to command enablers. Dispatch walks
// from the most derived table to the base.
//
//   class TMyWin : public TFileMsgWin {
//    public:
//     const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
//     static const ui::MessageMapBase& Map() {
//       static const ui::MessageMap<TMyWin> map(&TFileMsgWin::Map(), {
//           {402, &TMyWin::CmOpen},           // command
//           {402, &TMyWin::CeOpen},           // its enabler
//           {500, 520, &TMyWin::CmRange},     // ids 500..520, handler gets the id
//       });
//       return map;
//     }
//   };
namespace ui {

// What an enabler is told and may change: the command's item is enabled
// (else greyed) and checked.
class CommandEnabler {
 public:
  CommandEnabler(int id, bool enabled, bool checked)
      : id_(id), enabled_(enabled), checked_(checked) {}
  int Id() const { return id_; }
  void Enable(bool on = true) { enabled_ = on; }
  void SetCheck(bool on) { checked_ = on; }
  bool Enabled() const { return enabled_; }
  bool Checked() const { return checked_; }

 private:
  int id_;
  bool enabled_;
  bool checked_;
};

class CommandTarget;

class MessageMapBase {
 public:
  explicit MessageMapBase(const MessageMapBase* base) : base_(base) {}
  virtual ~MessageMapBase() = default;
  const MessageMapBase* Base() const { return base_; }
  // Run the handler of this table (not its bases) for id; false when none.
  virtual bool Invoke(CommandTarget& target, int id) const = 0;
  virtual bool InvokeEnabler(CommandTarget& target, CommandEnabler& ce) const = 0;
  virtual bool HasHandler(int id) const = 0;

 private:
  const MessageMapBase* base_;
};

// The root of every chain: maps nothing.
const MessageMapBase& EmptyMessageMap();

template <class T>
class MessageMap final : public MessageMapBase {
 public:
  struct Entry {
    int first;
    int last;
    void (T::*command)() = nullptr;
    void (T::*commandWithId)(int) = nullptr;
    void (T::*enabler)(CommandEnabler&) = nullptr;
    Entry(int id, void (T::*f)()) : first(id), last(id), command(f) {}
    Entry(int id, void (T::*f)(CommandEnabler&)) : first(id), last(id), enabler(f) {}
    Entry(int id, void (T::*f)(int)) : first(id), last(id), commandWithId(f) {}
    Entry(int firstId, int lastId, void (T::*f)(int))
        : first(firstId), last(lastId), commandWithId(f) {}
    Entry(int firstId, int lastId, void (T::*f)(CommandEnabler&))
        : first(firstId), last(lastId), enabler(f) {}
    bool Covers(int id) const { return id >= first && id <= last; }
  };

  MessageMap(const MessageMapBase* base, std::initializer_list<Entry> entries)
      : MessageMapBase(base), entries_(entries) {}

  bool Invoke(CommandTarget& target, int id) const override {
    for (const Entry& e : entries_) {
      if (!e.Covers(id)) continue;
      if (e.command) {
        (static_cast<T&>(target).*e.command)();
        return true;
      }
      if (e.commandWithId) {
        (static_cast<T&>(target).*e.commandWithId)(id);
        return true;
      }
    }
    return false;
  }
  bool InvokeEnabler(CommandTarget& target, CommandEnabler& ce) const override {
    for (const Entry& e : entries_) {
      if (e.enabler && e.Covers(ce.Id())) {
        (static_cast<T&>(target).*e.enabler)(ce);
        return true;
      }
    }
    return false;
  }
  bool HasHandler(int id) const override {
    for (const Entry& e : entries_)
      if (e.Covers(id) && (e.command || e.commandWithId)) return true;
    return false;
  }

 private:
  std::vector<Entry> entries_;
};

// Base of windows and dialogs: whatever receives commands by id.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual const MessageMapBase& GetMessageMap() const { return EmptyMessageMap(); }

  // Walks the chain from the most derived table; falls back to
  // UnhandledCommand. Returns whether anything handled the command.
  bool DispatchCommand(int id);
  // Whether some table of the chain has a handler for id.
  bool HasCommandHandler(int id) const;
  // Runs the first enabler of the chain for ce.Id(). A command without a
  // handler is greyed first, so unfinished commands grey themselves.
  void EnableCommand(CommandEnabler& ce);

 protected:
  // Commands no table handles (system commands such as Exit).
  virtual bool UnhandledCommand(int id) { return (void)id, false; }
};

}  // namespace ui
