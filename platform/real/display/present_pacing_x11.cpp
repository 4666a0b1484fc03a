// One present per refresh. Where the X server has the Present extension
// (real servers, Xwayland, and Xvfb, whose refresh is a fake 60 Hz one), the
// window's refresh is its media stream counter (MSC): at the end of each
// present we ask for a notification at the next one (PresentNotifyMSC) and
// wait for it. The notifications come on a connection of our own, so that
// SDL's events are never read here. Without the extension, or after an
// error on the window, a clock at the display mode's refresh rate stands in.
// While a camera delivers, the same wait also rests until its next frame
// (the frame signal, core/frame_signal.h).
//
// A server may notify slowly or not at all for a window it does not show
// (a real driver's fake 1 Hz refresh for windows off every screen): no wait
// lasts more than kStallPeriods refreshes, so such a window still presents
// a few pictures a second and shows the current one soon after it is
// visible again.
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

constexpr double kUnknownRate = 60;
constexpr int64_t kStallPeriods = 4;  // longest wait for a notification, in refresh periods
// Between camera frames the loop rests, but no longer than this many refresh
// periods past the refresh, for what arrives elsewhere: the keyboard, the menu.
constexpr int64_t kIdlePeriods = 3;
constexpr int64_t kForgetAfterNs = 1000000000;  // a notification this late is taken as lost

int64_t Now() { return FrameSignalNowNs(); }

void SleepUntil(int64_t when) {
  timespec t{(time_t)(when / 1000000000), (long)(when % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

struct Pacer {
  bool clockOnly;
  Uint32 sdlId;            // the window paced, 0 before the first
  int64_t period;          // nominal refresh period, ns
  int64_t anchor;          // the clock's ticks lie whole periods from here
  Display* sdlDisplay;     // SDL's X connection: input there ends a rest between frames
  // The Present extension
  bool connectionTried;
  xcb_connection_t* x;     // ours; null without the extension
  xcb_window_t window;     // X window of the one paced, 0 when paced by the clock
  uint32_t eventId;
  uint32_t serial;         // of the notification asked for
  bool asked;              // it has not arrived yet
  int64_t askedAt;
};
Pacer pacer;

bool OpenConnection(Display* display) {
  if (pacer.connectionTried) return pacer.x != nullptr;
  pacer.connectionTried = true;
  xcb_connection_t* c = xcb_connect(DisplayString(display), nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id);
  xcb_present_query_version_reply_t* version =
      ext && ext->present
          ? xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr)
          : nullptr;
  if (!version) {
    xcb_disconnect(c);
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
  const double rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                          ? mode.refresh_rate
                          : kUnknownRate;
  pacer.period = (int64_t)(1e9 / rate);
  pacer.anchor = 0;
  pacer.window = 0;
  pacer.sdlDisplay = nullptr;
  pacer.asked = false;

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
  pacer.sdlDisplay = info.info.x11.display;
  if (pacer.clockOnly) return;
  if (!OpenConnection(info.info.x11.display)) return;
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
      pacer.asked = false;
    } else if (type == XCB_GE_GENERIC) {
      auto* complete = reinterpret_cast<xcb_present_complete_notify_event_t*>(e);
      if (complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
          complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && complete->window == pacer.window &&
          complete->serial == pacer.serial)
        pacer.asked = false;
    }
    std::free(e);
  }
  if (xcb_connection_has_error(pacer.x)) {
    pacer.window = 0;
    pacer.asked = false;
  }
  return !pacer.asked;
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
  pacer.asked = true;
  pacer.askedAt = Now();
}

// The clock's next tick after now.
int64_t NextTick() {
  const int64_t now = Now();
  if (pacer.anchor == 0) pacer.anchor = now;
  return pacer.anchor + ((now - pacer.anchor) / pacer.period + 1) * pacer.period;
}

// Asks for the refresh after the one current now, unless a notification
// asked for earlier is still to come (a stalled one is not asked for again
// until it is taken as lost).
void AskUnlessAsked() {
  if (pacer.asked && Now() - pacer.askedAt > kForgetAfterNs) pacer.asked = false;
  if (!pacer.asked) AskForNextRefresh();
}

}  // namespace

void real::PresentPace(HWND window) {
  PresentStatsPaced();
  SDL_Window* sdl = WindowSdl(window);
  if (sdl && SDL_GetWindowID(sdl) != pacer.sdlId) Bind(sdl);
  if (pacer.period == 0) pacer.period = (int64_t)(1e9 / kUnknownRate);  // no window yet
  const int64_t start = Now();
  const bool notified = sdl && pacer.window;
  int64_t tick = 0;
  if (notified)
    AskUnlessAsked();
  else
    tick = NextTick();

  // The rest between camera frames comes first, and the refresh has
  // mostly passed by its end: one wake-up per frame. Events that Xlib has
  // read already (while SDL waited for a reply) are input too, though the
  // connection no longer shows them.
  if (!pacer.sdlDisplay || XEventsQueued(pacer.sdlDisplay, QueuedAlready) == 0)
    FrameSignalAwait(sdl && pacer.sdlDisplay ? ConnectionNumber(pacer.sdlDisplay) : -1,
                     (1 + kIdlePeriods) * pacer.period);

  if (notified) {
    AwaitNotification(start + kStallPeriods * pacer.period);
    if (pacer.window) return;
    // An error on the window ended the extension's use for it: the clock
    // from now on, and a period's pause this time.
    tick = start + pacer.period;
  }
  SleepUntil(tick);
}

real::PresentRefresh real::PresentRefreshSource(HWND window) {
  SDL_Window* sdl = WindowSdl(window);
  if (sdl && SDL_GetWindowID(sdl) != pacer.sdlId) Bind(sdl);
  return sdl && pacer.window ? kRefreshPresentExtension : kRefreshClock;
}

double real::PresentRefreshRate(HWND window) {
  SDL_Window* sdl = WindowSdl(window);
  if (sdl && SDL_GetWindowID(sdl) != pacer.sdlId) Bind(sdl);
  return pacer.period ? 1e9 / (double)pacer.period : kUnknownRate;
}

void real::PresentPaceByClockOnly(bool clockOnly) {
  pacer.clockOnly = clockOnly;
  pacer.sdlId = 0;  // bind again at the next present
}
