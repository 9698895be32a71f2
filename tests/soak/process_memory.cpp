/*
 * Reads the memory figure from the operating system or, in an AddressSanitizer build, from the
 * sanitizer's own allocator. Which source is used is fixed when compiling: heldBytes and
 * heldBytesName test the same macro, so the name in a message matches the figure beside it.
 */
#include "tests/soak/process_memory.h"

#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WB_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(WB_SOAK_ASAN)
#define WB_SOAK_ASAN 1
#endif

#ifdef WB_SOAK_ASAN
#include <cstddef>
// From the sanitizer runtime; declared here since not every compiler ships its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace wbtest {

std::int64_t residentBytes() {
#ifdef _WIN32
  // The working set is what Windows calls the resident set.
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<std::int64_t>(counters.WorkingSetSize);
#else
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
  std::fclose(statm);
  if (read != 2) return 0;
  // The second number in statm counts pages, not bytes: 5000 resident pages of 4096 bytes give
  // 20480000.
  return static_cast<std::int64_t>(resident) * ::sysconf(_SC_PAGESIZE);
#endif
}

std::int64_t heldBytes() {
#ifdef WB_SOAK_ASAN
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return residentBytes();
#endif
}

const char* heldBytesName() {
#ifdef WB_SOAK_ASAN
  return "heap in use";
#else
  return "resident set";
#endif
}

}  // namespace wbtest
