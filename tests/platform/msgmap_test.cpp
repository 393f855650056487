/*
 * Checks how commands and their enablers find a handler through a chain of message maps. Base,
 * Middle and Derived each hold a static table linked to the parent's, and GetMessageMap gives the
 * lookup the table of the object's real class. DispatchCommand runs command handlers, which leave
 * numbers in log; EnableCommand runs the handlers that take a CommandEnabler, whose state the test
 * then reads.
 */
#include "platform/msgmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A three-level chain as the window layers build it.
class Base : public ui::CommandTarget {
 public:
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    // Built on the first call and kept until the program ends, so the returned reference and the
    // child table's link to it stay valid. Id 20 stands here twice: the handler's signature, not
    // the id, makes an entry a command or an enabler.
    static const ui::MessageMap<Base> map(&ui::EmptyMessageMap(), {
                                                                      {10, &Base::CmTen},
                                                                      {20, &Base::CmTwentyBase},
                                                                      {20, &Base::CeTwenty},
                                                                      {30, &Base::CeThirty},
                                                                  });
    return map;
  }
  void CmTen() { log.push_back(10); }
  // Negative, to tell this handler's run from Middle's, which logs 20.
  void CmTwentyBase() { log.push_back(-20); }
  void CeTwenty(ui::CommandEnabler& ce) { ce.SetCheck(true); }
  void CeThirty(ui::CommandEnabler& ce) { ce.Enable(true); }
  virtual void Hook() { log.push_back(1); }
  std::vector<int> log;

 protected:
  bool UnhandledCommand(int id) override {
    unhandled = id;
    // The result becomes DispatchCommand's own, so 24310 counts as handled though no table lists
    // it, and 999 does not.
    return id == 24310;
  }

 public:
  int unhandled = 0;
};

class Middle : public Base {
 public:
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    static const ui::MessageMap<Middle> map(&Base::Map(), {
                                                              {20, &Middle::CmTwenty},
                                                              {40, &Middle::Hook},
                                                              {500, 510, &Middle::CmRange},
                                                              {500, 510, &Middle::CeRange},
                                                          });
    return map;
  }
  void CmTwenty() { log.push_back(20); }
  void CmRange(int id) { log.push_back(id); }
  // Follows the id, to show which one arrived: 504 is even and gets enabled, 505 is odd and gets
  // greyed.
  void CeRange(ui::CommandEnabler& ce) { ce.Enable(ce.Id() % 2 == 0); }
};

class Derived : public Middle {
 public:
  const ui::MessageMapBase& GetMessageMap() const override { return Map(); }
  static const ui::MessageMapBase& Map() {
    // Each entry covers one side only: 505 still gets its enabler from Middle's range, and command
    // 20 still runs Middle's CmTwenty.
    static const ui::MessageMap<Derived> map(&Middle::Map(), {
                                                                 {505, &Derived::CmFive},
                                                                 {20, &Derived::CeTwenty},
                                                             });
    return map;
  }
  void CmFive() { log.push_back(5); }
  void CeTwenty(ui::CommandEnabler& ce) { ce.Enable(false); }
  void Hook() override { log.push_back(2); }
};

TEST(MessageMap, DispatchWalksFromTheMostDerivedTable) {
  Derived d;
  for (int id : {10, 20, 505, 507, 40}) EXPECT_TRUE(d.DispatchCommand(id)) << id;
  // 20: Middle's handler hides Base's; 505: the derived entry wins over the
  // range; 40 reaches the override through the base's member pointer.
  EXPECT_EQ(d.log, (std::vector<int>{10, 20, 5, 507, 2}));
  EXPECT_FALSE(d.DispatchCommand(999));
  EXPECT_EQ(d.unhandled, 999);
  EXPECT_TRUE(d.DispatchCommand(24310));  // the fallback for system commands
  Base b;
  EXPECT_TRUE(b.DispatchCommand(20));
  EXPECT_EQ(b.log, (std::vector<int>{-20}));
}

TEST(MessageMap, EnablersGreyAndCheckThroughTheChain) {
  Derived d;
  struct Case {
    int id;
    bool enabled, checked;
  };
  // 20 and 505 come out greyed, yet dispatching them in the test above succeeds: DispatchCommand
  // does not hold back a greyed command.
  const Case cases[] = {
      {10, true, false},   // handler, no enabler
      {20, false, false},  // the derived enabler hides the base's
      {30, true, false},   // no handler, but the enabler enables it
      {99, false, false},  // no handler: greyed
      {504, true, false},  // range enabler
      {505, false, false},
  };
  for (const Case& c : cases) {
    ui::CommandEnabler ce(c.id, true, false);
    d.EnableCommand(ce);
    EXPECT_EQ(ce.Enabled(), c.enabled) << c.id;
    EXPECT_EQ(ce.Checked(), c.checked) << c.id;
  }
  // Middle lists 20 only as a command, and such an entry must not end the search for an enabler.
  Middle m;
  ui::CommandEnabler ce(20, true, false);
  m.EnableCommand(ce);
  EXPECT_TRUE(ce.Enabled());
  EXPECT_TRUE(ce.Checked());  // Base's enabler, reached past Middle
}

}  // namespace
