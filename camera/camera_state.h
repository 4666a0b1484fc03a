// The camera module's own state, shared by its files: the source, the frame
// size it reported, and the grab's checkout. Written by CameraStart before the
// holder threads start; read afterwards.
#pragma once

#include <cstdint>

#include "platform/dsvl.h"

// Asks for the format dialog and 32-bit RGB frames.
constexpr char kCameraConfigDocument[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"true\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

struct CameraState {
  DSVL_VideoSource* source;  // created once, never stopped or destroyed
  int32_t frameWidth;        // pixels per delivered frame row
  int32_t frameHeight;       // rows per delivered frame
  double framesPerSecond;    // reported; the rate a shared camera or a recording keeps
  MemoryBufferHandle grabHandle;  // the main thread's checkout
  BYTE* grabPixels;
  const char* failure;  // why the start failed, for the user; null when the library said so
};
extern CameraState cameraState;

// Holds each new sample buffer for `holdMilliseconds` (the thread's argument),
// forever.
DWORD WINAPI CameraHolderThread(LPVOID holdMilliseconds);
