/*
 * Lets a newly started copy ask an older one with the same caption and user to quit, over a local
 * socket. The sender writes one fixed message; the listener's socket handlers pass it on as a
 * flag. Notify before listening, since listening takes over the name.
 */
#include "frontend/single_instance.h"

#include <unistd.h>

#include <cctype>

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

uint8_t OneInstance = 0;

namespace {

// The message itself; the older copy needs nothing more.
const char kMessage[] = "0x10441\n";
QLocalServer *Server = nullptr;

} // namespace

std::string InstanceSocketName(const std::string &caption) {
  std::string name = "kestrivane-";
  for (char c : caption) {
    const unsigned char u = static_cast<unsigned char>(c);
    // "Demo 1.0" gives "demo_1.0"; the unsigned cast keeps isalnum defined for bytes above 127.
    name += (std::isalnum(u) || c == '.' || c == '-') ? static_cast<char>(std::tolower(u)) : '_';
  }
  return name + "-" + std::to_string(static_cast<unsigned long>(getuid()));
}

bool NotifyRunningInstance(const std::string &caption) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(InstanceSocketName(caption)));
  // Blocks for up to half a second here and again for the write.
  if (!socket.waitForConnected(500))
    return false;
  socket.write(kMessage);
  const bool sent = socket.waitForBytesWritten(500);
  socket.disconnectFromServer();
  return sent;
}

bool ListenForNewerInstance(const std::string &caption) {
  const QString name = QString::fromStdString(InstanceSocketName(caption));
  delete Server;
  Server = new QLocalServer();
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  // The newest copy takes the name: an older one that keeps running is no
  // longer found by the copies after it.
  QLocalServer::removeServer(name);
  if (!Server->listen(name))
    return false;
  QObject::connect(Server, &QLocalServer::newConnection, [] {
    while (QLocalSocket *socket = Server->nextPendingConnection()) {
      auto take = [socket] {
        if (socket->readAll().contains("0x10441"))
          OneInstanceMessage();
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, take);
      QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, take] {
        take();
        socket->deleteLater();
      });
      // Bytes that arrived before the connects raise no new readyRead, so read once now; readAll
      // empties the buffer, so repeated calls don't count a message twice.
      take();
    }
  });
  return true;
}

void OneInstanceMessage() {
  // Tested on arrival, so a changed setting applies without listening again.
  if (OneInstance)
    OneInstanceQuit.store(1, std::memory_order_release);
}
