// Whether this system holds a process to its address-space limit
// (RLIMIT_AS), which the tests that make the allocator refuse a size rely
// on. qemu's user-mode emulator takes the limit and keeps it off the program
// it runs (the emulator would be held to it), so there a "refused" size is
// granted and then filled: such tests skip instead.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Asked in a child: held to 256 MiB more than it has, is 1 GiB refused?
inline bool AddressSpaceLimitHolds() {
  constexpr int kGranted = 42;  // not a status a sanitizer's own end gives
  const pid_t child = fork();
  if (child < 0) return true;
  if (child == 0) {
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(2);
    std::fclose(statm);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + ((rlim_t)256 << 20);
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    void* granted = std::malloc((size_t)1 << 30);
    _exit(granted ? kGranted : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return true;
  return !(WIFEXITED(status) && WEXITSTATUS(status) == kGranted);
}
