#include "client_launch.h"

#include <QFileInfo>
#include <QProcess>

namespace quorral::lobby {

ClientLaunch launchTableClient(const QString& clientPath, const LaunchFields& fields) {
  ClientLaunch launch;
  // The client runs in its own folder (it finds its sounds there), so a path relative to
  // ours must be made whole first; a bare name is looked up on PATH.
  launch.program =
      clientPath.contains(QLatin1Char('/')) ? QFileInfo(clientPath).absoluteFilePath() : clientPath;
  // One argument: the client joins its arguments with spaces, and room names have spaces.
  launch.started = QProcess::startDetached(launch.program, {clientCommandLine(fields)},
                                           QFileInfo(launch.program).absolutePath(), &launch.pid);
  return launch;
}

}  // namespace quorral::lobby
