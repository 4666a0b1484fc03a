// The present policy: what a device that sends finished pictures to a
// display server does at each present onto a window, decided here over plain
// data, so that the rules are written once and are tested without a server.
// The device measures and carries out; it keeps its own records in the
// structs below and asks these functions at each present (the real device:
// real/display/present_shown.cpp and present_pacing_x11.cpp). The rules:
//
// - What to send (PresentChoose, PresentChooseAreas). A picture the window
//   already shows, drawn the same way, with nothing since that may have
//   spoilt what the server shows (PresentSpoilt), is not drawn or sent at
//   all. When only the picture changed, only its changed part is drawn and
//   sent: the band of changed rows a device found by comparing, as long as
//   the stretch maps each source row onto whole destination rows (1 x, 2 x,
//   4 x); or, at any stretch, the changed rectangles the picture's writer
//   named, drawn by the one stretch rule (core/stretch_nearest.h) that
//   gives every part exactly as in the whole. Anything else draws and sends
//   the whole picture.
// - How long to wait (PacePlan). One present per refresh of the window: the
//   server's refresh notification where it gives one, else a clock at the
//   display mode's rate. While a camera delivers, the present first rests
//   until its next frame (or input for the window), at most kIdlePeriods
//   refreshes past the refresh, so the loop runs once per camera frame. No
//   wait for a notification lasts more than kStallPeriods refreshes: a
//   server may notify a window it does not show slowly or never (a real
//   driver's fake 1 Hz refresh for a window off every screen), and such a
//   window still presents a few pictures a second and shows the current one
//   soon after it is visible again.
//
// The changed parts and the parts to send are rectangles, and a plan holds a
// list of them. Main thread only; nothing here allocates.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace core {

// ============================================================================
// What to send
// ============================================================================

// How a picture is drawn into the window: all that decides what the window
// shows besides the picture's pixels.
struct PresentWay {
  uint64_t window;     // the device's id of the native window
  uint64_t surface;    // of the window memory drawn into: another when replaced
  const void* memory;  // that memory's handle
  RECT source;         // of the picture
  RECT dest;           // where it is stretched to, in the window
};

// What may have spoilt the window's picture since the last send.
enum PresentSpoilt : unsigned {
  // No picture has been sent yet, the last send did not reach the server,
  // or the picture's format or size is new.
  kSpoiltNothingSent = 1u << 0,
  kSpoiltOtherWindow = 1u << 1,
  kSpoiltSurfaceReplaced = 1u << 2,  // the window memory (resize, mode change)
  kSpoiltOtherRects = 1u << 3,       // another source or destination rectangle
  kSpoiltExposed = 1u << 4,          // shown or exposed: the server may have lost it
  kSpoiltMoved = 1u << 5,
  kSpoiltResized = 1u << 6,          // resized, maximised or restored
};

// What differs between the way of the last send and this one's
// (kSpoiltOtherWindow, kSpoiltSurfaceReplaced, kSpoiltOtherRects).
unsigned PresentWayChanges(const PresentWay& last, const PresentWay& now);

enum PresentSend {
  kSendNothing,  // the window shows the picture already
  kSendWhole,    // draw and send all of it
  kSendParts,    // draw and send only the plan's areas (the changed band)
};

// A part of the picture and where it lands in the window.
struct PresentArea {
  RECT source, dest;
};
// The whole, the band of changed rows, or the images of the changed
// rectangles (as many as a surface keeps, device.h's kMaxWrittenAreas).
constexpr int kMaxPresentAreas = 64;

struct PresentPlan {
  PresentSend send;
  bool distinct;  // the picture differs from the one sent before
  int areaCount;  // what to draw: 0 when sending nothing
  PresentArea areas[kMaxPresentAreas];
};

// The plan for a picture drawn from `source` onto `dest`, given what spoilt
// the window since the last send (PresentSpoilt bits) and the part of the
// picture that differs from the one last sent, in the picture's coordinates
// (today whole rows across its width; empty when no pixel differs).
PresentPlan PresentChoose(unsigned spoilt, const RECT& changed, const RECT& source, const RECT& dest);

// The plan for a picture whose changed parts are known: `count` rectangles
// in the picture's coordinates (what was written since the last send). When
// nothing else spoilt the window, only the image of each under the stretch
// of `source` onto `dest` is drawn and sent, at any stretch (the drawing
// follows core/stretch_nearest.h, which gives every part exactly as in the
// whole); a rectangle that no window pixel shows (a stretch to fewer pixels)
// is left out. Nothing is sent when nothing changed, the whole picture when
// anything spoilt the window or more than kMaxPresentAreas rectangles are
// given.
PresentPlan PresentChooseAreas(unsigned spoilt, const RECT* changed, int count, const RECT& source,
                               const RECT& dest);

// ============================================================================
// How long to wait
// ============================================================================

constexpr double kUnknownRefreshRate = 60;  // when the display mode does not say
// Between camera frames the present rests, but no longer than this many
// refresh periods past the refresh, for what arrives elsewhere: the keyboard,
// the menu.
constexpr int64_t kIdlePeriods = 3;
// The longest wait for a refresh notification, in refresh periods.
constexpr int64_t kStallPeriods = 4;
// A notification this late is taken as lost, and another one asked for.
constexpr int64_t kForgetNotificationAfterNs = 1000000000;

// The refresh period, in nanoseconds, of a rate in Hz (kUnknownRefreshRate
// for 0 or less).
int64_t PacePeriodOf(double refreshRate);

enum PaceRefresh {
  kPaceNotified,  // the server notifies the window's refreshes (X Present)
  kPaceClock,     // a clock at the display mode's rate stands in
};

// The pacing's record of one window; zero before its first present (a
// period of 0 is taken as kUnknownRefreshRate's).
struct PaceState {
  int64_t period;   // ns
  int64_t anchor;   // the clock's ticks lie whole periods from here; 0: none yet
  bool asked;       // a notification asked for has not come yet
  int64_t askedAt;  // when it was asked for
};

struct PaceWait {
  bool ask;        // ask the server to notify the next refresh (kPaceNotified)
  int64_t restNs;  // rest until the camera's next frame, or input, at most this long; 0: none
  // kPaceNotified: the latest the notification is waited for; kPaceClock:
  // the clock's tick the present sleeps until.
  int64_t until;
};

// What a present that ends at `now` waits for. `followsCamera`: the calling
// thread takes camera frames (the frame signal); `inputWaiting`: input for
// the window has arrived already. Updates `state` (the notification asked
// for, the clock's anchor).
PaceWait PacePlan(PaceState* state, PaceRefresh refresh, bool followsCamera, bool inputWaiting,
                  int64_t now);

// The notification of a present begun at `start` can no longer come (the
// server refused the window): the time it sleeps until instead, one period
// on. The clock paces the window from then on.
int64_t PaceAfterLostNotification(const PaceState& state, int64_t start);

}  // namespace core
