// Starting a capture pipeline and watching its bus.
#include <chrono>
#include <cstdio>

#include "real/real_internal.h"

namespace {

constexpr auto kStartLimit = std::chrono::seconds(5);

// Handed to one pipeline's bus: which capture, and which of its pipelines.
struct BusWatch {
  CameraCapture* capture;
  unsigned generation;
};

// Runs on whichever thread posts (the streaming thread, or the one changing
// state); nothing is queued, so no main loop is needed to read the bus. An
// error or end of stream ends the capture; the rest is dropped.
GstBusSyncReply OnPipelineMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* watch = static_cast<BusWatch*>(data);
  std::string reason;
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    reason = error && error->message && *error->message ? error->message : "unknown error";
    g_clear_error(&error);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    reason = "end of stream";
  } else {
    return GST_BUS_DROP;
  }
  CameraCapture* c = watch->capture;
  {
    std::lock_guard<std::mutex> hold(c->lock);
    if (watch->generation != c->generation || c->ended) return GST_BUS_DROP;
    c->ended = true;
    c->reason = reason;
  }
  c->changed.notify_all();
  return GST_BUS_DROP;
}

std::string EndReason(CameraCapture* c, const char* otherwise) {
  std::lock_guard<std::mutex> hold(c->lock);
  return c->ended ? c->reason : otherwise;
}

bool Ended(CameraCapture* c) {
  std::lock_guard<std::mutex> hold(c->lock);
  return c->ended;
}

// One line whatever the reason holds.
std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

}  // namespace

bool CaptureOpen(CameraCapture* c, GstElement* source, std::string* reason) {
  GstElement* pipeline = CreateCapturePipeline(source, c->mode, c->target, reason);
  if (!pipeline) return false;

  GstElement* old;
  unsigned generation;
  {
    std::lock_guard<std::mutex> hold(c->lock);
    old = c->pipeline;
    c->pipeline = pipeline;
    generation = ++c->generation;
    c->ended = false;
    c->told = false;
    c->reason.clear();
  }
  if (old) {
    gst_element_set_state(old, GST_STATE_NULL);
    gst_object_unref(old);
  }
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline));
  gst_bus_set_sync_handler(bus, OnPipelineMessage, new BusWatch{c, generation},
                           [](gpointer data) { delete static_cast<BusWatch*>(data); });
  gst_object_unref(bus);

  if (gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
    *reason = EndReason(c, "GStreamer gave no reason");
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return false;
  }
  return true;
}

bool CapturePlay(CameraCapture* c, std::string* reason) {
  GstElement* pipeline;
  {
    std::lock_guard<std::mutex> hold(c->lock);
    pipeline = c->pipeline;
  }
  // A camera may fail at once (a failed state change) or a moment later, from
  // its streaming thread (an error on the bus while the state change waits
  // for the first frame).
  GstStateChangeReturn result = gst_element_set_state(pipeline, GST_STATE_PLAYING);
  auto limit = std::chrono::steady_clock::now() + kStartLimit;
  while (result == GST_STATE_CHANGE_ASYNC && !Ended(c) && std::chrono::steady_clock::now() < limit)
    result = gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_MSECOND);
  if (result != GST_STATE_CHANGE_FAILURE && !Ended(c)) return true;
  *reason = EndReason(c, "GStreamer gave no reason");
  gst_element_set_state(pipeline, GST_STATE_NULL);
  return false;
}

void ReportCameraNotStarted(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" could not be started: %s\n",
               OneLine(name).c_str(), OneLine(reason).c_str());
}

void ReportCameraStopped(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" stopped: %s\n", OneLine(name).c_str(),
               OneLine(reason).c_str());
}

void ReportCameraBack(const std::string& name) {
  std::fprintf(stderr, "Mozeria: the camera \"%s\" is back\n", OneLine(name).c_str());
}
