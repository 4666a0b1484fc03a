// The pacing's mechanism: how the present waits, over xcb and the frame
// signal; how long it waits, and for what, is the present policy's
// (core/present_policy.h, PacePlan). Where the X server has the Present
// extension (real servers, Xwayland, and Xvfb, whose refresh is a fake
// 60 Hz one), the window's refresh is its media stream counter (MSC): at the
// end of each present we ask for a notification at the next one
// (PresentNotifyMSC) and wait for it. The notifications come on a side
// connection of our own (kXSidePresentEvents), so that SDL's events are
// never read here. Without the extension, or after an error on the window, a
// clock at the display mode's refresh rate stands in. While a camera
// delivers, the same wait also rests until its next frame (the frame signal,
// core/frame_signal.h).
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <cstdlib>

#include "core/frame_signal.h"
#include "real/real_internal.h"

namespace {

int64_t Now() { return FrameSignalNowNs(); }

void SleepUntil(int64_t when) {
  timespec t{(time_t)(when / 1000000000), (long)(when % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

struct Pacer {
  bool clockOnly;
  Uint32 sdlId;            // the window paced, 0 before the first
  core::PaceState pace;    // the policy's record: period, clock, notification asked for
  Display* sdlDisplay;     // SDL's X connection: input there ends a rest between frames
  // The Present extension
  bool connectionTried;
  xcb_connection_t* x;     // ours; null without the extension
  xcb_window_t window;     // X window of the one paced, 0 when paced by the clock
  uint32_t eventId;
  uint32_t serial;         // of the notification asked for
};
Pacer pacer;

bool OpenConnection() {
  if (pacer.connectionTried) return pacer.x != nullptr;
  pacer.connectionTried = true;
  xcb_connection_t* c = real::XSideOpenXcb(real::kXSidePresentEvents);
  if (!c) return false;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id);
  xcb_present_query_version_reply_t* version =
      ext && ext->present
          ? xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr)
          : nullptr;
  if (!version) {
    real::XSideCloseXcb(c);
    return false;
  }
  std::free(version);
  pacer.x = c;
  return true;
}

// Starts pacing another window: its display mode's rate, and its Present
// notifications where the server has them.
void Bind(SDL_Window* sdl) {
  pacer.sdlId = SDL_GetWindowID(sdl);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(sdl);
  const double rate =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  pacer.pace = core::PaceState{core::PacePeriodOf(rate), 0, false, 0};
  pacer.window = 0;
  pacer.sdlDisplay = nullptr;

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  pacer.sdlDisplay = info.info.x11.display;
  if (pacer.clockOnly) return;
  if (!OpenConnection()) return;
  // Drop what is left of an earlier window's notifications.
  while (xcb_generic_event_t* e = xcb_poll_for_event(pacer.x)) std::free(e);
  const uint32_t eventId = xcb_generate_id(pacer.x);
  xcb_void_cookie_t cookie = xcb_present_select_input_checked(
      pacer.x, eventId, (xcb_window_t)info.info.x11.window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
  if (xcb_generic_error_t* error = xcb_request_check(pacer.x, cookie)) {
    std::free(error);
    return;
  }
  pacer.eventId = eventId;
  pacer.window = (xcb_window_t)info.info.x11.window;
}

// Takes what has arrived on our connection; true once the notification asked
// for is in. An error (the window went away) ends the extension's use for
// this window.
bool Arrived() {
  while (xcb_generic_event_t* e = xcb_poll_for_event(pacer.x)) {
    const uint8_t type = e->response_type & 0x7F;
    if (type == 0) {
      pacer.window = 0;
      pacer.pace.asked = false;
    } else if (type == XCB_GE_GENERIC) {
      auto* complete = reinterpret_cast<xcb_present_complete_notify_event_t*>(e);
      if (complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
          complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && complete->window == pacer.window &&
          complete->serial == pacer.serial)
        pacer.pace.asked = false;
    }
    std::free(e);
  }
  if (xcb_connection_has_error(pacer.x)) {
    pacer.window = 0;
    pacer.pace.asked = false;
  }
  return !pacer.pace.asked;
}

// Waits for the notification until `deadline`; true when it came (or an
// error ended the extension's use for the window).
bool AwaitNotification(int64_t deadline) {
  for (;;) {
    if (Arrived()) return true;
    const int64_t now = Now();
    if (now >= deadline) return false;
    pollfd fd{xcb_get_file_descriptor(pacer.x), POLLIN, 0};
    poll(&fd, 1, (int)((deadline - now + 999999) / 1000000));
  }
}

void AskForNextRefresh() {
  pacer.serial++;
  // Target 0 with divisor 1: the first refresh after the current one.
  xcb_present_notify_msc(pacer.x, pacer.window, pacer.serial, 0, 1, 0);
  xcb_flush(pacer.x);
}

// Starts pacing another window when `sdl` is not the one paced.
void Follow(SDL_Window* sdl) {
  if (sdl && SDL_GetWindowID(sdl) != pacer.sdlId) Bind(sdl);
}

}  // namespace

void real::PresentPace(HWND window) {
  PresentStatsPaced();
  SDL_Window* sdl = WindowSdl(window);
  Follow(sdl);
  const int64_t start = Now();
  const bool notified = sdl && pacer.window;
  // Events that Xlib has read already (while SDL waited for a reply) are
  // input too, though the connection no longer shows them.
  const bool inputWaiting = pacer.sdlDisplay && XEventsQueued(pacer.sdlDisplay, QueuedAlready) != 0;
  const bool followsCamera = FrameSignalLastTaken().number != 0;
  const core::PaceWait wait = core::PacePlan(&pacer.pace, notified ? core::kPaceNotified : core::kPaceClock,
                                             followsCamera, inputWaiting, start);
  if (wait.ask) AskForNextRefresh();
  if (wait.restNs > 0)
    FrameSignalAwait(sdl && pacer.sdlDisplay ? ConnectionNumber(pacer.sdlDisplay) : -1, wait.restNs);
  if (!notified) {
    SleepUntil(wait.until);
    return;
  }
  AwaitNotification(wait.until);
  if (pacer.window) return;
  // An error on the window ended the extension's use for it: the clock from
  // now on, and a period's pause this time.
  SleepUntil(core::PaceAfterLostNotification(pacer.pace, start));
}

real::PresentRefresh real::PresentRefreshSource(HWND window) {
  SDL_Window* sdl = WindowSdl(window);
  Follow(sdl);
  return sdl && pacer.window ? kRefreshPresentExtension : kRefreshClock;
}

double real::PresentRefreshRate(HWND window) {
  Follow(WindowSdl(window));
  return pacer.pace.period ? 1e9 / (double)pacer.pace.period : core::kUnknownRefreshRate;
}

void real::PresentPaceByClockOnly(bool clockOnly) {
  pacer.clockOnly = clockOnly;
  pacer.sdlId = 0;  // bind again at the next present
}
