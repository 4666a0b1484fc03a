// One capture for the core: a pipeline from a camera's element (or the test
// pattern) into the source's pool, watched on its bus; started, and stopped
// with everything it holds let go. The bus is read by a sync handler, on
// whichever thread posts (a streaming thread, or the one changing state), so
// no main loop is needed.
//
// Not every end comes to the bus: a PipeWire source whose node goes away, or
// whose PipeWire stops, returns "flushing" from its streaming thread, and
// its base class pauses that thread without a message. So while the capture
// plays, a thread of its own looks at the camera element's streaming thread
// a few times a second: one that has paused by itself, having said nothing,
// is the capture's end.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "real/real_internal.h"

struct device::CaptureSource {
  GstElement* pipeline;
  GstPad* sourcePad;     // the camera element's, or null
  const char* silentEnd;  // the words for an end nobody posted
  // The core's hold until it closes the capture, and the bus handler's
  // until the bus is gone: a handler may still be running as it closes.
  std::atomic<int> holders{1};

  std::mutex lock;
  std::condition_variable wake;  // the watch: the capture closes
  bool playing = false;  // the start went through: an end is reported from now on
  bool ended = false;    // an error or the end of the stream came
  std::string reason;    // GStreamer's words for it
  bool closed = false;   // nothing is reported any more
  std::thread watch;     // while it plays: a streaming thread that stopped by itself
};

namespace {

constexpr auto kStartLimit = std::chrono::seconds(5);
constexpr auto kWatchPeriod = std::chrono::milliseconds(100);

void Drop(device::CaptureSource* c) {
  if (--c->holders == 0) {
    if (c->sourcePad) gst_object_unref(c->sourcePad);
    delete c;
  }
}

// Under the capture's lock: the end, reported once, and never after close.
void End(device::CaptureSource* c, const std::string& reason) {
  if (c->closed || c->ended) return;
  c->ended = true;
  c->reason = reason;
  if (c->playing) core::CaptureEnded(c, reason);
}

// The watch's thread, from the start until the capture closes or ends.
void WatchStreaming(device::CaptureSource* c) {
  std::unique_lock<std::mutex> hold(c->lock);
  while (!c->closed && !c->ended) {
    c->wake.wait_for(hold, kWatchPeriod);
    if (c->closed || c->ended) return;
    hold.unlock();
    bool paused = gst_pad_get_task_state(c->sourcePad) == GST_TASK_PAUSED;
    if (paused) {
      // The thread pauses first and then says why, if it does (the end of
      // the stream, an error), all under its stream lock: once that lock
      // is free, whatever it had to say is on the bus.
      GST_PAD_STREAM_LOCK(c->sourcePad);
      GST_PAD_STREAM_UNLOCK(c->sourcePad);
    }
    hold.lock();
    if (paused) End(c, c->silentEnd);
  }
}

// An error or end of stream ends the capture; the rest is dropped. The end
// is reported under the capture's lock, so that once CaptureClose has taken
// it no report can follow.
GstBusSyncReply OnPipelineMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* c = static_cast<device::CaptureSource*>(data);
  std::string reason;
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    reason = error && error->message && *error->message ? error->message : "unknown error";
    g_clear_error(&error);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    reason = "end of stream";
  }
  gst_message_unref(message);  // a dropped message is ours to let go
  if (reason.empty()) return GST_BUS_DROP;
  std::lock_guard<std::mutex> hold(c->lock);
  End(c, reason);
  return GST_BUS_DROP;
}

bool Ended(device::CaptureSource* c) {
  std::lock_guard<std::mutex> hold(c->lock);
  return c->ended;
}

// Stops the pipeline, then reads why it failed. A child's error wakes a
// state change before the bin hands the error on to the bus; once stopped,
// every streaming thread has finished, and its error has been read.
std::string StopForReason(device::CaptureSource* c) {
  gst_element_set_state(c->pipeline, GST_STATE_NULL);
  std::lock_guard<std::mutex> hold(c->lock);
  return c->ended ? c->reason : "GStreamer gave no reason";
}

}  // namespace

device::CaptureSource* device::CaptureOpen(CameraDevice* camera, const CameraMode& mode,
                                           FrameTarget* target, CaptureFormat* format,
                                           std::string* reason) {
  if (!gst_init_check(nullptr, nullptr, nullptr)) {
    *reason = "GStreamer could not be started";
    return nullptr;
  }
  GstElement* source = camera
                           ? gst_device_create_element(reinterpret_cast<GstDevice*>(camera), nullptr)
                           : CreateTestPatternSource();
  GstPad* sourcePad = source ? gst_element_get_static_pad(source, "src") : nullptr;
  GstElementFactory* factory = source ? gst_element_get_factory(source) : nullptr;
  const char* kind = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
  const bool pipeWire = std::strcmp(kind, "pipewiresrc") == 0;
  GstElement* pipeline = CreateCapturePipeline(source, mode, target, reason);
  if (!pipeline) {
    if (sourcePad) gst_object_unref(sourcePad);
    return nullptr;
  }

  auto* c = new CaptureSource;
  c->pipeline = pipeline;
  c->sourcePad = sourcePad;
  c->silentEnd = pipeWire ? "the PipeWire stream was disconnected" : "the stream stopped";
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  ++c->holders;
  gst_bus_set_sync_handler(bus, OnPipelineMessage, c,
                           [](gpointer data) { Drop(static_cast<CaptureSource*>(data)); });
  gst_object_unref(bus);

  // READY opens the camera.
  if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    *reason = StopForReason(c);
    CaptureClose(c);
    return nullptr;
  }
  *format = CaptureFormat{mode.width, mode.height, (double)mode.fpsNumerator / mode.fpsDenominator};
  return c;
}

bool device::CapturePlay(CaptureSource* c, std::string* reason) {
  // A camera may fail at once (a failed state change) or a moment later, from
  // its streaming thread (an error on the bus while the state change waits
  // for the first frame).
  GstStateChangeReturn result = gst_element_set_state(c->pipeline, GST_STATE_PLAYING);
  auto limit = std::chrono::steady_clock::now() + kStartLimit;
  while (result == GST_STATE_CHANGE_ASYNC && !Ended(c) && std::chrono::steady_clock::now() < limit)
    result = gst_element_get_state(c->pipeline, nullptr, nullptr, 20 * GST_MSECOND);
  {
    std::lock_guard<std::mutex> hold(c->lock);
    if (result != GST_STATE_CHANGE_FAILURE && !c->ended) {
      c->playing = true;
      if (c->sourcePad) c->watch = std::thread(WatchStreaming, c);
      return true;
    }
  }
  *reason = StopForReason(c);
  return false;
}

void device::CaptureClose(CaptureSource* c) {
  {
    std::lock_guard<std::mutex> hold(c->lock);
    c->closed = true;
    c->wake.notify_all();
  }
  if (c->watch.joinable()) c->watch.join();
  // Joins the streaming threads and closes the camera; the last reference
  // takes the bus, the elements and the camera's element along.
  gst_element_set_state(c->pipeline, GST_STATE_NULL);
  gst_object_unref(c->pipeline);
  Drop(c);
}

HRESULT device::CaptureFailure() { return E_FAIL; }
