// Shared by the tests of the real camera library: the machine's cameras and
// their modes as the device reads them, a frame captured from one, whether
// this machine has a camera (then the library would show its format dialog
// instead of the test pattern these tests expect), and the test pattern's
// known colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "real/real_internal.h"

// Every mode of every video source on the machine, as the device reads them
// (unfiltered), through a device monitor of the test's own. `devices`
// receives one reference per camera with a mode, indexed by
// CameraMode::camera.
inline std::vector<CameraMode> ListCameraModes(std::vector<GstDevice*>* devices) {
  std::vector<CameraMode> modes;
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GList* found = gst_device_monitor_get_devices(monitor);
  for (GList* l = found; l; l = l->next) {
    std::vector<CameraMode> offered = CameraModesOf(GST_DEVICE(l->data));
    if (offered.empty()) continue;
    for (CameraMode& m : offered) m.camera = (int)devices->size();
    modes.insert(modes.end(), offered.begin(), offered.end());
    devices->push_back(GST_DEVICE(gst_object_ref(l->data)));
  }
  g_list_free_full(found, gst_object_unref);
  gst_object_unref(monitor);
  return modes;
}

// The name the device monitor shows for a camera.
inline std::string CameraName(GstDevice* device) {
  gchar* name = gst_device_get_display_name(device);
  std::string text = name ? name : "";
  g_free(name);
  return text;
}

// The first frame a capture of `mode` from `camera` delivers, top-down,
// through the device's own capture; empty with `failure` set when it will
// not start.
inline std::vector<uint32_t> CaptureOne(GstDevice* camera, const CameraMode& mode,
                                        std::string* failure) {
  FrameTarget target;
  FramePool* pool = FramePoolCreate(mode.width, mode.height, 1, 2);
  target.pool = pool;
  device::CaptureFormat format;
  device::CaptureSource* capture = device::CaptureOpen(
      reinterpret_cast<device::CameraDevice*>(camera), mode, &target, &format, failure);
  std::vector<uint32_t> frame;
  if (capture && device::CapturePlay(capture, failure)) {
    uint64_t seen = 0;
    FramePoolHandle handle;
    const uint32_t* words;
    if (FramePoolWait(pool, &seen, 5000) && FramePoolCheckout(pool, &handle, &words, nullptr)) {
      for (int row = mode.height - 1; row >= 0; --row)
        frame.insert(frame.end(), words + (size_t)row * mode.width,
                     words + (size_t)(row + 1) * mode.width);
      FramePoolCheckin(pool, handle);
    }
  }
  if (capture) device::CaptureClose(capture);
  return frame;
}

inline bool MachineHasCamera() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  std::vector<GstDevice*> devices;
  ListCameraModes(&devices);
  for (GstDevice* d : devices) gst_object_unref(d);
  return !devices.empty();
}

// Which of red, green and blue are on (above half), as bits 4, 2, 1.
inline int Primaries(uint32_t pixel) {
  return ((pixel >> 16 & 0xFF) > 0x80) << 2 | ((pixel >> 8 & 0xFF) > 0x80) << 1 |
         ((pixel & 0xFF) > 0x80);
}
enum { kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kYellow = 6, kWhite = 7 };

// SMPTE colour bars, 320 x 240, by picture row (top first) and column: seven
// bars in the top two thirds, their reversed counterparts in a thin strip
// below, and in the bottom quarter a white field and black.
struct BarProbe {
  int row, column, primaries;
};
inline std::vector<BarProbe> SmpteProbes() {
  std::vector<BarProbe> probes;
  const int top[] = {kWhite, kYellow, kCyan, kGreen, kMagenta, kRed, kBlue};
  const int strip[] = {kBlue, kBlack, kMagenta, kBlack, kCyan, kBlack, kWhite};
  for (int i = 0; i < 7; ++i) {
    int centre = (2 * i + 1) * 320 / 14;
    probes.push_back({20, centre, top[i]});
    probes.push_back({150, centre, top[i]});
    probes.push_back({170, centre, strip[i]});
  }
  probes.push_back({220, 80, kWhite});
  probes.push_back({220, 180, kBlack});
  return probes;
}
