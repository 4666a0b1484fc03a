// The machine's cameras for the core: one GstDeviceMonitor ("Video/Source")
// lists them and watches them come and go for as long as the core asks; each
// camera is reported with its name, device path and the modes it offers in
// a format the capture pipeline can deliver. The monitor's bus is read by a
// sync handler, on whichever thread a provider posts, so no main loop is
// needed. The monitor is made once and never destroyed: a provider's thread
// may still post as the process ends.
//
// Nor is it ever stopped, once started: when the core lets the list go,
// the reports stop, and the providers go on. GStreamer's PipeWire provider
// (0.3.65, Debian 12's) tears its PipeWire objects down on stop without
// holding the lock of the thread that dispatches PipeWire's news, and news
// that comes meanwhile (a node going, such as the stream of a capture that
// just failed) frees what the other still uses: the heap is corrupted.
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "real/real_internal.h"

namespace {

// Sizes tried when a camera offers a range instead of fixed sizes.
constexpr int kRangeSizes[][2] = {{320, 240}, {640, 480}, {800, 600}, {1280, 720}, {1920, 1080}};

std::vector<int> IntValues(const GValue* v) {
  std::vector<int> out;
  if (!v) return out;
  if (G_VALUE_HOLDS_INT(v)) {
    out.push_back(g_value_get_int(v));
  } else if (GST_VALUE_HOLDS_LIST(v)) {
    for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
      const GValue* item = gst_value_list_get_value(v, i);
      if (G_VALUE_HOLDS_INT(item)) out.push_back(g_value_get_int(item));
    }
  }
  return out;
}

bool IntRange(const GValue* v, int* lo, int* hi, int* step) {
  if (!v || !GST_VALUE_HOLDS_INT_RANGE(v)) return false;
  *lo = gst_value_get_int_range_min(v);
  *hi = gst_value_get_int_range_max(v);
  *step = gst_value_get_int_range_step(v);
  if (*step <= 0) *step = 1;
  return true;
}

bool InRange(int x, int lo, int hi, int step) { return x >= lo && x <= hi && (x - lo) % step == 0; }

std::vector<std::pair<int, int>> Sizes(const GstStructure* s) {
  std::vector<std::pair<int, int>> out;
  const GValue* w = gst_structure_get_value(s, "width");
  const GValue* h = gst_structure_get_value(s, "height");
  int wlo, whi, wstep, hlo, hhi, hstep;
  if (IntRange(w, &wlo, &whi, &wstep) && IntRange(h, &hlo, &hhi, &hstep)) {
    for (const auto& size : kRangeSizes)
      if (InRange(size[0], wlo, whi, wstep) && InRange(size[1], hlo, hhi, hstep))
        out.emplace_back(size[0], size[1]);
    return out;
  }
  for (int wv : IntValues(w))
    for (int hv : IntValues(h)) out.emplace_back(wv, hv);
  return out;
}

std::vector<std::pair<int, int>> Rates(const GstStructure* s) {
  std::vector<std::pair<int, int>> out;
  const GValue* v = gst_structure_get_value(s, "framerate");
  if (!v) return out;
  if (GST_VALUE_HOLDS_FRACTION(v)) {
    out.emplace_back(gst_value_get_fraction_numerator(v), gst_value_get_fraction_denominator(v));
  } else if (GST_VALUE_HOLDS_LIST(v)) {
    for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
      const GValue* item = gst_value_list_get_value(v, i);
      if (GST_VALUE_HOLDS_FRACTION(item))
        out.emplace_back(gst_value_get_fraction_numerator(item),
                         gst_value_get_fraction_denominator(item));
    }
  } else if (GST_VALUE_HOLDS_FRACTION_RANGE(v)) {
    const GValue* top = gst_value_get_fraction_range_max(v);
    out.emplace_back(gst_value_get_fraction_numerator(top), gst_value_get_fraction_denominator(top));
  }
  return out;
}

std::vector<std::string> Formats(const GstStructure* s) {
  std::vector<std::string> out;
  if (gst_structure_has_name(s, "image/jpeg")) {
    out.emplace_back("MJPG");
  } else if (gst_structure_has_name(s, "video/x-raw")) {
    const GValue* v = gst_structure_get_value(s, "format");
    if (v && G_VALUE_HOLDS_STRING(v)) {
      out.emplace_back(g_value_get_string(v));
    } else if (v && GST_VALUE_HOLDS_LIST(v)) {
      for (guint i = 0; i < gst_value_list_get_size(v); ++i) {
        const GValue* item = gst_value_list_get_value(v, i);
        if (G_VALUE_HOLDS_STRING(item)) out.emplace_back(g_value_get_string(item));
      }
    }
  }
  return out;  // other encodings (H.264, Bayer, ...) are not offered
}

