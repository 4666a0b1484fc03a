// What stands between a finished picture and the X server, for the real
// "ddraw.dll": every present to a window (the windowed Blt onto the primary
// surface, the fullscreen Flip) is paced to the window's refresh, and a
// picture that the window already shows is not sent again. The counters are
// what the tests and the opt-in statistics read.
//
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/win32.h"

namespace real {

// ---- Pacing (present_pacing_x11.cpp) ---------------------------------------
// Waits for the window's next refresh; called at the end of every present,
// whether it drew or not, so that a window gets at most one present per
// refresh however fast its caller loops, and the caller's next picture is
// made just after a refresh, from the newest camera frame. The refresh is
// the X Present extension's for the window where the server has it,
// otherwise a clock at the display mode's rate (60 Hz when unknown).
void PresentPace(HWND window);

enum PresentRefresh { kRefreshPresentExtension, kRefreshClock };
// What paces the window now, and the refresh rate it is taken to have.
PresentRefresh PresentRefreshSource(HWND window);
double PresentRefreshRate(HWND window);
// For tests: pace every window by the clock alone.
void PresentPaceByClockOnly(bool clockOnly);

// ---- What the window shows (present_shown.cpp) -----------------------------
// True when the window's surface `screen` already shows `picture`'s
// `source` rectangle stretched onto `dest` (window coordinates), and nothing
// has exposed, moved, resized or recreated the window since: the present may
// be skipped. Otherwise the picture is taken as the one about to be shown,
// `drawSource` and `drawDest` get what to draw (all of it, or the band of
// rows that changed), and PresentSent must follow once it has reached the X
// server. The rectangles come by value, so the caller's may be the outputs.
bool PresentAlreadyShown(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                         SDL_Rect source, SDL_Rect dest, SDL_Rect* drawSource,
                         SDL_Rect* drawDest);
void PresentSent(HWND window);

// ---- Waiting for the camera (present_camera.cpp) -------------------------
// After a present has waited for its refresh: while a camera is delivering
// and no frame has come since the one this thread last took, the next
// picture would be the same, so this waits until one comes, until there is
// input on `xConnection` (a file descriptor, -1 for none), or at most
// `longestNs`. Returns at once when no camera has ever delivered.
void PresentAwaitCameraFrame(int xConnection, int64_t longestNs);
// The frame this thread last took (false before the first).
bool PresentFrameTaken(uint64_t* number, int64_t* arrivedNs);

// ---- Counters and statistics (present_stats.cpp) ----------------------------
struct PresentCounts {
  uint64_t presents;  // present calls, paced, whether they drew or not
  uint64_t sent;      // pictures sent to the X server (one update request each)
  uint64_t distinct;  // of those, pictures that differed from the one sent before
};
PresentCounts PresentCountsNow();
// Called by the pacing and by the record of what the window shows.
void PresentStatsPaced();
void PresentStatsSent(bool distinct);

}  // namespace real
