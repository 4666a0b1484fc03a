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

}  // namespace

std::vector<CameraMode> ListCameraModes(std::vector<GstDevice*>* devices) {
  std::vector<CameraMode> modes;
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GList* found = gst_device_monitor_get_devices(monitor);
  for (GList* l = found; l; l = l->next) {
    GstDevice* device = GST_DEVICE(l->data);
    GstCaps* caps = gst_device_get_caps(device);
    if (!caps) continue;
    int camera = (int)devices->size();
    gchar* name = gst_device_get_display_name(device);
    std::string cameraName = name ? name : "Camera";
    g_free(name);
    size_t before = modes.size();
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
      GstCapsFeatures* features = gst_caps_get_features(caps, i);
      if (features && !gst_caps_features_is_equal(features, GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY))
        continue;
      const GstStructure* s = gst_caps_get_structure(caps, i);
      for (const std::string& format : Formats(s))
        for (const auto& size : Sizes(s))
          for (const auto& rate : Rates(s))
            modes.push_back(
                CameraMode{camera, cameraName, format, size.first, size.second, rate.first, rate.second});
    }
    gst_caps_unref(caps);
    if (modes.size() > before) devices->push_back(GST_DEVICE(gst_object_ref(device)));
  }
  g_list_free_full(found, gst_object_unref);
  gst_object_unref(monitor);
  return modes;
}

std::string CameraDevicePath(GstDevice* device) {
  std::string path;
  GstStructure* properties = gst_device_get_properties(device);
  if (!properties) return path;
  const gchar* value = gst_structure_get_string(properties, "device.path");
  if (value) path = value;
  gst_structure_free(properties);
  return path;
}

bool IsSameCamera(GstDevice* device, const std::string& name, const std::string& path) {
  if (!path.empty() && CameraDevicePath(device) == path) return true;
  gchar* display = gst_device_get_display_name(device);
  bool same = display && name == display;
  g_free(display);
  return same;
}
