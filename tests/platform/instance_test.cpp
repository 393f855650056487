#include "platform/instance.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/cmdline.h"
#include "platform/app.h"

namespace {

// Runs the helper as a second start of the program, serving the first
// instance's loop meanwhile; returns its exit code.
int SecondStart(const QStringList& args) {
  QProcess p;
  p.start(HANDOVER_HELPER, args);
  if (!p.waitForStarted(10000)) return -1;
  // The helper gives up after three seconds at most; this bound only keeps
  // a broken helper from hanging the test.
  const QDeadlineTimer deadline(30000);
  while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    p.waitForFinished(20);
    ui::ProcessPendingEvents();
  }
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished(1000);
    return -3;
  }
  ui::ProcessPendingEvents();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

TEST(HandOver, SecondStartGivesItsCommandLineToTheRunningInstance) {
  // A settings directory of its own: no other program meets this one.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const char* old = std::getenv("MORVANTA_HOME");
  const std::string saved = old ? old : "";
  setenv("MORVANTA_HOME", home.path().toUtf8().constData(), 1);
  ui::ProcessPendingEvents();
  EXPECT_EQ(SecondStart({"nobody", "listens"}), 3);

  ui::InstanceServer server;
  std::vector<std::string> got;
  ASSERT_TRUE(server.Listen([&](const std::string& text) { got.push_back(text); }));
  EXPECT_TRUE(server.IsListening());
  ui::InstanceServer rival;  // a second listener never takes the name over
  EXPECT_FALSE(rival.Listen([](const std::string&) {}));

  const std::string longName(300, 'x'), huge(3000, 'h');
  struct Case {
    QStringList args;
    std::string text;
  };
  const Case cases[] = {
      {{"/tmp/some folder", "data.fma"}, "/tmp/some folder data.fma"},  // joined by one blank
      {{}, ""},                                                         // no argument
      {{"a"}, "a"},
      {{QString::fromStdString(longName)}, longName},  // whole: the frame refuses it
      {{QString::fromStdString(huge)}, huge.substr(0, kHandOverMaxTextBytes)},  // never overflowed
  };
  for (const Case& c : cases) {
    got.clear();
    EXPECT_EQ(SecondStart(c.args), 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.text);
  }

  server.Close();
  EXPECT_EQ(SecondStart({"again"}), 3);
  setenv("MORVANTA_HOME", saved.c_str(), 1);
}

// A second start that gave up before the answer came has closed its end:
// the running instance's answer must fail quietly, not end the program
// with everything the user had open.
TEST(HandOver, AnswerToASecondStartThatLeftDoesNotEndTheProgram) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const char* old = std::getenv("MORVANTA_HOME");
  const std::string saved = old ? old : "";
  setenv("MORVANTA_HOME", home.path().toUtf8().constData(), 1);
  ui::InstanceServer server;
  std::vector<std::string> got;
  ASSERT_TRUE(server.Listen([&](const std::string& text) { got.push_back(text); }));
  {
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(ui::InstanceServerName()));
    ASSERT_TRUE(client.waitForConnected(5000));
    const std::string request = EncodeHandOver("left.fma");
    client.write(request.data(), static_cast<qint64>(request.size()));
    ASSERT_TRUE(client.waitForBytesWritten(5000));
    client.abort();
  }
  const QDeadlineTimer deadline(10000);
  while (got.empty() && !deadline.hasExpired()) ui::ProcessPendingEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "left.fma");
  server.Close();
  setenv("MORVANTA_HOME", saved.c_str(), 1);
}

TEST(HandOver, SocketNameFollowsTheSettingsDirectory) {
  const std::string a = ui::InstanceServerName();
  const char* old = std::getenv("MORVANTA_HOME");
  const std::string saved = old ? old : "";
  setenv("MORVANTA_HOME", "/tmp/another-home", 1);
  EXPECT_NE(ui::InstanceServerName(), a);
  setenv("MORVANTA_HOME", saved.c_str(), 1);
  EXPECT_EQ(ui::InstanceServerName(), a);
}

}  // namespace