GstDeviceMonitor* monitor = nullptr;

// Whether the core is told of cameras: from CameraWatchStart to
// CameraWatchStop, which waits for a report under way.
std::mutex reportLock;
bool reporting = false;

std::string DisplayName(GstDevice* device) {
  gchar* name = gst_device_get_display_name(device);
  std::string text = name ? name : "Camera";
  g_free(name);
  return text;
}

device::CameraDevice* Handle(GstDevice* device) {
  return reinterpret_cast<device::CameraDevice*>(device);
}

// Hands the core the reference the caller holds.
void Report(GstDevice* device) {
  core::CameraListed(Handle(device), core::CameraListing{DisplayName(device),
                                                         CameraDevicePath(device),
                                                         IsPipeWireNode(device),
                                                         CameraModesOf(device)});
}

GstBusSyncReply OnDeviceMessage(GstBus*, GstMessage* message, gpointer) {
  GstDevice* device = nullptr;
  std::lock_guard<std::mutex> hold(reportLock);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_ADDED) {
    gst_message_parse_device_added(message, &device);
    if (device && reporting)
      Report(device);
    else if (device)
      gst_object_unref(device);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_REMOVED) {
    gst_message_parse_device_removed(message, &device);
    if (device) {
      if (reporting) core::CameraRemoved(Handle(device));
      gst_object_unref(device);
    }
  }
  gst_message_unref(message);  // a dropped message is ours to let go
  return GST_BUS_DROP;
}

}  // namespace

std::vector<CameraMode> CameraModesOf(GstDevice* device) {
  std::vector<CameraMode> modes;
  GstCaps* caps = gst_device_get_caps(device);
  if (!caps) return modes;
  const std::string name = DisplayName(device);
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    GstCapsFeatures* features = gst_caps_get_features(caps, i);
    if (features && !gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY))
      continue;
    const GstStructure* s = gst_caps_get_structure(caps, i);
    for (const std::string& format : Formats(s))
      for (const auto& size : Sizes(s))
        for (const auto& rate : Rates(s))
          modes.push_back(
              CameraMode{-1, name, format, size.first, size.second, rate.first, rate.second});
  }
  gst_caps_unref(caps);
  return modes;
}

bool IsPipeWireNode(GstDevice* device) {
  return std::strcmp(G_OBJECT_TYPE_NAME(device), "GstPipeWireDevice") == 0;
}

std::string CameraDevicePath(GstDevice* device) {
  std::string path;
  GstStructure* properties = gst_device_get_properties(device);
  if (!properties) return path;
  const bool node = IsPipeWireNode(device);
  const char* const keys[] = {node ? "api.v4l2.path" : "device.path",
                              node ? "object.path" : nullptr};
  for (const char* key : keys) {
    const gchar* value = key ? gst_structure_get_string(properties, key) : nullptr;
    if (!value || !*value) continue;
    path = g_str_has_prefix(value, "v4l2:") ? value + 5 : value;
    break;
  }
  gst_structure_free(properties);
  return path;
}

bool device::CameraWatchStart() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  {
    std::lock_guard<std::mutex> hold(reportLock);
    reporting = true;
  }
  if (!monitor) {
    monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GstBus* bus = gst_device_monitor_get_bus(monitor);
    gst_bus_set_sync_handler(bus, OnDeviceMessage, nullptr, nullptr);
    gst_object_unref(bus);
    // Providers that can watch announce their cameras as they start.
    gst_device_monitor_start(monitor);
  }
  // The cameras there now (those of providers that cannot watch are only
  // probed, here). The core takes a camera announced and listed again as
  // the one listing.
  GList* found = gst_device_monitor_get_devices(monitor);
  for (GList* l = found; l; l = l->next) Report(GST_DEVICE(gst_object_ref(l->data)));
  g_list_free_full(found, gst_object_unref);
  return true;
}

void device::CameraWatchStop() {
  std::lock_guard<std::mutex> hold(reportLock);
  reporting = false;
}

void device::CameraRelease(CameraDevice* camera) {
  gst_object_unref(reinterpret_cast<GstDevice*>(camera));
}

