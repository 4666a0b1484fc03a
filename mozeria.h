// Shared by every module: the pixel word, the quit flag and the fixed geometry.
#pragma once

#include <cstdint>

// One picture element, 0xAARRGGBB: blue in bits 0-7, green 8-15, red 16-23,
// a fourth byte in 24-31 that nothing interprets and every copy carries along.
// In memory (little-endian) the bytes are B, G, R, fourth.
typedef uint32_t Pixel32;

// Set to 1 by the display's window procedure when the window is asked to
// close, and by the program when the process is asked to end from outside;
// cleared by the main loop before its first pass and read before each.
extern int quitFlag;

// Fixed geometry. The engine, the grab and the display work with these values
// and never consult the slots' recorded sizes.
constexpr int kScreenWidth = 640;   // screen image, slot 0
constexpr int kScreenHeight = 480;
constexpr int kCameraWidth = 320;   // camera image, slot 1
constexpr int kCameraHeight = 240;
constexpr int kBlockSize = 8;       // camera pixels per block side
constexpr int kBlocksAcross = kCameraWidth / kBlockSize;  // 40
constexpr int kBlocksDown = kCameraHeight / kBlockSize;   // 30
constexpr int kIconSize = 16;       // screen pixels per icon side
constexpr int kIconCount = 320;
constexpr int kIconsPerRow = 64;
constexpr int kIconRows = kIconCount / kIconsPerRow;      // 5
constexpr int kSheetStride = kIconsPerRow * kIconSize;    // 1024 pixels
constexpr int kSheetMinHeight = kIconRows * kIconSize;    // 80 rows

// Image slots with fixed roles.
constexpr int kScreenSlot = 0;
constexpr int kCameraSlot = 1;
constexpr int kSheetSlot = 2;
