// Waits until a top-level window is mapped on the X display and prints when,
// in nanoseconds since the epoch (the clock of `date +%s%N`). It says
// "ready" once it listens, so the program under test can be started then.
// Exits non-zero when no window is mapped within the time given (seconds).
// Usage: map_watch [timeout]

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

long long nowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool isTopLevelMap(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
  const auto& map = reinterpret_cast<const xcb_map_notify_event_t&>(event);
  return map.override_redirect == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int timeoutMs = (argc > 1 ? std::atoi(argv[1]) : 10) * 1000;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "map_watch: no X display\n");
    return 2;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  const xcb_void_cookie_t cookie =
      xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
    std::free(error);
    return 3;
  }
  std::puts("ready");
  std::fflush(stdout);

  pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
  const long long deadline = nowNanoseconds() + timeoutMs * 1000000LL;
  int status = 1;
  while (status == 1) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool mapped = isTopLevelMap(*event);
      std::free(event);
      if (mapped) {
        std::printf("%lld\n", nowNanoseconds());
        status = 0;
        break;
      }
    }
    const long long left = (deadline - nowNanoseconds()) / 1000000;
    if (status == 1 && (left <= 0 || xcb_connection_has_error(connection))) break;
    if (status == 1) poll(&display, 1, static_cast<int>(left));
  }
  xcb_disconnect(connection);
  return status;
}
