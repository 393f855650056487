#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The single-instance hand-over over a per-user local socket: a second start
// gives its command line to the running instance and exits.
namespace ui {

// The socket name, derived from the user and $MORVANTA_HOME so that programs
// with different settings directories never meet.
std::string InstanceServerName();

// What became of a hand-over: no instance was running (this one carries on),
// or one was and either acknowledged the text or let the deadline pass (the
// caller exits 0 in both cases).
enum class HandOver { kNoInstance, kAnswered, kDeadlineExpired };

// Second instance: when an instance is running, sends it text (as
// EncodeHandOver of core/cmdline.h says) and waits until it has received it, at most timeoutMs.
HandOver HandOverToRunningInstance(std::string_view text, int timeoutMs = 3000);

// First instance: listens for hand-overs while it lives. Each text reaches
// onText from the message loop (never inside a key poll or modal loop).
class InstanceServer {
 public:
  InstanceServer();
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;
  bool Listen(std::function<void(const std::string&)> onText);
  void Close();
  bool IsListening() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
