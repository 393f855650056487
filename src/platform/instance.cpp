#include "platform/instance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "core/cmdline.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/win_qt.h"

// Hand-over protocol: the second instance sends a 4-byte little-endian length
// and that many bytes of Windows-1252 text; the first answers one byte as soon
// as it has the whole text, and handles it afterwards.
namespace ui {

std::string InstanceServerName() {
  const QByteArray dir = QByteArray::fromStdString(WindowsDir());
  const QByteArray hash = QCryptographicHash::hash(dir, QCryptographicHash::Sha1).toHex().left(16);
  return "morvanta-" + std::to_string(static_cast<unsigned long>(getuid())) + "-" +
         hash.toStdString();
}

HandOver HandOverToRunningInstance(std::string_view text, int timeoutMs) {
  // Called before the program makes its application: a core application
  // for the time of the call leaves the real one to take the real arguments.
  std::unique_ptr<QCoreApplication> core;
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "morvanta";
    static char* argv[] = {name, nullptr};
    core = std::make_unique<QCoreApplication>(argc, argv);
  }
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(InstanceServerName()));
  if (!socket.waitForConnected(std::min(timeoutMs, 1000))) return HandOver::kNoInstance;
  // From here on an instance is running: whatever happens, this one exits.
  const QDeadlineTimer deadline(timeoutMs);
  const std::string message = EncodeHandOver(text);
  socket.write(message.data(), static_cast<qint64>(message.size()));
  while (socket.bytesToWrite() > 0 && !deadline.hasExpired())
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
  while (socket.bytesAvailable() < 1 && socket.state() == QLocalSocket::ConnectedState &&
         !deadline.hasExpired())
    socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  return socket.bytesAvailable() >= 1 ? HandOver::kAnswered : HandOver::kDeadlineExpired;
}

struct InstanceServer::Impl {
  std::unique_ptr<QLocalServer> server;
  // Shared with pending hand-overs, which may outlive the server.
  std::shared_ptr<std::function<void(const std::string&)>> onText;
};

InstanceServer::InstanceServer() : impl_(std::make_unique<Impl>()) {}

InstanceServer::~InstanceServer() {
  Close();
}

bool InstanceServer::Listen(std::function<void(const std::string&)> onText) {
  EnsureQtApp();
  Close();
  impl_->onText = std::make_shared<std::function<void(const std::string&)>>(std::move(onText));
  impl_->server = std::make_unique<QLocalServer>();
  impl_->server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = QString::fromStdString(InstanceServerName());
  // A live instance keeps its name (listening would silently take it over);
  // a socket left by a program that crashed answers nobody and goes.
  {
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
      impl_->server.reset();
      return false;
    }
  }
  QLocalServer::removeServer(name);
  if (!impl_->server->listen(name)) {
    impl_->server.reset();
    return false;
  }
  QLocalServer* server = impl_->server.get();
  std::weak_ptr<std::function<void(const std::string&)>> handler = impl_->onText;
  QObject::connect(server, &QLocalServer::newConnection, server, [server, handler] {
    while (QLocalSocket* s = server->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      QObject::connect(s, &QLocalSocket::readyRead, s, [s, handler] {
        if (s->property("morvantaDone").toBool()) {
          s->readAll();
          return;
        }
        std::string text;
        const QByteArray head = s->peek(static_cast<qint64>(kHandOverMaxBytes));
        if (!DecodeHandOver(
                std::string_view(head.constData(), static_cast<std::size_t>(head.size())), &text))
          return;
        s->read(4 + static_cast<qint64>(text.size()));
        s->setProperty("morvantaDone", true);
        // Acknowledged on receipt: handling may show a message box and wait
        // for the user, and the second start must not wait with it.
        s->write("\1", 1);
        s->flush();
        s->disconnectFromServer();
        PostTask([handler, text] {
          if (auto fn = handler.lock(); fn && *fn) (*fn)(text);
        });
      });
    }
  });
  return true;
}

void InstanceServer::Close() {
  if (impl_->server) impl_->server->close();
  impl_->server.reset();
  impl_->onText.reset();
}

bool InstanceServer::IsListening() const {
  return impl_->server && impl_->server->isListening();
}

}  // namespace ui
