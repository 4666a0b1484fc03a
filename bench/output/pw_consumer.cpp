// A PipeWire camera's consumer for the output benchmark: connects to the
// node named `target`, asks for `format` at 640 x 480, takes every frame it
// is given for `seconds`, and says how many came and, where the producer
// put the frame's camera time in the buffer's header on the monotonic clock
// (as Mozeria does), how late each one was when it arrived here. The same
// consumer reads Mozeria's shared camera and its peer, so that their costs
// can be compared.
//   pw_consumer <target> <YUY2|I420|NV12|BGRx> <seconds>
// Prints one line:
//   frames <n> rate <per second> latency <median ms> <p99 ms>   ("- -" without times)
// Status 1 when no frame came, 2 on a wrong command line.
#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Consumer {
  pw_main_loop* loop = nullptr;
  pw_stream* stream = nullptr;
  long frames = 0;
  int64_t firstNs = -1, lastNs = -1;
  std::vector<int64_t> latenciesNs;
};

int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

void OnProcess(void* data) {
  auto* c = static_cast<Consumer*>(data);
  pw_buffer* b = pw_stream_dequeue_buffer(c->stream);
  if (!b) return;
  const int64_t now = NowNs();
  if (b->buffer->n_datas > 0 && b->buffer->datas[0].chunk->size > 0) {
    if (c->firstNs < 0) c->firstNs = now;
    c->lastNs = now;
    ++c->frames;
    const auto* h = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(b->buffer, SPA_META_Header, sizeof(spa_meta_header)));
    // A time on our clock, from before now and not absurdly far: the camera
    // time of the frame.
    if (h && h->pts > 0 && h->pts <= now && now - h->pts < 10 * (int64_t)SPA_NSEC_PER_SEC)
      c->latenciesNs.push_back(now - h->pts);
  }
  pw_stream_queue_buffer(c->stream, b);
}

void OnParamChanged(void* data, uint32_t id, const spa_pod* param) {
  auto* c = static_cast<Consumer*>(data);
  if (id != SPA_PARAM_Format || !param) return;
  // Buffers in memory both sides can share, and the header with the
  // frame's time.
  uint8_t buffer[512];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[2];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers,
      SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 16),
      SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemFd) | (1 << SPA_DATA_MemPtr))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  pw_stream_update_params(c->stream, params, 2);
}

void OnTimeUp(void* data, uint64_t) { pw_main_loop_quit(static_cast<Consumer*>(data)->loop); }

uint32_t FormatOf(const char* name) {
  if (std::strcmp(name, "YUY2") == 0) return SPA_VIDEO_FORMAT_YUY2;
  if (std::strcmp(name, "I420") == 0) return SPA_VIDEO_FORMAT_I420;
  if (std::strcmp(name, "NV12") == 0) return SPA_VIDEO_FORMAT_NV12;
  if (std::strcmp(name, "BGRx") == 0) return SPA_VIDEO_FORMAT_BGRx;
  return SPA_VIDEO_FORMAT_UNKNOWN;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t format = argc == 4 ? FormatOf(argv[2]) : (uint32_t)SPA_VIDEO_FORMAT_UNKNOWN;
  const double seconds = argc == 4 ? std::atof(argv[3]) : 0;
  if (format == SPA_VIDEO_FORMAT_UNKNOWN || seconds <= 0) {
    std::fprintf(stderr, "usage: pw_consumer <target> <YUY2|I420|NV12|BGRx> <seconds>\n");
    return 2;
  }
  pw_init(&argc, &argv);
  Consumer c;
  c.loop = pw_main_loop_new(nullptr);
  // "-": no camera to open; a sink named "pw_consumer" that a producer
  // links itself to (GStreamer's pipewiresink does).
  const bool sink = std::strcmp(argv[1], "-") == 0;
  pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                           PW_KEY_MEDIA_ROLE, "Camera", nullptr);
  if (sink) {
    pw_properties_set(props, PW_KEY_MEDIA_CLASS, "Video/Sink");
    pw_properties_set(props, PW_KEY_NODE_NAME, "pw_consumer");
  } else {
    pw_properties_set(props, PW_KEY_TARGET_OBJECT, argv[1]);
  }
  static const pw_stream_events events = [] {
    pw_stream_events e{};
    e.version = PW_VERSION_STREAM_EVENTS;
    e.param_changed = OnParamChanged;
    e.process = OnProcess;
    return e;
  }();
  c.stream = pw_stream_new_simple(pw_main_loop_get_loop(c.loop), "pw_consumer", props, &events, &c);

  uint8_t buffer[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_rectangle size = SPA_RECTANGLE(kWidth, kHeight);
  const spa_fraction anyRate = SPA_FRACTION(0, 1), fastest = SPA_FRACTION(240, 1);
  const spa_pod* params[1] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
      SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(format),
      SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&fastest, &anyRate, &fastest)))};
  pw_stream_connect(c.stream, PW_DIRECTION_INPUT, PW_ID_ANY,
                    static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
                    params, 1);

  spa_source* timer = pw_loop_add_timer(pw_main_loop_get_loop(c.loop), OnTimeUp, &c);
  timespec after{(time_t)seconds, (long)((seconds - (time_t)seconds) * 1e9)};
  pw_loop_update_timer(pw_main_loop_get_loop(c.loop), timer, &after, nullptr, false);
  pw_main_loop_run(c.loop);

  const double span = c.frames > 1 ? (double)(c.lastNs - c.firstNs) / 1e9 : 0;
  std::printf("frames %ld rate %.2f latency ", c.frames, span > 0 ? (double)(c.frames - 1) / span : 0.0);
  if (c.latenciesNs.empty()) {
    std::printf("- -\n");
  } else {
    std::sort(c.latenciesNs.begin(), c.latenciesNs.end());
    const size_t n = c.latenciesNs.size();
    std::printf("%.2f %.2f\n", (double)c.latenciesNs[(n - 1) / 2] / 1e6,
                (double)c.latenciesNs[std::min(n - 1, (size_t)(n * 0.99))] / 1e6);
  }
  pw_stream_destroy(c.stream);
  pw_main_loop_destroy(c.loop);
  pw_deinit();
  return c.frames > 0 ? 0 : 1;
}
