#pragma once
// SIGTERM, SIGHUP, SIGINT and SIGQUIT (how a shutdown, a closed terminal,
// Ctrl+C and Ctrl+\ in that terminal reach the program on Linux) and the end of the desktop
// session become an ordinary close request of the window, so the stored
// figures are saved on every path.

class QWidget;

namespace wb {

// Installs the handlers once; each signal then calls window->close() on the
// user-interface thread. Also answers the session manager's commit request,
// and the window's X window destroyed by another client.
// A later call points the handlers at another window.
void closeOnTermination(QWidget* window);

// True once a signal, the session manager or the window's destruction asked it to close: a
// failed save is then reported on stderr, since a message box would hold up
// the shutdown.
bool closingForTermination();

// A write to a pipe whose reader has gone (standard error read by a
// program that ended) fails with EPIPE instead of ending the program
// before it has shown its window or saved. Call first thing in main().
void ignoreBrokenPipes();

}  // namespace wb
