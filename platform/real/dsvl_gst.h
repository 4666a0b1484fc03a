// The camera library's GStreamer side: the machine's cameras and their modes,
// and the capture pipeline that feeds a frame pool.
#pragma once

#include <atomic>
#include <vector>

#include <gst/gst.h>

#include "dsvl_frame_pool.h"
#include "dsvl_modes.h"

// Every mode of every video source on the machine (GstDeviceMonitor,
// "Video/Source"), as offered, unfiltered. `devices` receives one reference
// per camera, indexed by CameraMode::camera.
std::vector<CameraMode> ListCameraModes(std::vector<GstDevice*>* devices);

// Where the pipeline's sink delivers: the pool, once there is one.
struct FrameTarget {
  std::atomic<FramePool*> pool{nullptr};
};

// A pipeline that captures `mode` from `device` (null: the test pattern,
// SMPTE colour bars, live) and delivers each frame, converted to BGRx words
// of exactly mode.width x mode.height, to target's pool. Bus messages are
// dropped: a camera that fails or goes away just stops delivering. Null if an
// element is missing.
GstElement* CreateCapturePipeline(GstDevice* device, const CameraMode& mode, FrameTarget* target);
