// A window a test destroys is deleted before the next test starts. Left
// pending, its deletion would run inside the next test's first modal run,
// taking with it a dialog that run placed over it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

namespace {

class DeletePendingWindows : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    if (QCoreApplication::instance())
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

const bool deletePendingWindowsInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new DeletePendingWindows);
  return true;
}();

}  // namespace
