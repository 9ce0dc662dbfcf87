// The one-instance socket for the tests that run two copies of the program:
// the copies make it in the test's own folder (TMPDIR), so no emulator the
// user runs is disturbed.
#pragma once

#include <unistd.h>

#include <QLocalSocket>
#include <cstdlib>
#include <string>

#include "frontend/single_instance.h"

namespace kvtest {

// TMPDIR, where the copies make their socket, for one scope.
struct SocketFolder {
  std::string old;
  bool had;
  explicit SocketFolder(const std::string &dir) : had(std::getenv("TMPDIR") != nullptr) {
    if (had)
      old = std::getenv("TMPDIR");
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~SocketFolder() {
    if (had)
      setenv("TMPDIR", old.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
};

// Waits until a copy listens on the name, without sending the message.
inline bool Listening() {
  for (int i = 0; i < 3000; ++i) {
    QLocalSocket probe;
    probe.connectToServer(QString::fromStdString(InstanceSocketName("Kestrivane v1.23")));
    if (probe.waitForConnected(50)) {
      probe.disconnectFromServer();
      return true;
    }
    usleep(10000);
  }
  return false;
}

} // namespace kvtest
