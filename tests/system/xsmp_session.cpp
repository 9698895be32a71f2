// A session manager just big enough to end a session: it speaks XSMP to
// the one client that registers, and on "logout" from its standard input
// asks it to save and shut down as a desktop's log-off does. It reports on
// standard output, one line each:
//
//   SESSION_MANAGER=<address>   listening; give this to the client
//   registered                  the client has registered
//   save-done <0|1>             the client answered the shutdown save (1: success)
//   closed                      the client's connection has ended
//
// It ends when the client has gone or its standard input closes.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Session {
  SmsConn client = nullptr;
  IceConn connection = nullptr;
  bool registered = false;
  bool ended = false;
};

Session session;

void report(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Nobody else can reach a socket in this test's own folder, and the client
// has no ICE authority entry for it: every local host is accepted.
Bool acceptHost(char*) { return True; }

Status registerClient(SmsConn connection, SmPointer, char* previousId) {
  std::free(previousId);
  char* id = SmsGenerateClientID(connection);
  const bool ok = SmsRegisterClientReply(connection, id ? id : const_cast<char*>("1qv26wbtest")) != 0;
  std::free(id);
  session.registered = ok;
  if (ok) report("registered");
  return ok ? 1 : 0;
}

void saveDone(SmsConn, SmPointer, Bool success) {
  report(std::string("save-done ") + (success ? "1" : "0"));
  // The shutdown goes on, as when every client has saved.
  if (session.client) SmsDie(session.client);
}

void interactRequest(SmsConn connection, SmPointer, int) { SmsInteract(connection); }
void interactDone(SmsConn, SmPointer, Bool) {}
void saveRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void phase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

void closeConnection(SmsConn connection, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(connection);
  session.client = nullptr;
  session.ended = true;
}

void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks,
                 char**) {
  session.client = connection;
  std::memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client.callback = &registerClient;
  callbacks->interact_request.callback = &interactRequest;
  callbacks->interact_done.callback = &interactDone;
  callbacks->save_yourself_request.callback = &saveRequest;
  callbacks->save_yourself_phase2_request.callback = &phase2Request;
  callbacks->save_yourself_done.callback = &saveDone;
  callbacks->close_connection.callback = &closeConnection;
  callbacks->set_properties.callback = &setProperties;
  callbacks->delete_properties.callback = &deleteProperties;
  callbacks->get_properties.callback = &getProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

// Only the local socket is handed out; the TCP listener stays unused.
std::string localAddress(int count, IceListenObj* listeners) {
  std::string local;
  for (int i = 0; i < count; ++i) {
    char* id = IceGetListenConnectionString(listeners[i]);
    const std::string address = id ? id : "";
    std::free(id);
    if (address.rfind("local/", 0) == 0 || address.rfind("unix/", 0) == 0) {
      if (!local.empty()) local += ',';
      local += address;
    }
  }
  return local;
}

// A log-off: save both the data and the state, shut down, interaction allowed.
void logout() {
  if (session.client) SmsSaveYourself(session.client, SmSaveBoth, True, SmInteractStyleAny, False);
}

bool handleInput() {
  char buffer[256];
  const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (got <= 0) return false;
  if (std::string(buffer, static_cast<std::size_t>(got)).find("logout") != std::string::npos) {
    logout();
  }
  return true;
}

void acceptClient(IceListenObj listener) {
  IceAcceptStatus status;
  IceConn connection = IceAcceptConnection(listener, &status);
  if (!connection) return;
  IceConnectStatus state = IceConnectPending;
  while ((state = IceConnectionStatus(connection)) == IceConnectPending) {
    if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) break;
  }
  if (state != IceConnectAccepted) {
    IceCloseConnection(connection);
    return;
  }
  session.connection = connection;
}

void serveClient() {
  if (IceProcessMessages(session.connection, nullptr, nullptr) != IceProcessMessagesSuccess) {
    if (session.client) SmsCleanUp(session.client);
    session.client = nullptr;
    session.ended = true;
  }
  if (session.ended) {
    IceSetShutdownNegotiation(session.connection, False);
    IceCloseConnection(session.connection);
    session.connection = nullptr;
  }
}

}  // namespace

// A client that vanishes is an ordinary end here, not a reason to exit().
void ignoreIoError(IceConn) {}

int main() {
  IceSetIOErrorHandler(&ignoreIoError);
  char error[256] = {};
  if (!SmsInitialize("qv26wb-test", "1.0", &newClient, nullptr, &acceptHost, sizeof error,
                     error)) {
    std::fprintf(stderr, "xsmp_session: %s\n", error);
    return 1;
  }
  int count = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "xsmp_session: %s\n", error);
    return 1;
  }
  for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listeners[i], &acceptHost);
  const std::string address = localAddress(count, listeners);
  if (address.empty()) {
    std::fprintf(stderr, "xsmp_session: no local listening address\n");
    return 1;
  }
  report("SESSION_MANAGER=" + address);

  bool hadClient = false;
  while (!(hadClient && !session.connection)) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (int i = 0; i < count; ++i) fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
    const bool clientPolled = session.connection != nullptr;
    if (clientPolled) fds.push_back({IceConnectionNumber(session.connection), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) break;
    if ((fds[0].revents & (POLLIN | POLLHUP)) && !handleInput()) break;
    for (int i = 0; i < count; ++i) {
      if (fds[static_cast<std::size_t>(i) + 1].revents & POLLIN) acceptClient(listeners[i]);
    }
    if (clientPolled && (fds.back().revents & (POLLIN | POLLHUP))) serveClient();
    if (session.connection) hadClient = true;
  }
  if (hadClient) report("closed");
  IceFreeListenObjs(count, listeners);
  return 0;
}
