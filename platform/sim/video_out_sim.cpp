// The simulated device's outlets: each sink keeps what it was sent, and
// answers as the test says (sim/video_out_sim.h).
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "core/device.h"
#include "sim_internal.h"
#include "sim/video_out_sim.h"

// What VideoSinkOpen hands out: the slot in sinks, and the picture size, kept because
// VideoSinkSend is not told it.
struct device::VideoSink {
  int index;
  int width, height;
};

namespace {

constexpr int kMaxSinks = 16;
// Guards all the state below. A held send lets go of it while waiting on released, so a test can
// still call the controls.
std::mutex lock;
std::condition_variable released;
sim::VideoSinkView sinks[kMaxSinks];
device::VideoSink handles[kMaxSinks];
int opened = 0;
int answer = device::kSinkTaken;
bool held = false;
int sendsHeld = 0;
bool failOpen = false;
char failWhy[128] = "";
bool endAll = false;
char endWhy[128] = "";

}  // namespace

namespace sim {

void internal::ResetVideoOut() { VideoSinkReset(); }

// sendsHeld is left alone: a send still waiting takes itself off when woken, so zeroing it here
// would bring it to -1.
void VideoSinkReset() {
  std::lock_guard<std::mutex> hold(lock);
  for (VideoSinkView& s : sinks) s = VideoSinkView{};
  opened = 0;
  answer = device::kSinkTaken;
  held = false;
  failOpen = false;
  endAll = false;
  released.notify_all();
}

void VideoSinkAnswer(int result) {
  std::lock_guard<std::mutex> hold(lock);
  answer = result;
}

void VideoSinkHold(bool hold) {
  std::lock_guard<std::mutex> guard(lock);
  held = hold;
  released.notify_all();
}

void VideoSinkFailOpen(const char* why) {
  std::lock_guard<std::mutex> hold(lock);
  failOpen = why != nullptr;
  std::snprintf(failWhy, sizeof failWhy, "%s", why ? why : "");
}

// Ends every sink until VideoSinkReset. A send already held stays held, and answers kSinkEnded
// once released.
void VideoSinkEnd(const char* why) {
  std::lock_guard<std::mutex> hold(lock);
  endAll = true;
  std::snprintf(endWhy, sizeof endWhy, "%s", why ? why : "");
}

int VideoSinkSendsHeld() {
  std::lock_guard<std::mutex> hold(lock);
  return sendsHeld;
}

int VideoSinksOpened() {
  std::lock_guard<std::mutex> hold(lock);
  return opened;
}

VideoSinkView VideoSinkAt(int i) {
  std::lock_guard<std::mutex> hold(lock);
  return i >= 0 && i < opened ? sinks[i] : VideoSinkView{};
}

uint64_t PictureChecksum(const Pixel32* pixels, size_t count) {
  uint64_t sum = 1469598103934665603ull;  // FNV-1a over the words
  for (size_t i = 0; i < count; ++i) sum = (sum ^ pixels[i]) * 1099511628211ull;
  return sum;
}

}  // namespace sim

device::VideoSink* device::VideoSinkOpen(const VideoOutSettings& settings, char* failure,
                                         size_t size) {
  std::lock_guard<std::mutex> hold(lock);
  if (failOpen) {
    std::snprintf(failure, size, "%s", failWhy);
    return nullptr;
  }
  if (opened == kMaxSinks) {
    std::snprintf(failure, size, "the simulated device has no more sinks");
    return nullptr;
  }
  sinks[opened] = sim::VideoSinkView{};
  sinks[opened].kind = settings.kind;
  handles[opened] = VideoSink{opened, settings.width, settings.height};
  return &handles[opened++];
}

int device::VideoSinkSend(VideoSink* sink, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs,
                          int64_t durationNs) {
  std::unique_lock<std::mutex> hold(lock);
  // Others can read this count only while the wait has let go of the mutex, so a send that passes
  // straight through is never seen in it.
  ++sendsHeld;
  released.wait(hold, [] { return !held; });
  --sendsHeld;
  // Counted before the answer is chosen, so refused and ended sends are attempts too, though only
  // taken ones reach sent.
  ++sinks[sink->index].attempts;
  if (endAll) return kSinkEnded;
  if (answer != kSinkTaken) return answer;
  // Starts as an empty checksum and goes on row by row, leaving out the padding: with width 2,
  // height 2 and stride 3 it takes pixels 0, 1, 3 and 4.
  uint64_t sum = sim::PictureChecksum(nullptr, 0);
  for (int y = 0; y < sink->height; ++y)
    for (int x = 0; x < sink->width; ++x) sum = (sum ^ pixels[y * stride + x]) * 1099511628211ull;
  sinks[sink->index].sent.push_back(sim::SentPicture{ptsNs, durationNs, pixels[0], sum});
  return kSinkTaken;
}

bool device::VideoSinkEnded(VideoSink*, char* failure, size_t size) {
  std::lock_guard<std::mutex> hold(lock);
  if (endAll) std::snprintf(failure, size, "%s", endWhy);
  return endAll;
}

void device::VideoSinkClose(VideoSink* sink, int finishMs, char*, size_t) {
  std::lock_guard<std::mutex> hold(lock);
  // Closing does not free the slot: it stays readable through VideoSinkAt and counts towards
  // kMaxSinks until a reset.
  sinks[sink->index].closed = true;
  sinks[sink->index].finishMs = finishMs;
}
