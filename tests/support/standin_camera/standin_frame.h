// A stand-in camera's picture (standin_picture.h) in the bytes of one mode,
// as the camera sends every frame of it: a raw format laid out as GStreamer
// lays it out by default (its strides, its planes one after the other), so
// that a consumer that knows only the caps reads it right; MJPEG as a JPEG
// of quality 90, as a webcam's MJPEG mode sends it. The same mode always
// gives the same bytes, whoever sends them (the plugin's source element, or
// the PipeWire stand-in's node).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StandinMode {
  std::string format;  // "MJPG", or a raw format's GStreamer name ("YUY2", "NV12", ...)
  int width, height;
  int fpsNumerator, fpsDenominator;
};

// The picture of camera `letter` in `mode`, `returns` times back. False for a
// format it cannot make (H.264, say) or a size or rate that is not positive.
bool StandinFrame(char letter, const StandinMode& mode, int returns, std::vector<uint8_t>* bytes);

// The bytes from one row to the next in the first plane of a raw mode (0 for
// MJPEG).
int StandinFrameStride(const StandinMode& mode);
