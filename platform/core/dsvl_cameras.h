// The machine's cameras as the device lists them (core::CameraListed,
// CameraRemoved), the choice of camera and mode when a source is built, the
// rule for "the same camera", and the lines the user reads about a camera.
// The core's own: devices only report what they find.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "device.h"
#include "dsvl_modes.h"

// One camera as listed. Its handle goes back to the device
// (device::CameraRelease) when the last holder lets it go: the list, until
// the camera is pulled out or the list stops, and whoever is opening it.
struct ListedCamera {
  ListedCamera(device::CameraDevice* handle, const core::CameraListing& listing);
  ListedCamera(const ListedCamera&) = delete;
  ListedCamera& operator=(const ListedCamera&) = delete;
  ~ListedCamera();

  device::CameraDevice* const handle;
  const std::string name;
  const std::string path;
  const bool pipeWire;                  // a PipeWire node
  const std::vector<CameraMode> modes;  // as offered, unfiltered
};
using CameraRef = std::shared_ptr<const ListedCamera>;

// The list runs (the device watches the machine's cameras) while anyone
// holds it: each build until it knows its camera, and each capture of a
// camera watched for its return. False when the device has no camera system
// (the hold is not taken). The thread that sets sources up only.
bool CameraListHold();
void CameraListLetGo();

// The cameras listed now, in the order they were listed.
std::vector<CameraRef> CamerasListed();

// Whether `camera` is the camera called `name` at `path`: the same device
// path (when there is one), or else the same name, since a camera plugged
// in again may get another path.
bool IsSameCamera(const ListedCamera& camera, const std::string& name, const std::string& path);

// The cameras a choice offers, in the order listed, each under the name the
// user reads: every listing that offers a mode, each camera once. A device
// that a PipeWire node stands for (the node has the device's path) is
// offered through the node alone, as desktops that run PipeWire want their
// cameras opened, and under the node's name without the " (V4L2)" that
// PipeWire adds for such nodes, since it names the way, not the camera.
struct OfferedCamera {
  CameraRef camera;
  std::string name;
};
std::vector<OfferedCamera> CamerasOffered(const std::vector<CameraRef>& listed);

// What a build captures: a camera's mode, or the test pattern (camera null);
// or nothing, when the user cancelled the dialog.
struct CameraChoice {
  bool cancelled;
  CameraMode mode;
  CameraRef camera;
};

// Chooses from the cameras listed: their modes of 320 x 240 and more in the
// dialog's order (dsvl_modes.h), the smallest preselected. With the dialog
// the user picks one or the test pattern (the last line); without it the
// preselected mode is taken. Without a usable mode there is no dialog: the
// test pattern, and a line on standard error that says why.
CameraChoice ChooseCamera(bool showDialog);

// The lines the user reads, each naming the camera; one line each, whatever
// the name and reason hold.
void SayCameraNotStarted(const std::string& name, const std::string& reason);
void SayCameraStopped(const std::string& name, const std::string& reason);
void SayCameraBack(const std::string& name);
