// The camera device's GStreamer side: the machine's cameras and their modes,
// and the capture pipeline that feeds the source's pool.
#pragma once

#include <string>
#include <vector>

#include <gst/gst.h>

#include "core/core_camera.h"
#include "dsvl_modes.h"

// Every mode of every video source on the machine (GstDeviceMonitor,
// "Video/Source"), as offered, unfiltered. `devices` receives one reference
// per camera, indexed by CameraMode::camera.
std::vector<CameraMode> ListCameraModes(std::vector<GstDevice*>* devices);

// The camera's device path ("device.path", e.g. /dev/video0); empty if none.
std::string CameraDevicePath(GstDevice* device);

// Whether `device` is the camera called `name` at `path`: the same path (when
// there is one), or the same name, since a camera plugged in again may get
// another path.
bool IsSameCamera(GstDevice* device, const std::string& name, const std::string& path);

// The test pattern's source: SMPTE colour bars, live.
GstElement* CreateTestPatternSource();

// A pipeline that captures `mode` from `source` (a camera's element, or the
// test pattern's) and delivers each frame, converted to BGRx words of exactly
// mode.width x mode.height, to target's pool. The source is asked for the
// mode's format ("MJPG": JPEG, decoded here; empty: BGRx), size and rate.
// Nobody reads its bus yet: the caller watches it. Null, with the source
// released and `failure` (may be null) saying why, if an element is missing
// or will not link.
GstElement* CreateCapturePipeline(GstElement* source, const CameraMode& mode, FrameTarget* target,
                                  std::string* failure = nullptr);
