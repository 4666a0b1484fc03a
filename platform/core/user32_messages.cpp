// The message queue and its dispatch, the key state that goes with the key
// messages, and the default window procedure. The device's events come in
// through PumpEvents as posted messages, paints and calls sent straight to a
// window; painting comes when nothing else is queued, as on Windows.
#include <cstring>

#include "device.h"
#include "user32_internal.h"

namespace {

constexpr int kQueueCapacity = 256;

struct Queued {
  MSG message;
  bool keyInput;  // a key message: its held keys are GetKeyState's once it is taken
  unsigned held;  // core::HeldKeys
};
Queued queue[kQueueCapacity];
int queueLength = 0;
unsigned heldAsTaken = 0;  // of the key message taken last

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool keyInput, unsigned held) {
  if (queueLength == kQueueCapacity) return false;
  Queued& q = queue[queueLength++];
  q = Queued{};
  q.message.hwnd = window;
  q.message.message = message;
  q.message.wParam = wParam;
  q.message.lParam = lParam;
  q.message.time = device::MessageTime();
  q.keyInput = keyInput;
  q.held = held;
  return true;
}

bool Matches(const MSG& m, HWND filter, UINT low, UINT high) {
  if (filter && m.hwnd != filter) return false;
  if ((low || high) && (m.message < low || m.message > high)) return false;
  return true;
}

// The first window that is due a paint (visible, invalid, and taken by the
// filter), or null.
HWND DuePaint(HWND filter) {
  for (int i = 0; i < core::kMaxWindows; ++i) {
    const core::WindowRecord& w = core::WindowSlot(i);
    const HWND handle = core::HandleOf(w);
    if (w.live && w.visible && w.invalid && (!filter || filter == handle)) return handle;
  }
  return nullptr;
}

}  // namespace

bool core::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(window, message, wParam, lParam, false, 0);
}

bool core::PostKeyDown(HWND window, int virtualKey, bool repeat, unsigned held) {
  return Post(window, WM_KEYDOWN, (WPARAM)virtualKey, repeat ? MAKELPARAM(1, KF_REPEAT) : MAKELPARAM(1, 0),
              true, held);
}

// Windows counts the clicks itself, by its double-click time and distance;
// here the device does, and the class decides what the second one is.
bool core::LeftButtonPressed(HWND window, int x, int y, int clicks) {
  const WindowRecord* w = LiveWindow(window);
  if (!w) return false;
  const bool second = clicks >= 2 && clicks % 2 == 0 && (w->classStyle & CS_DBLCLKS);
  return PostMessage(window, second ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

LRESULT core::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowRecord* w = LiveWindow(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

void core::Invalidate(HWND window) {
  if (WindowRecord* w = LiveWindow(window)) w->invalid = true;
}

int core::QueueLength() { return queueLength; }

void core::DropMessagesOf(HWND window) {
  int kept = 0;
  for (int i = 0; i < queueLength; ++i)
    if (window && queue[i].message.hwnd != window) queue[kept++] = queue[i];
  queueLength = kept;
}

void core::ResetQueue() {
  DropMessagesOf(nullptr);
  heldAsTaken = 0;
}

// ---- user32 ------------------------------------------------------------------------
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!message) return FALSE;
  device::PumpEvents();
  core::DeliverConsoleEvents();
  for (int i = 0; i < queueLength; ++i) {
    if (!Matches(queue[i].message, window, filterMin, filterMax)) continue;
    *message = queue[i].message;
    if (removeMsg & PM_REMOVE) {
      if (queue[i].keyInput) heldAsTaken = queue[i].held;
      std::memmove(&queue[i], &queue[i + 1], sizeof(Queued) * (size_t)(queueLength - i - 1));
      --queueLength;
    }
    device::TraceCall("PeekMessageA", message->message, (int64_t)message->wParam);
    return TRUE;
  }
  // Painting comes last and stays due until validated; a hidden window gets none.
  if ((!filterMin && !filterMax) || (filterMin <= WM_PAINT && WM_PAINT <= filterMax)) {
    if (const HWND due = DuePaint(window)) {
      *message = MSG{};
      message->hwnd = due;
      message->message = WM_PAINT;
      message->time = device::MessageTime();
      device::TraceCall("PeekMessageA", WM_PAINT);
      return TRUE;
    }
  }
  device::TraceCall("PeekMessageA", 0);
  return FALSE;
}

// Input counts whatever PeekMessageA would hand out: the queue, a paint due,
// and native events still to be pumped in.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
  device::TraceCall("MsgWaitForMultipleObjects", count, milliseconds);
  if (device::CallFails("MsgWaitForMultipleObjects") || count != 0) return WAIT_FAILED;
  if (queueLength > 0 || DuePaint(nullptr)) return WAIT_OBJECT_0;
  return device::WaitForEvents(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL TranslateMessage(const MSG* message) {
  device::TraceCall("TranslateMessage", message ? message->message : 0);
  return FALSE;  // keys carry no text here
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  device::TraceCall("DispatchMessageA", message->message, (int64_t)message->wParam);
  return core::SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

SHORT GetKeyState(int virtualKey) {
  device::TraceCall("GetKeyState", virtualKey);
  const unsigned held = virtualKey == VK_SHIFT     ? core::kHeldShift
                        : virtualKey == VK_CONTROL ? core::kHeldControl
                        : virtualKey == VK_MENU    ? core::kHeldAlt
                                                   : 0u;
  return (heldAsTaken & held) ? (SHORT)-0x8000 : (SHORT)0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  device::TraceCall("DefWindowProcA", message, (int64_t)wParam);
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT:
      w->invalid = false;
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(w->cursor);
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) core::SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}
