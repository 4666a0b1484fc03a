// A stand-in camera as a PipeWire node (media.class Video/Source), as the
// camera of today's desktops reaches programs: it offers its camera's modes
// (standin_cameras.cpp) and, once a consumer has chosen one, sends that
// mode's picture (standin_frame.h) at the mode's rate, driving the graph
// itself as a camera does. A node that stands for a device carries its path
// as PipeWire's V4L2 monitor writes it (api.v4l2.path, and object.path
// "v4l2:/dev/videoN"). Several consumers may share it in one mode, as a
// PipeWire camera is shared; one that asks for another mode meanwhile is
// given the mode it runs in.
//   standin_pipewire_camera <letter> [<times back>]
// Prints "ready" on standard output once the node is there with its modes;
// ends, taking the node along, on SIGTERM or SIGINT (status 0), or when
// PipeWire goes away (status 1). Needs a PipeWire daemon (with_pipewire.sh).
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>

#include <gst/gst.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "standin_cameras.h"
#include "standin_frame.h"

namespace {

// What the callbacks share. The one instance lives in main, which hands its address to each
// listener, signal and timer, so it must outlast the loop. The stream does not ask for real-time
// processing, so the callbacks all run on the main loop's thread and need no lock.
struct Node {
  const StandinCamera* camera;
  int returns;
  pw_main_loop* loop;
  pw_stream* stream;
  spa_source* timer;
  spa_hook streamListener, coreListener;
  // Keeps "ready" to a single line, since the stream is paused again whenever its consumers stop.
  bool announced;
  int status;
  // The chosen mode's frame, and how often it goes.
  std::vector<uint8_t> frame;
  StandinMode mode;
  // Runs on when the format changes; it is not set back.
  uint64_t sequence;
};

// This table and GstFormatName below must cover the same formats: one known only here would be
// offered to consumers and then ignored when chosen.
uint32_t SpaFormat(const char* name) {
  static const struct {
    const char* name;
    uint32_t spa;
  } kFormats[] = {{"YUY2", SPA_VIDEO_FORMAT_YUY2},
                  {"NV12", SPA_VIDEO_FORMAT_NV12},
                  {"BGRx", SPA_VIDEO_FORMAT_BGRx},
                  {"I420", SPA_VIDEO_FORMAT_I420}};
  for (const auto& f : kFormats)
    if (std::strcmp(f.name, name) == 0) return f.spa;
  return SPA_VIDEO_FORMAT_UNKNOWN;
}

const char* GstFormatName(uint32_t spa) {
  switch (spa) {
    case SPA_VIDEO_FORMAT_YUY2: return "YUY2";
    case SPA_VIDEO_FORMAT_NV12: return "NV12";
    case SPA_VIDEO_FORMAT_BGRx: return "BGRx";
    case SPA_VIDEO_FORMAT_I420: return "I420";
    default: return nullptr;
  }
}

// The rates of a caps structure: one fraction or a list of them.
std::vector<spa_fraction> Rates(const GstStructure* s) {
  std::vector<spa_fraction> rates;
  const GValue* v = gst_structure_get_value(s, "framerate");
  // Values that are not fractions are dropped, so a range of rates leaves the list empty and
  // EnumFormat turns the structure down. { 30/1, 15/1 } gives both rates, in that order.
  auto add = [&](const GValue* f) {
    if (GST_VALUE_HOLDS_FRACTION(f))
      rates.push_back(SPA_FRACTION((uint32_t)gst_value_get_fraction_numerator(f),
                                   (uint32_t)gst_value_get_fraction_denominator(f)));
  };
  if (v && GST_VALUE_HOLDS_LIST(v))
    for (guint i = 0; i < gst_value_list_get_size(v); ++i) add(gst_value_list_get_value(v, i));
  else if (v)
    add(v);
  return rates;
}

// One EnumFormat a structure of the camera's caps, as a V4L2 node offers
// each format and size: the rates as a choice, the first the default.
// Null for what a node here does not offer.
const spa_pod* EnumFormat(spa_pod_builder* b, const GstStructure* s) {
  const bool jpeg = gst_structure_has_name(s, "image/jpeg");
  const char* format = gst_structure_get_string(s, "format");
  int width = 0, height = 0;
  std::vector<spa_fraction> rates = Rates(s);
  // Checked in full before anything is written, so that a refused structure leaves no half-built
  // object in the shared builder. H.264 caps drop out here, as they have no "format" field.
  if ((!jpeg && (!format || SpaFormat(format) == SPA_VIDEO_FORMAT_UNKNOWN)) ||
      !gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height) ||
      rates.empty())
    return nullptr;
  spa_pod_frame object, choice;
  spa_pod_builder_push_object(b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  spa_pod_builder_prop(b, SPA_FORMAT_mediaType, 0);
  spa_pod_builder_id(b, SPA_MEDIA_TYPE_video);
  spa_pod_builder_prop(b, SPA_FORMAT_mediaSubtype, 0);
  spa_pod_builder_id(b, jpeg ? SPA_MEDIA_SUBTYPE_mjpg : SPA_MEDIA_SUBTYPE_raw);
  if (!jpeg) {
    spa_pod_builder_prop(b, SPA_FORMAT_VIDEO_format, 0);
    spa_pod_builder_id(b, SpaFormat(format));
  }
  spa_pod_builder_prop(b, SPA_FORMAT_VIDEO_size, 0);
  spa_pod_builder_rectangle(b, (uint32_t)width, (uint32_t)height);
  spa_pod_builder_prop(b, SPA_FORMAT_VIDEO_framerate, 0);
  if (rates.size() == 1) {
    spa_pod_builder_fraction(b, rates[0].num, rates[0].denom);
  } else {
    // In an Enum choice the first value is only the default and the alternatives follow it, so the
    // first rate is written twice: 30/1 and 15/1 become 30/1, 30/1, 15/1.
    spa_pod_builder_push_choice(b, &choice, SPA_CHOICE_Enum, 0);
    spa_pod_builder_fraction(b, rates[0].num, rates[0].denom);  // the default
    for (const spa_fraction& r : rates) spa_pod_builder_fraction(b, r.num, r.denom);
    spa_pod_builder_pop(b, &choice);
  }
  // The pod lies in the builder's own memory, which must stay in place for as long as the pod is
  // used.
  return static_cast<const spa_pod*>(spa_pod_builder_pop(b, &object));
}

// Only makes the loop return; main then takes everything down and ends with this status.
void Quit(Node* n, int status) {
  n->status = status;
  pw_main_loop_quit(n->loop);
}

// Starts one cycle of the graph, in which OnProcess is called to fill a buffer; no picture is
// copied here.
void OnTimer(void* data, uint64_t) {
  auto* n = static_cast<Node*>(data);
  pw_stream_trigger_process(n->stream);
}

void OnProcess(void* data) {
  auto* n = static_cast<Node*>(data);
  pw_buffer* b = pw_stream_dequeue_buffer(n->stream);
  // With no buffer free this tick's frame is left out, its sequence number unused, and the next
  // tick tries again.
  if (!b) return;
  spa_data& d = b->buffer->datas[0];
  // The copy needs mapped memory, a chosen mode and room for the whole frame.
  if (d.data && !n->frame.empty() && n->frame.size() <= d.maxsize) {
    std::memcpy(d.data, n->frame.data(), n->frame.size());
    d.chunk->offset = 0;
    d.chunk->size = (uint32_t)n->frame.size();
    d.chunk->stride = StandinFrameStride(n->mode);
    // Present only if the header that OnParamChanged asks for was agreed on.
    if (auto* h = static_cast<spa_meta_header*>(
            spa_buffer_find_meta_data(b->buffer, SPA_META_Header, sizeof(spa_meta_header)))) {
      // No presentation time is given. As the bytes of a mode's frames are all alike, the sequence
      // number is what tells one from the next.
      h->pts = -1;
      h->flags = 0;
      h->seq = n->sequence++;
      h->dts_offset = 0;
    }
  }
  // Handed back even if nothing was copied; a buffer kept here would be lost to the stream, which
  // would soon run out of them.
  pw_stream_queue_buffer(n->stream, b);
}

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto* n = static_cast<Node*>(data);
  pw_loop* loop = pw_main_loop_get_loop(n->loop);
  if (state == PW_STREAM_STATE_PAUSED && !n->announced) {
    n->announced = true;
    std::printf("ready\n");
    // Into a pipe, standard output is held back until its buffer is full, and a waiting test would
    // not see the line.
    std::fflush(stdout);
  }
  // The timer runs only while a consumer is streaming and a frame exists; any other state stops
  // it.
  if (state == PW_STREAM_STATE_STREAMING && !n->frame.empty()) {
    // One nanosecond, since a first time of zero would disarm the timer instead of firing at once.
    timespec first{0, 1}, every{0, 0};
    // Multiplied before dividing, in 64 bits: 30/1 gives 33,333,333 ns and 30000/1001 gives
    // 33,366,666 ns. The numerator cannot be 0, as StandinFrame makes no frame for such a rate.
    const uint64_t period = (uint64_t)SPA_NSEC_PER_SEC * (uint64_t)n->mode.fpsDenominator /
                            (uint64_t)n->mode.fpsNumerator;
    // Split because the nanoseconds must stay below a second: one frame every two seconds is 2 s
    // and 0 ns.
    every.tv_sec = (time_t)(period / SPA_NSEC_PER_SEC);
    every.tv_nsec = (long)(period % SPA_NSEC_PER_SEC);
    pw_loop_update_timer(loop, n->timer, &first, &every, false);
  } else {
    pw_loop_update_timer(loop, n->timer, nullptr, nullptr, false);
  }
  // Also reached when OnParamChanged reports a format it has no picture for, so that ends the
  // process with status 1.
  if (state == PW_STREAM_STATE_ERROR) {
    std::fprintf(stderr, "standin_pipewire_camera: %s\n", error ? error : "stream error");
    Quit(n, 1);
  }
}

