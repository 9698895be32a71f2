#pragma once
// How much memory the process holds, to tell a leak from a steady state.

#include <cstdint>

namespace wbtest {

// Resident set size from /proc/self/statm (the working set on Windows), in
// bytes; 0 when unreadable.
std::int64_t residentBytes();

// The figure that grows when the program leaks. Normally the resident set;
// under AddressSanitizer the heap bytes in use, since its quarantine of freed
// blocks makes the resident set climb for a long while without any leak.
std::int64_t heldBytes();

// What heldBytes measures, for messages.
const char* heldBytesName();

}  // namespace wbtest
