// After a capture ends: telling the user, letting the camera go, and
// resuming when the machine lists the camera again. The device monitor runs
// for as long as the process does; its bus is read by a sync handler, so no
// main loop is needed.
#include <thread>

#include "real/real_internal.h"

namespace {

// Runs on the device provider's thread. Keeps the camera when it is listed
// again after its capture ended; drops every message.
GstBusSyncReply OnDeviceMessage(GstBus*, GstMessage* message, gpointer data) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_DEVICE_ADDED) return GST_BUS_DROP;
  auto* c = static_cast<CameraCapture*>(data);
  GstDevice* device = nullptr;
  gst_message_parse_device_added(message, &device);
  if (device && IsSameCamera(device, c->name, c->path)) {
    std::lock_guard<std::mutex> hold(c->lock);
    if (c->ended) {
      if (c->returned) gst_object_unref(c->returned);
      c->returned = device;
      device = nullptr;
    }
  }
  if (device) gst_object_unref(device);
  c->changed.notify_all();
  return GST_BUS_DROP;
}

// Watches the machine's cameras from now on. Without any provider that can
// watch, the camera is simply never seen coming back.
void WatchDevices(CameraCapture* c) {
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GstBus* bus = gst_device_monitor_get_bus(monitor);
  gst_bus_set_sync_handler(bus, OnDeviceMessage, c, nullptr);
  gst_object_unref(bus);
  gst_device_monitor_start(monitor);  // the devices already there are announced, and ignored
}

void Resume(CameraCapture* c, GstDevice* device) {
  GstElement* source = gst_device_create_element(device, nullptr);
  gst_object_unref(device);
  std::string reason;
  if (CaptureOpen(c, source, &reason) && CapturePlay(c, &reason)) {
    ReportCameraBack(c->name);
    return;
  }
  ReportCameraNotStarted(c->name, reason);
  // Ended and told: the next time the camera is listed, it is tried again.
  std::lock_guard<std::mutex> hold(c->lock);
  c->ended = true;
  c->told = true;
}

void WatchCapture(CameraCapture* c) {
  std::unique_lock<std::mutex> hold(c->lock);
  for (;;) {
    c->changed.wait(hold, [c] { return c->ended && (!c->told || c->returned); });
    if (!c->told) {
      c->told = true;
      std::string reason = c->reason;
      GstElement* pipeline = c->pipeline;
      hold.unlock();
      ReportCameraStopped(c->name, reason);
      gst_element_set_state(pipeline, GST_STATE_NULL);  // closes the camera
      hold.lock();
      continue;
    }
    GstDevice* device = c->returned;
    c->returned = nullptr;
    hold.unlock();
    Resume(c, device);
    hold.lock();
  }
}

}  // namespace

void CaptureWatch(CameraCapture* c, bool watchForReturn) {
  if (watchForReturn) WatchDevices(c);
  std::thread(WatchCapture, c).detach();
}