// A consumer chose a format: its frame, and buffers that hold it.
void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* n = static_cast<Node*>(data);
  // A null format means that the old one was withdrawn; frame and mode are kept, and the change of
  // state stops the timer.
  if (id != SPA_PARAM_Format || !param) return;
  uint32_t type = 0, subtype = 0;
  if (spa_format_parse(param, &type, &subtype) < 0 || type != SPA_MEDIA_TYPE_video) return;
  // Kept apart from the node's mode until the frame is made, so a refused format does not change
  // the rate or stride in use.
  StandinMode mode;
  if (subtype == SPA_MEDIA_SUBTYPE_mjpg) {
    spa_video_info_mjpg info{};
    if (spa_format_video_mjpg_parse(param, &info) < 0) return;
    mode = StandinMode{"MJPG", (int)info.size.width, (int)info.size.height,
                       (int)info.framerate.num, (int)info.framerate.denom};
  } else {
    spa_video_info_raw info{};
    if (spa_format_video_raw_parse(param, &info) < 0 || !GstFormatName(info.format)) return;
    mode = StandinMode{GstFormatName(info.format), (int)info.size.width, (int)info.size.height,
                       (int)info.framerate.num, (int)info.framerate.denom};
  }
  if (!StandinFrame(n->camera->letter, mode, n->returns, &n->frame)) {
    pw_stream_set_error(n->stream, -EINVAL, "no picture in that format");
    return;
  }
  n->mode = mode;
  uint8_t buffer[512];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[2];
  // One block is enough because the planes of a raw frame follow each other in a single piece. The
  // size is that of the frame just made, 614,400 bytes for YUY2 at 640 x 480, and the buffer count
  // is 4 by preference, from 2 to 8. The data types are bits in a mask, one for plain memory and
  // one for a file descriptor that can be mapped.
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
      SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
      SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
      SPA_PARAM_BUFFERS_size, SPA_POD_Int((int)n->frame.size()),
      SPA_PARAM_BUFFERS_stride, SPA_POD_Int(StandinFrameStride(mode)),
      SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta,
      SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  pw_stream_update_params(n->stream, params, 2);
}

