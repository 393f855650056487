/*
 * Runs, finds and greys commands by following each table's Base() pointer until it is null; the
 * first match wins.
 */
#include "platform/msgmap.h"

namespace ui {
namespace {

class Empty final : public MessageMapBase {
 public:
  Empty() : MessageMapBase(nullptr) {}
  bool Invoke(CommandTarget&, int) const override { return false; }
  bool InvokeEnabler(CommandTarget&, CommandEnabler&) const override { return false; }
  bool HasHandler(int) const override { return false; }
};

}  // namespace

const MessageMapBase& EmptyMessageMap() {
  // Built on the first call, so a static table elsewhere can chain to it whatever the
  // initialisation order.
  static const Empty map;
  return map;
}

bool CommandTarget::DispatchCommand(int id) {
  for (const MessageMapBase* m = &GetMessageMap(); m; m = m->Base())
    if (m->Invoke(*this, id)) return true;
  return UnhandledCommand(id);
}

bool CommandTarget::HasCommandHandler(int id) const {
  for (const MessageMapBase* m = &GetMessageMap(); m; m = m->Base())
    if (m->HasHandler(id)) return true;
  return false;
}

void CommandTarget::EnableCommand(CommandEnabler& ce) {
  // Must precede the enablers: one that calls Enable(true) can then still turn on a command
  // without a handler.
  if (!HasCommandHandler(ce.Id())) ce.Enable(false);
  for (const MessageMapBase* m = &GetMessageMap(); m; m = m->Base())
    if (m->InvokeEnabler(*this, ce)) return;
}

}  // namespace ui
