// The recording: a WebM file with VP8 video, written by a GStreamer
// pipeline of its own,
//   appsrc ! videoconvert ! queue ! vp8enc ! webmmux ! filesink
// (the queue puts the encoder on a thread of its own, beside the conversion)
// VP8 and WebM come with gstreamer1.0-plugins-good, which the camera needs
// anyway, so recording never depends on an encoder that may be missing. The
// encoder is set for real time: it must keep up with the camera on a slow
// machine, and a picture it has no room for is dropped (counted by the core)
// rather than queued. Its bus is read by the outlet's thread: a write that
// fails (a full disk, a size limit) ends the recording with GStreamer's
// words; what was written stays.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "real/real_internal.h"

namespace {

// Pictures waiting for the encoder before a new one is dropped: enough to
// ride out a slow frame, few enough that the recording stays current.
constexpr guint64 kMostWaiting = 10;

struct FileSink {
  GstElement* pipeline = nullptr;
  GstElement* source = nullptr;
  // The pictures' buffers, made once and used again: a new 1.2 MB buffer a
  // frame is a new mapping whose pages fault in one by one, dearer than
  // the copy into it.
  GstBufferPool* pool = nullptr;
  GstBus* bus = nullptr;
  size_t bytes = 0;
  int width = 0;
  int height = 0;
  bool ended = false;
  std::string failure;
};

// A failure on the bus, in GStreamer's words; false when there is none.
bool ReadBus(FileSink* f, GstClockTime wait, bool wantEos) {
  const auto types = static_cast<GstMessageType>(GST_MESSAGE_ERROR | (wantEos ? GST_MESSAGE_EOS : 0));
  GstMessage* m = gst_bus_timed_pop_filtered(f->bus, wait, types);
  if (!m) return false;
  if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(m, &error, nullptr);
    f->failure = error && error->message ? error->message : "the file could not be written";
    if (error) g_error_free(error);
    f->ended = true;
  }
  gst_message_unref(m);
  return true;
}

void Free(FileSink* f) {
  if (f->pipeline) {
    gst_element_set_state(f->pipeline, GST_STATE_NULL);
    gst_object_unref(f->pipeline);
  }
  if (f->pool) {
    gst_buffer_pool_set_active(f->pool, FALSE);
    gst_object_unref(f->pool);
  }
  if (f->source) gst_object_unref(f->source);
  if (f->bus) gst_object_unref(f->bus);
  delete f;
}

GstElement* Make(const char* factory, std::string* missing) {
  GstElement* e = gst_element_factory_make(factory, nullptr);
  if (!e && missing->empty()) *missing = factory;
  return e;
}

void* Open(const VideoOutSettings& s, char* failure, size_t size) {
  static std::once_flag started;
  std::call_once(started, [] {
    gst_init_check(nullptr, nullptr, nullptr);
  });
  auto* f = new FileSink;
  f->width = s.width;
  f->height = s.height;
  f->bytes = (size_t)s.width * (size_t)s.height * sizeof(Pixel32);
  std::string missing;
  f->pipeline = gst_pipeline_new("mozeria-recording");
  GstElement* source = Make("appsrc", &missing);
  GstElement* convert = Make("videoconvert", &missing);
  GstElement* queue = Make("queue", &missing);
  GstElement* encoder = Make("vp8enc", &missing);
  GstElement* muxer = Make("webmmux", &missing);
  GstElement* sink = Make("filesink", &missing);
  if (!missing.empty()) {
    for (GstElement* e : {source, convert, queue, encoder, muxer, sink})
      if (e) gst_object_unref(e);
    std::snprintf(failure, size, "GStreamer's element \"%s\" is not installed", missing.c_str());
    Free(f);
    return nullptr;
  }
  const int rateDen = 1000;
  const int rateNum = (int)(s.framesPerSecond * rateDen + 0.5);
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                      s.width, "height", G_TYPE_INT, s.height, "framerate",
                                      GST_TYPE_FRACTION, rateNum, rateDen, nullptr);
  g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE,
               "block", FALSE, nullptr);
  gst_caps_unref(caps);
  // Real time, and a quality that keeps the icons' edges: constant quality
  // with a bitrate ceiling well above what the mosaic needs.
  gst_util_set_object_arg(G_OBJECT(encoder), "end-usage", "cq");
  // No frames held back for look-ahead: each picture is encoded as it comes.
  // One thread: a 640 x 480 picture takes it about 2 ms. libvpx's threads
  // wait for each other's rows by spinning, so on a busy machine a second
  // one, descheduled, holds the first up: 300 pictures took 6 to 15 s with
  // two threads beside 15 busy processes, 1.2 to 1.9 s with one.
  g_object_set(encoder, "deadline", (gint64)1, "cpu-used", 16, "cq-level", 4, "max-quantizer", 24,
               "target-bitrate", 8000000, "lag-in-frames", 0, "keyframe-max-dist", 60, "threads", 1, nullptr);
  g_object_set(queue, "max-size-buffers", 10u, "max-size-bytes", 0u, "max-size-time", (guint64)0, nullptr);
  // Written as fast as it comes: the pictures carry their own times.
  g_object_set(sink, "location", s.path, "sync", FALSE, nullptr);
  gst_bin_add_many(GST_BIN(f->pipeline), source, convert, queue, encoder, muxer, sink, nullptr);
  if (!gst_element_link_many(source, convert, queue, encoder, muxer, sink, nullptr)) {
    std::snprintf(failure, size, "the recording's pipeline would not link");
    Free(f);
    return nullptr;
  }
  f->source = GST_ELEMENT(gst_object_ref(source));
  // As many as can wait before the encoder, and the one being converted.
  f->pool = gst_buffer_pool_new();
  GstStructure* config = gst_buffer_pool_get_config(f->pool);
  gst_buffer_pool_config_set_params(config, nullptr, (guint)f->bytes, 2, (guint)kMostWaiting + 2);
  if (!gst_buffer_pool_set_config(f->pool, config) || !gst_buffer_pool_set_active(f->pool, TRUE)) {
    std::snprintf(failure, size, "the recording's buffers could not be made");
    Free(f);
    return nullptr;
  }
  f->bus = gst_element_get_bus(f->pipeline);
  if (gst_element_set_state(f->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
      ReadBus(f, 0, false)) {
    std::snprintf(failure, size, "%s", f->failure.empty() ? "the recording would not start" : f->failure.c_str());
    Free(f);
    return nullptr;
  }
  return f;
}