void OnCoreError(void* data, uint32_t id, int, int res, const char* message) {
  auto* n = static_cast<Node*>(data);
  // Errors about other objects are passed over; one on the core itself, such as a lost connection,
  // ends the process.
  if (id != PW_ID_CORE) return;
  std::fprintf(stderr, "standin_pipewire_camera: PipeWire: %s\n",
               message ? message : spa_strerror(res));
  Quit(n, 1);
}

// Called by the loop as an ordinary event, not inside a signal handler, so it may use PipeWire's
// functions.
void OnSignal(void* data, int) { Quit(static_cast<Node*>(data), 0); }

int Usage() {
  std::fprintf(stderr,
               "usage: standin_pipewire_camera <letter of a PipeWire camera> [<times back>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || std::strlen(argv[1]) != 1) return Usage();
  const StandinCamera* camera = StandinCameraOf(argv[1][0]);
  // A camera of the plugin's is refused like an unknown letter.
  if (!camera || !camera->pipeWire) return Usage();
  gst_init(nullptr, nullptr);  // caps, and the frames' conversion
  pw_init(nullptr, nullptr);

  // Zeroed throughout, so the hooks start out unlinked, the frame is empty and the status is 0.
  Node n{};
  n.camera = camera;
  // Goes into the picture's label; text that is not a number counts as 0.
  n.returns = argc == 3 ? std::atoi(argv[2]) : 0;
  n.loop = pw_main_loop_new(nullptr);
  pw_loop* loop = pw_main_loop_get_loop(n.loop);
  pw_loop_add_signal(loop, SIGINT, OnSignal, &n);
  pw_loop_add_signal(loop, SIGTERM, OnSignal, &n);
  // Not armed yet: OnStateChanged sets it going.
  n.timer = pw_loop_add_timer(loop, OnTimer, &n);
  pw_context* context = pw_context_new(loop, nullptr, 0);
  pw_core* core = context ? pw_context_connect(context, nullptr, 0) : nullptr;
  if (!core) {
    std::fprintf(stderr, "standin_pipewire_camera: PipeWire is not running\n");
    return 1;
  }
  // Static, because the listener keeps a pointer to this table and does not copy it; the same
  // holds for the stream's events below.
  static const pw_core_events coreEvents = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.error = OnCoreError;
    return e;
  }();
  pw_core_add_listener(core, &n.coreListener, &coreEvents, &n);

  const std::string nodeName = std::string("mozeria-standin-camera-") + camera->letter;
  // The stream takes these properties over, so they are not freed here.
  pw_properties* props = pw_properties_new(
      PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Camera", PW_KEY_NODE_NAME,
      nodeName.c_str(), PW_KEY_NODE_DESCRIPTION, camera->name, nullptr);
  // Cameras P and Q have no path and carry none of these; R gets the object path
  // "v4l2:/dev/video0".
  if (camera->path[0]) {
    pw_properties_set(props, "api.v4l2.path", camera->path);
    pw_properties_setf(props, PW_KEY_OBJECT_PATH, "v4l2:%s", camera->path);
    pw_properties_set(props, PW_KEY_DEVICE_API, "v4l2");
  }
  n.stream = pw_stream_new(core, nodeName.c_str(), props);
  static const pw_stream_events streamEvents = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.state_changed = OnStateChanged;
    e.param_changed = OnParamChanged;
    e.process = OnProcess;
    return e;
  }();
  pw_stream_add_listener(n.stream, &n.streamListener, &streamEvents, &n);

  // The format pods lie in this memory, so it must be neither resized nor freed before the stream
  // is connected. The caps can go earlier, as the pods hold copies of their values.
  std::vector<uint8_t> space(8192);
  spa_pod_builder b = SPA_POD_BUILDER_INIT(space.data(), (uint32_t)space.size());
  std::vector<const spa_pod*> formats;
  GstCaps* caps = StandinCameraCaps(*camera);
  for (guint i = 0; i < gst_caps_get_size(caps); ++i)
    if (const spa_pod* f = EnumFormat(&b, gst_caps_get_structure(caps, i))) formats.push_back(f);
  gst_caps_unref(caps);
  // The driver flag lets the timer's trigger start the graph, and mapped buffers give OnProcess an
  // address to write to. Without the autoconnect flag the node waits to be linked by a consumer.
  pw_stream_connect(n.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                    (pw_stream_flags)(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS),
                    formats.data(), (uint32_t)formats.size());

  pw_main_loop_run(n.loop);
  // Taken down in the reverse order of making: the stream needs the core, the core its context,
  // and all of them the loop.
  pw_stream_destroy(n.stream);
  pw_core_disconnect(core);
  pw_context_destroy(context);
  pw_main_loop_destroy(n.loop);
  pw_deinit();
  return n.status;
}
