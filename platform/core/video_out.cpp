// Outlets for pictures leaving the program (platform/video_out.h): the rules
// every outlet keeps, whatever the device hands its pictures to. Three
// picture buffers per outlet, made at open: the push writes the spare one and
// swaps it in as the newest; the outlet's thread swaps the newest out as the
// one it sends, and sends that one again while nothing newer comes. The lock
// is held for swaps only, never while a picture is copied or sent, so a push
// never waits for the device.
#include "platform/video_out.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "device.h"
#include "frame_signal.h"

struct VideoOut {
  VideoOutSettings settings;
  device::VideoSink* sink;
  int64_t periodNs;

  std::mutex lock;
  std::condition_variable wake;
  std::vector<Pixel32> pictures[3];
  int spare = 0, newest = 1, sending = 2;  // which buffer is which; swapped under the lock
  bool fresh = false;          // `newest` holds a picture not sent yet
  bool haveSent = false;       // `sending` holds a picture (for repeats)
  int64_t newestArrivedNs = 0;
  bool closing = false;
  bool ended = false;
  char failure[sizeof VideoOutStatusReport::failure] = "";
  uint64_t pushed = 0, sent = 0, repeated = 0, dropped = 0;
  uint64_t pushedFrame = 0;  // the camera frame of the last push; 0: none
  int64_t pushedArrivedNs = 0;
  int64_t baseNs = -1;  // a file's clock starts at its first picture
  int64_t lastPtsNs = -1;
  std::thread thread;
};

namespace {

constexpr int kMaxOutlets = 4;
constexpr int64_t kLeastStepNs = 1000000;
std::mutex outletsLock;
VideoOut* outlets[kMaxOutlets];
char openFailure[200] = "";
bool endHooked = false;

void SetOpenFailure(const char* why) { std::snprintf(openFailure, sizeof openFailure, "%s", why); }

// A repeat comes half a period after a picture was due, so that a camera's
// own jitter never adds a repeat beside its next frame; further repeats come
// one period apart.
int64_t NextDue(const VideoOut& o, bool afterRepeat) {
  return FrameSignalNowNs() + (afterRepeat ? o.periodNs : o.periodNs * 3 / 2);
}

// The outlet's thread: sends each new picture as it comes, the last one
// again while none comes, and notices when the device ended by itself. A
// picture pushed just before the close still goes out (a file's last
// frame), so that every push is either sent or counted as dropped.
void Run(VideoOut* o) {
  std::unique_lock<std::mutex> hold(o->lock);
  int64_t dueNs = 0;
  while (!o->closing || (o->fresh && !o->ended)) {
    if (o->ended) {
      o->wake.wait(hold);
      continue;
    }
    bool repeat = false;
    int64_t ptsNs = 0;
    if (o->fresh) {
      std::swap(o->newest, o->sending);
      o->fresh = false;
      o->haveSent = true;
      ptsNs = o->newestArrivedNs;
    } else if (o->haveSent && FrameSignalNowNs() >= dueNs) {
      repeat = true;
      ptsNs = FrameSignalNowNs();
    } else {
      // At most a tenth of a second between looks at the device, which may
      // end by itself while there is nothing to send.
      int64_t waitNs = 100000000;
      if (o->haveSent) {
        const int64_t untilDue = dueNs - FrameSignalNowNs();
        if (untilDue < waitNs) waitNs = untilDue > 0 ? untilDue : 0;
      }
      o->wake.wait_for(hold, std::chrono::nanoseconds(waitNs));
      if (!o->fresh && !o->closing) {
        char why[sizeof o->failure] = "";
        hold.unlock();
        const bool gone = device::VideoSinkEnded(o->sink, why, sizeof why);
        hold.lock();
        if (gone) {
          o->ended = true;
          std::snprintf(o->failure, sizeof o->failure, "%s", why);
        }
      }
      continue;
    }
    if (o->settings.kind == kVideoOutFile) {
      if (o->baseNs < 0) o->baseNs = ptsNs;
      ptsNs -= o->baseNs;
    }
    // Never back in time, and never within a millisecond of the picture
    // before: a WebM file keeps times in milliseconds, and two pictures of
    // one millisecond (a repeat, then the late frame it stood in for) would
    // be two frames at the same time.
    if (o->lastPtsNs >= 0 && ptsNs < o->lastPtsNs + kLeastStepNs) ptsNs = o->lastPtsNs + kLeastStepNs;
    o->lastPtsNs = ptsNs;
    const Pixel32* picture = o->pictures[o->sending].data();
    hold.unlock();
    const int result = device::VideoSinkSend(o->sink, picture, o->settings.width, ptsNs, o->periodNs);
    char why[sizeof o->failure] = "";
    const bool gone = result == device::kSinkEnded && device::VideoSinkEnded(o->sink, why, sizeof why);
    hold.lock();
    if (result == device::kSinkTaken) {
      ++o->sent;
      if (repeat) ++o->repeated;
    } else if (result == device::kSinkNoRoom) {
      ++o->dropped;
    } else if (result == device::kSinkEnded) {
      o->ended = true;
      std::snprintf(o->failure, sizeof o->failure, "%s", gone && why[0] ? why : "it ended");
    }
    dueNs = NextDue(*o, repeat);
  }
}

void CloseAllAtExit() { VideoOutCloseAll(2000); }

}  // namespace

