// The stand-in cameras: what each one offers (caps as a V4L2 source reports
// them) and how it behaves. Most are V4L2-like devices of the test plugin:
// the environment variable MOZERIA_STANDIN_CAMERAS picks which are plugged
// in, in order, by letter: "AB" offers cameras A and B. Without it there
// are none. The others are PipeWire nodes, each made by a process of its own
// (standin_pipewire_camera), which the variable does not plug in. Whichever
// way a frame comes, it is the same picture in the same bytes
// (standin_frame.h).
#pragma once

#include <gst/gst.h>

enum StandinBehaviour {
  kStandinStreams,  // delivers frames until stopped
  kStandinBusy,     // will not start: "Device is busy", as when another program has it
  kStandinBusyLate, // the same, but found only when the format is set, from the streaming
                    // thread after the state change went ahead (as V4L2 finds it)
  kStandinUnplugs,  // after a second: a read error, the device goes away and is back a second later
  kStandinEnds,     // after a second: end of stream
  kStandinFlaps,    // after kStandinFlapFrames frames: unplugged as above, back 30 ms
                    // later, and so on every time it comes back
  kStandinMoves,    // frame n shows the picture rolled left by kStandinStep * n pixels
                    // (raw BGRx only), so that every frame tells which it is
};

constexpr int kStandinFlapFrames = 12;

// How far a moving camera's picture rolls each frame: one mosaic block of
// its 320 x 240 mode, so that its mosaic rolls by one icon a frame and comes
// round again after kStandinRollFrames.
constexpr int kStandinStep = 8;
constexpr int kStandinRollFrames = 320 / kStandinStep;

struct StandinCamera {
  char letter;
  const char* name;  // "Stand-in Camera A"
  const char* path;  // "/dev/video0"; a node's: that of the device it stands for, or ""
  const char* caps;  // one structure per mode, as a V4L2 source lists them
  StandinBehaviour behaviour;
  bool pipeWire = false;  // a PipeWire node, not a device of the plugin's
  // Set: the camera shows GStreamer's test pattern of this name (videotestsrc,
  // live), a picture that moves ("ball") or changes everywhere ("snow") every
  // frame, for the benchmarks; null: the stand-in picture.
  const char* pattern = nullptr;
};

constexpr const char* kStandinCamerasVariable = "MOZERIA_STANDIN_CAMERAS";

// The camera of a letter, or null.
const StandinCamera* StandinCameraOf(char letter);

// The plugin's cameras the environment plugs in, in its order, each once; at
// most 16.
int StandinCamerasChosen(const StandinCamera* chosen[16]);

// The caps a camera offers (a new reference).
GstCaps* StandinCameraCaps(const StandinCamera& camera);

// Registered by plugin_init.
GType standin_src_get_type();
GType standin_provider_get_type();

// The camera was pulled out: every running provider loses its device now,
// and a second later (a flapping camera: 30 ms) the camera is back, counted
// in StandinReturns.
void StandinUnplug(const StandinCamera& camera);
// Whether the camera is plugged in now, and how often it came back.
bool StandinPresent(const StandinCamera& camera);
int StandinReturns(const StandinCamera& camera);
