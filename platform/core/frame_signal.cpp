// The frame signal (frame_signal.h): an arrival count, an eventfd raised on
// each arrival so that a waiter can poll it beside another descriptor, and
// a small table of takes by thread.
#include "frame_signal.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<uint64_t> arrivals{0};

struct TakeEntry {
  bool used;
  pthread_t thread;
  FrameTake take;
};
std::mutex takesLock;
TakeEntry takes[kFrameSignalThreads];

int ArrivalFd() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);  // made once, by whichever thread comes first
  return fd;
}

// Under takesLock: the calling thread's entry, made when `make`; null when
// there is none (or no room for one).
TakeEntry* EntryOfThisThread(bool make) {
  const pthread_t self = pthread_self();
  TakeEntry* free = nullptr;
  for (TakeEntry& e : takes) {
    if (e.used && pthread_equal(e.thread, self)) return &e;
    if (!e.used && !free) free = &e;
  }
  if (!make || !free) return nullptr;
  *free = TakeEntry{true, self, FrameTake{0, 0, 0}};
  return free;
}

}  // namespace

int64_t FrameSignalNowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

void FrameSignalArrived() {
  arrivals.fetch_add(1, std::memory_order_release);
  const uint64_t one = 1;
  const int fd = ArrivalFd();
  if (fd >= 0 && write(fd, &one, sizeof one) < 0) {
    // The counter is full only if nobody ever waits: nothing to wake.
  }
}

void FrameSignalTaken(uint64_t number, int64_t arrivedNs) {
  const uint64_t before = arrivals.load(std::memory_order_acquire);
  std::lock_guard<std::mutex> hold(takesLock);
  if (TakeEntry* e = EntryOfThisThread(true)) e->take = FrameTake{number, arrivedNs, before};
}

FrameTake FrameSignalLastTaken() {
  std::lock_guard<std::mutex> hold(takesLock);
  const TakeEntry* e = EntryOfThisThread(false);
  return e ? e->take : FrameTake{0, 0, 0};
}

uint64_t FrameSignalArrivals() { return arrivals.load(std::memory_order_acquire); }

void FrameSignalAwait(int otherFd, int64_t longestNs) {
  const FrameTake last = FrameSignalLastTaken();
  const int signal = ArrivalFd();
  if (signal < 0 || last.number == 0) return;  // no camera delivering to this thread
  const int64_t end = FrameSignalNowNs() + longestNs;
  for (;;) {
    // Drain first, then look: an arrival after the look signals anew.
    uint64_t count;
    while (read(signal, &count, sizeof count) > 0) {
    }
    if (arrivals.load(std::memory_order_acquire) != last.arrivalsBefore) return;
    const int64_t now = FrameSignalNowNs();
    if (now >= end) return;
    pollfd fds[2] = {{signal, POLLIN, 0}, {otherFd, POLLIN, 0}};
    const int ready = poll(fds, otherFd >= 0 ? 2 : 1, (int)((end - now + 999999) / 1000000));
    if (ready > 0 && otherFd >= 0 && (fds[1].revents & POLLIN)) return;
  }
}