int Send(void* sink, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs, int64_t durationNs) {
  auto* f = static_cast<FileSink*>(sink);
  if (f->ended || ReadBus(f, 0, false)) return device::kSinkEnded;
  if (gst_app_src_get_current_level_buffers(GST_APP_SRC(f->source)) >= kMostWaiting)
    return device::kSinkNoRoom;  // the encoder is behind
  GstBuffer* buffer = nullptr;
  GstBufferPoolAcquireParams dontWait{};
  dontWait.flags = GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT;
  if (gst_buffer_pool_acquire_buffer(f->pool, &buffer, &dontWait) != GST_FLOW_OK || !buffer)
    return device::kSinkNoRoom;  // every buffer is still on its way to the encoder
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  const size_t row = (size_t)f->width * sizeof(Pixel32);
  for (int y = 0; y < f->height; ++y)
    std::memcpy(map.data + (size_t)y * row, pixels + y * stride, row);
  gst_buffer_unmap(buffer, &map);
  GST_BUFFER_PTS(buffer) = (GstClockTime)ptsNs;
  GST_BUFFER_DURATION(buffer) = (GstClockTime)durationNs;
  return gst_app_src_push_buffer(GST_APP_SRC(f->source), buffer) == GST_FLOW_OK ? device::kSinkTaken
                                                                                 : device::kSinkEnded;
}

bool Ended(void* sink, char* failure, size_t size) {
  auto* f = static_cast<FileSink*>(sink);
  if (!f->ended) ReadBus(f, 0, false);
  if (f->ended) std::snprintf(failure, size, "%s", f->failure.c_str());
  return f->ended;
}

// The end of the stream goes through the muxer, which then writes the
// file's length and index: the file plays to its end and can be seeked.
void Close(void* sink, int finishMs, char* failure, size_t size) {
  auto* f = static_cast<FileSink*>(sink);
  if (!f->ended) {
    gst_app_src_end_of_stream(GST_APP_SRC(f->source));
    const GstClockTime until = gst_util_get_timestamp() + (GstClockTime)finishMs * GST_MSECOND;
    bool finished = false;
    while (!finished && !f->ended) {
      const GstClockTime now = gst_util_get_timestamp();
      if (now >= until) break;
      finished = ReadBus(f, until - now, true) && !f->ended;
    }
    if (!finished && !f->ended) std::snprintf(failure, size, "its end could not be written in time");
  }
  if (f->ended && !f->failure.empty()) std::snprintf(failure, size, "%s", f->failure.c_str());
  Free(f);
}

}  // namespace

const real::VideoSinkDriver real::kFileSinkDriver = {Open, Send, Ended, Close};
