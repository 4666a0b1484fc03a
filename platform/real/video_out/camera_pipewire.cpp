// The shared camera: a PipeWire video source node (media.class Video/Source,
// media.role Camera) that this process drives. It offers its pictures in
// YUY2, I420, NV12 and BGRx; the consumer picks one, and each picture is
// converted to that format only, straight into PipeWire's buffer. The node
// lives from open to close; when the process ends any other way, PipeWire
// removes it as the connection closes.
//
// libpipewire rather than GStreamer's pipewiresink: that sink fixes one
// format when its pipeline starts, before any consumer has asked, so it can
// offer a consumer no choice; and it copies each picture once more into its
// own pool.
#include <gst/video/video.h>
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "real/real_internal.h"

namespace {

struct CameraSink {
  int width = 0, height = 0;
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  pw_stream* stream = nullptr;
  spa_hook coreListener{}, streamListener{};
  // Under the loop's lock:
  pw_stream_state state = PW_STREAM_STATE_UNCONNECTED;
  bool ended = false;
  char failure[200] = "";
  GstVideoInfo out{};           // the negotiated format; GST_VIDEO_FORMAT_UNKNOWN before
  GstVideoConverter* converter = nullptr;  // from BGRx to it; none for BGRx itself
  uint64_t sequence = 0;
};

void EndWith(CameraSink* c, const char* why) {
  if (!c->ended) std::snprintf(c->failure, sizeof c->failure, "%s", why);
  c->ended = true;
  pw_thread_loop_signal(c->loop, false);
}

void OnCoreError(void* data, uint32_t id, int, int res, const char* message) {
  auto* c = static_cast<CameraSink*>(data);
  if (id != PW_ID_CORE) return;
  if (res == -EPIPE) {
    EndWith(c, "PipeWire went away");
  } else {
    char why[200];
    std::snprintf(why, sizeof why, "PipeWire reported: %s", message ? message : spa_strerror(res));
    EndWith(c, why);
  }
}

const pw_core_events kCoreEvents = [] {
  pw_core_events e{};
  e.version = PW_VERSION_CORE_EVENTS;
  e.error = OnCoreError;
  return e;
}();

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto* c = static_cast<CameraSink*>(data);
  c->state = state;
  if (state == PW_STREAM_STATE_ERROR) {
    char why[200];
    std::snprintf(why, sizeof why, "PipeWire ended the camera: %s", error ? error : "an error");
    EndWith(c, why);
  }
  pw_thread_loop_signal(c->loop, false);
}

GstVideoFormat GstFormatOf(uint32_t spa) {
  switch (spa) {
    case SPA_VIDEO_FORMAT_YUY2: return GST_VIDEO_FORMAT_YUY2;
    case SPA_VIDEO_FORMAT_I420: return GST_VIDEO_FORMAT_I420;
    case SPA_VIDEO_FORMAT_NV12: return GST_VIDEO_FORMAT_NV12;
    case SPA_VIDEO_FORMAT_BGRx: return GST_VIDEO_FORMAT_BGRx;
    default: return GST_VIDEO_FORMAT_UNKNOWN;
  }
}

// The bytes of a plane: up to the next one, or to the end of the picture.
size_t PlaneBytes(const GstVideoInfo& info, guint plane) {
  const guint planes = GST_VIDEO_INFO_N_PLANES(&info);
  const size_t end = plane + 1 < planes ? info.offset[plane + 1] : info.size;
  return end - info.offset[plane];
}

// The consumer chose a format (or none, as it left): a converter for it, and
// buffers for it, one block per plane as a camera gives them (consumers
// find each plane in its own block), each buffer with a header that
// carries the picture's time. Every block is as large as the first plane,
// the largest.
void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* c = static_cast<CameraSink*>(data);
  if (id != SPA_PARAM_Format) return;
  if (c->converter) gst_video_converter_free(c->converter);
  c->converter = nullptr;
  gst_video_info_init(&c->out);
  spa_video_info_raw raw{};
  if (!param || spa_format_video_raw_parse(param, &raw) < 0) return;
  const GstVideoFormat format = GstFormatOf(raw.format);
  if (format == GST_VIDEO_FORMAT_UNKNOWN) return;
  gst_video_info_set_format(&c->out, format, (guint)c->width, (guint)c->height);
  if (format != GST_VIDEO_FORMAT_BGRx) {
    GstVideoInfo in;
    gst_video_info_set_format(&in, GST_VIDEO_FORMAT_BGRx, (guint)c->width, (guint)c->height);
    c->converter = gst_video_converter_new(&in, &c->out, nullptr);
  }

  uint8_t buffer[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[2];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
      SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
      SPA_PARAM_BUFFERS_blocks, SPA_POD_Int((int)GST_VIDEO_INFO_N_PLANES(&c->out)),
      SPA_PARAM_BUFFERS_size, SPA_POD_Int((int)PlaneBytes(c->out, 0)),
      SPA_PARAM_BUFFERS_stride, SPA_POD_Int(c->out.stride[0]),
      SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
      SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  pw_stream_update_params(c->stream, params, 2);
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events e{};
  e.version = PW_VERSION_STREAM_EVENTS;
  e.state_changed = OnStateChanged;
  e.param_changed = OnParamChanged;
  return e;
}();

