// Present counters, and the statistics that MOZERIA_PRESENT_STATS asks for:
// with that variable naming a file, one line per second of presenting is
// written to it, for the benchmark in bench/ and for whoever wants to see how
// the program paces itself:
//   at=<time> presents=<n> sent=<n> distinct=<n> latency_us=<a>,<b>,...
// counting the second that ended at <time> (seconds since 1970, to the
// millisecond); the latencies are those of the camera frames whose pictures
// were first sent in it, from the frame's arrival to the send. Nothing is
// written without the variable.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/frame_signal.h"
#include "real/real_internal.h"

namespace {

constexpr int kMaxLatencies = 256;  // per second; more frames than that are not counted

struct Stats {
  real::PresentCounts total;
  bool fileTried;
  std::FILE* file;
  int64_t start;  // of the first present
  int64_t secondEnds;
  real::PresentCounts atSecondStart;
  int latencyCount;
  int64_t latencyUs[kMaxLatencies];
  uint64_t lastFramePresented;
};
Stats stats;

void WriteSecond() {
  const real::PresentCounts& a = stats.atSecondStart;
  timespec wall;
  clock_gettime(CLOCK_REALTIME, &wall);
  std::fprintf(stats.file, "at=%lld.%03ld presents=%llu sent=%llu distinct=%llu latency_us=",
               (long long)wall.tv_sec, wall.tv_nsec / 1000000,
               (unsigned long long)(stats.total.presents - a.presents),
               (unsigned long long)(stats.total.sent - a.sent),
               (unsigned long long)(stats.total.distinct - a.distinct));
  for (int i = 0; i < stats.latencyCount; ++i)
    std::fprintf(stats.file, i ? ",%lld" : "%lld", (long long)stats.latencyUs[i]);
  std::fputc('\n', stats.file);
  std::fflush(stats.file);  // the process ends without closing it
}

// Opens the file on the first present and ends each second that has passed.
void Tick(int64_t now) {
  if (!stats.fileTried) {
    stats.fileTried = true;
    const char* path = std::getenv("MOZERIA_PRESENT_STATS");
    if (path && *path) stats.file = std::fopen(path, "w");
    stats.start = now;
    stats.secondEnds = now + 1000000000;
  }
  if (!stats.file) return;
  while (now >= stats.secondEnds) {
    WriteSecond();
    stats.atSecondStart = stats.total;
    stats.latencyCount = 0;
    stats.secondEnds += 1000000000;
  }
}

}  // namespace

real::PresentCounts real::PresentCountsNow() { return stats.total; }

void real::PresentStatsPaced() {
  ++stats.total.presents;
  Tick(FrameSignalNowNs());
}

void real::PresentStatsSent(bool distinct) {
  ++stats.total.sent;
  if (!distinct) return;
  ++stats.total.distinct;
  // The picture holds the newest frame this thread took, if it is one not
  // shown before.
  const FrameTake taken = FrameSignalLastTaken();
  if (taken.number == 0 || taken.number <= stats.lastFramePresented) return;
  stats.lastFramePresented = taken.number;
  if (stats.file && stats.latencyCount < kMaxLatencies)
    stats.latencyUs[stats.latencyCount++] = (FrameSignalNowNs() - taken.arrivedNs) / 1000;
}
