// The real device's outlets: each kind's driver behind the one set of calls
// the core makes.
#include "core/device.h"
#include "real/real_internal.h"

// Pairs the opened sink with the driver that made it, so every later call reaches that same driver
// with its own opaque pointer.
struct device::VideoSink {
  const real::VideoSinkDriver* driver;
  void* sink;
};

device::VideoSink* device::VideoSinkOpen(const VideoOutSettings& settings, char* failure, size_t size) {
  // A kind that is neither camera nor file gets no driver, and the open returns null without
  // writing to failure.
  const real::VideoSinkDriver* driver = settings.kind == kVideoOutCamera ? &real::kCameraSinkDriver
                                        : settings.kind == kVideoOutFile ? &real::kFileSinkDriver
                                                                         : nullptr;
  void* sink = driver ? driver->open(settings, failure, size) : nullptr;
  return sink ? new VideoSink{driver, sink} : nullptr;
}

int device::VideoSinkSend(VideoSink* s, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs,
                          int64_t durationNs) {
  return s->driver->send(s->sink, pixels, stride, ptsNs, durationNs);
}

bool device::VideoSinkEnded(VideoSink* s, char* failure, size_t size) {
  return s->driver->ended(s->sink, failure, size);
}

void device::VideoSinkClose(VideoSink* s, int finishMs, char* failure, size_t size) {
  // The driver closes first, since both pointers are read from s; s is gone afterwards.
  s->driver->close(s->sink, finishMs, failure, size);
  delete s;
}