// The camera's rate as PipeWire writes it: 30/1, or 30000/1001 for 29.97.
spa_fraction RateOf(double framesPerSecond) {
  const double whole = std::round(framesPerSecond);
  if (std::fabs(framesPerSecond - whole) < 0.001) return SPA_FRACTION((uint32_t)whole, 1);
  return SPA_FRACTION((uint32_t)std::lround(framesPerSecond * 1001), 1001);
}

void Free(CameraSink* c) {
  if (c->loop) pw_thread_loop_lock(c->loop);
  if (c->stream) pw_stream_destroy(c->stream);
  if (c->core) pw_core_disconnect(c->core);
  if (c->loop) pw_thread_loop_unlock(c->loop);
  if (c->loop) pw_thread_loop_stop(c->loop);
  if (c->context) pw_context_destroy(c->context);
  if (c->loop) pw_thread_loop_destroy(c->loop);
  if (c->converter) gst_video_converter_free(c->converter);
  delete c;
}

void* Open(const VideoOutSettings& s, char* failure, size_t size) {
  static std::once_flag started;
  std::call_once(started, [] {
    pw_init(nullptr, nullptr);
    gst_init_check(nullptr, nullptr, nullptr);
  });
  auto* c = new CameraSink;
  c->width = s.width;
  c->height = s.height;
  gst_video_info_init(&c->out);
  // A failure says why, lets go of the loop if held and frees what was made.
  bool locked = false;
  auto failed = [&](const char* why) -> void* {
    if (locked) pw_thread_loop_unlock(c->loop);
    std::snprintf(failure, size, "%s", why);
    Free(c);
    return nullptr;
  };
  c->loop = pw_thread_loop_new("mozeria-camera", nullptr);
  c->context = c->loop ? pw_context_new(pw_thread_loop_get_loop(c->loop), nullptr, 0) : nullptr;
  if (!c->context || pw_thread_loop_start(c->loop) < 0)
    return failed("PipeWire's client library could not start (are its modules installed?)");
  pw_thread_loop_lock(c->loop);
  locked = true;
  c->core = pw_context_connect(c->context, nullptr, 0);
  if (!c->core) return failed("PipeWire is not running");
  pw_core_add_listener(c->core, &c->coreListener, &kCoreEvents, c);

  pw_properties* props = pw_properties_new(
      PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_CLASS, "Video/Source",
      PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_NODE_NAME, s.name ? s.name : "Mozeria",
      PW_KEY_NODE_DESCRIPTION, s.description ? s.description : "Mozeria", nullptr);
  c->stream = pw_stream_new(c->core, s.name ? s.name : "Mozeria", props);
  if (!c->stream) return failed("PipeWire would not make the camera");
  pw_stream_add_listener(c->stream, &c->streamListener, &kStreamEvents, c);

  // One format a param, in the order of preference, rather than one param
  // with a choice: what pw-v4l2 lists to a V4L2 program (VIDIOC_ENUM_FMT)
  // and matches its choice against is each param's own format.
  uint8_t buffer[2048];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_rectangle sizeOffered = SPA_RECTANGLE((uint32_t)s.width, (uint32_t)s.height);
  const spa_fraction rate = RateOf(s.framesPerSecond);
  const uint32_t offered[] = {SPA_VIDEO_FORMAT_YUY2, SPA_VIDEO_FORMAT_I420, SPA_VIDEO_FORMAT_NV12,
                              SPA_VIDEO_FORMAT_BGRx};
  const spa_pod* formats[sizeof offered / sizeof offered[0]];
  for (size_t i = 0; i < sizeof offered / sizeof offered[0]; ++i)
    formats[i] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat,
        SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
        SPA_FORMAT_VIDEO_format, SPA_POD_Id(offered[i]),
        SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&sizeOffered),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
  const int connected = pw_stream_connect(
      c->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
      // The server makes the buffers, in memory both sides share.
      static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
      formats, sizeof formats / sizeof formats[0]);
  // Listed once the server has made the node: the stream is then paused,
  // waiting for a consumer.
  timespec until;
  pw_thread_loop_get_time(c->loop, &until, 5 * SPA_NSEC_PER_SEC);
  while (connected >= 0 && !c->ended && c->state != PW_STREAM_STATE_PAUSED &&
         c->state != PW_STREAM_STATE_STREAMING) {
    if (pw_thread_loop_timed_wait_full(c->loop, &until) < 0) break;
  }
  const bool listed = connected >= 0 && !c->ended &&
                      (c->state == PW_STREAM_STATE_PAUSED || c->state == PW_STREAM_STATE_STREAMING);
  if (!listed) return failed(c->ended ? c->failure : "PipeWire did not list the camera");
  pw_thread_loop_unlock(c->loop);
  return c;
}

