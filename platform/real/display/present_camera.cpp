// The camera's side of the present: the frame each thread took last, the
// number of frames published, and an eventfd that each publication signals,
// so that a display waiting for a new frame can wait on its X connection at
// the same time.
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "real/real_internal.h"

namespace {

struct Taken {
  uint64_t number;  // 0: none yet
  int64_t arrivedNs;
  uint64_t publishedBefore;  // publications counted when it was taken
};
thread_local Taken taken = {0, 0, 0};

std::atomic<uint64_t> published{0};

int PublishedSignal() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);  // made once, by whichever thread comes first
  return fd;
}

int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

}  // namespace

void real::PresentNoteFrameTaken(uint64_t number, int64_t arrivedNs) {
  taken = Taken{number, arrivedNs, published.load(std::memory_order_acquire)};
}

void real::PresentNoteFramePublished() {
  published.fetch_add(1, std::memory_order_release);
  const uint64_t one = 1;
  const int fd = PublishedSignal();
  if (fd >= 0 && write(fd, &one, sizeof one) < 0) {
    // The counter is full only if nobody ever waits: nothing to wake.
  }
}

bool real::PresentFrameTaken(uint64_t* number, int64_t* arrivedNs) {
  *number = taken.number;
  *arrivedNs = taken.arrivedNs;
  return taken.number != 0;
}

void real::PresentAwaitCameraFrame(int xConnection, int64_t longestNs) {
  const int signal = PublishedSignal();
  if (signal < 0 || taken.number == 0) return;  // no camera delivering to this thread
  const int64_t end = Now() + longestNs;
  for (;;) {
    // Drain first, then look: a publication after the look signals anew.
    uint64_t count;
    while (read(signal, &count, sizeof count) > 0) {
    }
    if (published.load(std::memory_order_acquire) != taken.publishedBefore) return;
    const int64_t now = Now();
    if (now >= end) return;
    pollfd fds[2] = {{signal, POLLIN, 0}, {xConnection, POLLIN, 0}};
    const int ready = poll(fds, xConnection >= 0 ? 2 : 1, (int)((end - now + 999999) / 1000000));
    if (ready > 0 && xConnection >= 0 && (fds[1].revents & POLLIN)) return;
  }
}