VideoOut* VideoOutOpen(const VideoOutSettings* s) {
  device::TraceCall("VideoOutOpen", s ? s->kind : 0);
  if (!s || (s->kind != kVideoOutCamera && s->kind != kVideoOutFile) || s->width <= 0 ||
      s->height <= 0 || s->width > 8192 || s->height > 8192 || !(s->framesPerSecond > 0) ||
      s->framesPerSecond > 1000) {
    SetOpenFailure("the outlet's settings are not usable");
    return nullptr;
  }
  if (device::CallFails("VideoOutOpen")) {
    SetOpenFailure("the platform refused it");
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(outletsLock);
  int slot = 0;
  while (slot < kMaxOutlets && outlets[slot]) ++slot;
  if (slot == kMaxOutlets) {
    SetOpenFailure("too many outlets are open");
    return nullptr;
  }
  char why[sizeof openFailure] = "";
  device::VideoSink* sink = device::VideoSinkOpen(*s, why, sizeof why);
  if (!sink) {
    SetOpenFailure(why[0] ? why : "it could not be opened");
    return nullptr;
  }
  VideoOut* o = new VideoOut;
  o->settings = *s;
  o->settings.name = o->settings.description = o->settings.path = nullptr;  // not kept by us
  o->sink = sink;
  o->periodNs = (int64_t)(1e9 / s->framesPerSecond);
  for (std::vector<Pixel32>& p : o->pictures) p.assign((size_t)s->width * (size_t)s->height, 0);
  o->thread = std::thread(Run, o);
  outlets[slot] = o;
  if (!endHooked) {
    std::atexit(CloseAllAtExit);
    endHooked = true;
  }
  return o;
}

const char* VideoOutOpenFailure() { return openFailure; }

bool VideoOutWants(const VideoOut* o) {
  if (!o) return false;
  const FrameTake take = FrameSignalLastTaken();
  std::lock_guard<std::mutex> hold(const_cast<VideoOut*>(o)->lock);
  // A frame is known by its number and its arrival together: a source made
  // anew numbers its frames from 1 again.
  return o->pushed == 0 || take.number != o->pushedFrame || take.arrivedNs != o->pushedArrivedNs;
}

bool VideoOutPush(VideoOut* o, const Pixel32* pixels, ptrdiff_t stride, VideoOutCopy copy) {
  const FrameTake take = FrameSignalLastTaken();
  device::TraceCall("VideoOutPush", (int64_t)take.number);
  if (!o || !pixels || stride < o->settings.width) return false;
  int spare;
  {
    std::lock_guard<std::mutex> hold(o->lock);
    if (o->ended || o->closing) return false;
    spare = o->spare;
  }
  if (device::CallFails("VideoOutPush")) return false;
  // The spare buffer is ours alone until it is swapped in below.
  Pixel32* to = o->pictures[spare].data();
  const int width = o->settings.width;
  if (copy)
    copy(pixels, stride, to, width);
  else
    for (int y = 0; y < o->settings.height; ++y)
      std::memcpy(to + (size_t)y * width, pixels + y * stride, sizeof(Pixel32) * width);
  {
    std::lock_guard<std::mutex> hold(o->lock);
    if (o->fresh) ++o->dropped;  // the one before it was never sent
    std::swap(o->spare, o->newest);
    o->fresh = true;
    o->newestArrivedNs = take.number ? take.arrivedNs : FrameSignalNowNs();
    o->pushedFrame = take.number;
    o->pushedArrivedNs = take.arrivedNs;
    ++o->pushed;
  }
  o->wake.notify_one();
  return true;
}

VideoOutStatusReport VideoOutStatus(const VideoOut* out) {
  VideoOutStatusReport r{};
  if (!out) return r;
  VideoOut* o = const_cast<VideoOut*>(out);  // the lock only
  std::lock_guard<std::mutex> hold(o->lock);
  r.ended = o->ended;
  std::snprintf(r.failure, sizeof r.failure, "%s", o->failure);
  r.pushed = o->pushed;
  r.sent = o->sent;
  r.repeated = o->repeated;
  r.dropped = o->dropped;
  r.lengthNs = o->settings.kind == kVideoOutFile && o->lastPtsNs >= 0 ? o->lastPtsNs + o->periodNs : 0;
  return r;
}

VideoOutStatusReport VideoOutClose(VideoOut* o, int finishMs) {
  device::TraceCall("VideoOutClose", finishMs);
  if (!o) return VideoOutStatusReport{};
  {
    std::lock_guard<std::mutex> hold(outletsLock);
    for (VideoOut*& slot : outlets)
      if (slot == o) slot = nullptr;
  }
  {
    std::lock_guard<std::mutex> hold(o->lock);
    o->closing = true;
  }
  o->wake.notify_one();
  o->thread.join();
  char why[sizeof o->failure] = "";
  device::VideoSinkClose(o->sink, finishMs, why, sizeof why);
  if (why[0] && !o->failure[0]) std::snprintf(o->failure, sizeof o->failure, "%s", why);
  VideoOutStatusReport r = VideoOutStatus(o);
  delete o;
  return r;
}

void VideoOutCloseAll(int finishMs) {
  for (;;) {
    VideoOut* o = nullptr;
    {
      std::lock_guard<std::mutex> hold(outletsLock);
      for (VideoOut* slot : outlets)
        if (slot) o = slot;
    }
    if (!o) return;
    VideoOutClose(o, finishMs);
  }
}