int Send(void* sink, const Pixel32* pixels, ptrdiff_t stride, int64_t ptsNs, int64_t) {
  auto* c = static_cast<CameraSink*>(sink);
  pw_thread_loop_lock(c->loop);
  int result = device::kSinkTaken;
  pw_buffer* b = nullptr;
  if (c->ended) {
    result = device::kSinkEnded;
  } else if (c->state != PW_STREAM_STATE_STREAMING || GST_VIDEO_INFO_FORMAT(&c->out) == GST_VIDEO_FORMAT_UNKNOWN) {
    result = device::kSinkIdle;  // nobody has the camera open
  } else if (!(b = pw_stream_dequeue_buffer(c->stream))) {
    result = device::kSinkNoRoom;  // every buffer is still with the consumer
  } else {
    const GstVideoInfo& out = c->out;
    const guint planes = GST_VIDEO_INFO_N_PLANES(&out);
    spa_buffer* buffer = b->buffer;
    bool room = buffer->n_datas >= planes;
    for (guint plane = 0; room && plane < planes; ++plane)
      room = buffer->datas[plane].data && buffer->datas[plane].maxsize >= PlaneBytes(out, plane);
    if (!room) {
      for (uint32_t i = 0; i < buffer->n_datas; ++i) buffer->datas[i].chunk->size = 0;
      result = device::kSinkNoRoom;
    } else if (!c->converter) {
      auto* to = static_cast<uint8_t*>(buffer->datas[0].data);
      for (int y = 0; y < c->height; ++y)
        std::memcpy(to + (size_t)y * out.stride[0], pixels + y * stride, sizeof(Pixel32) * c->width);
    } else {
      // The converter reads and writes plain memory through frames filled
      // in by hand: no buffers of GStreamer's are needed for it.
      GstVideoFrame from{}, to{};
      gst_video_info_set_format(&from.info, GST_VIDEO_FORMAT_BGRx, (guint)c->width, (guint)c->height);
      from.info.stride[0] = (gint)(stride * sizeof(Pixel32));
      from.data[0] = const_cast<Pixel32*>(pixels);
      to.info = out;
      for (guint plane = 0; plane < planes; ++plane) to.data[plane] = buffer->datas[plane].data;
      gst_video_converter_frame(c->converter, &from, &to);
    }
    if (result == device::kSinkTaken) {
      for (guint plane = 0; plane < planes; ++plane) {
        spa_chunk* chunk = buffer->datas[plane].chunk;
        chunk->offset = 0;
        chunk->size = (uint32_t)PlaneBytes(out, plane);
        chunk->stride = out.stride[plane];
        chunk->flags = 0;
      }
      if (auto* h = static_cast<spa_meta_header*>(
              spa_buffer_find_meta_data(buffer, SPA_META_Header, sizeof(spa_meta_header)))) {
        h->flags = 0;
        h->offset = 0;
        h->pts = ptsNs;
        h->dts_offset = 0;
        h->seq = c->sequence++;
      }
    }
    pw_stream_queue_buffer(c->stream, b);
    if (result == device::kSinkTaken) pw_stream_trigger_process(c->stream);
  }
  pw_thread_loop_unlock(c->loop);
  return result;
}

bool Ended(void* sink, char* failure, size_t size) {
  auto* c = static_cast<CameraSink*>(sink);
  pw_thread_loop_lock(c->loop);
  const bool ended = c->ended;
  if (ended) std::snprintf(failure, size, "%s", c->failure);
  pw_thread_loop_unlock(c->loop);
  return ended;
}

void Close(void* sink, int, char*, size_t) { Free(static_cast<CameraSink*>(sink)); }

}  // namespace

const real::VideoSinkDriver real::kCameraSinkDriver = {Open, Send, Ended, Close};
