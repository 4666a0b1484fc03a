// The message queue and its dispatch, and the default window procedure. The
// device's events come in through PumpEvents as posted messages, paints and
// calls sent straight to a window; painting comes when nothing else is
// queued, as on Windows.
#include <cstring>

#include "device.h"
#include "user32_internal.h"

namespace {

constexpr int kQueueCapacity = 256;

MSG queue[kQueueCapacity];
int queueLength = 0;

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
  if (queueLength == kQueueCapacity) return false;
  MSG& m = queue[queueLength++];
  m = MSG{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = device::MessageTime();
  return true;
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
    if (window && queue[i].hwnd != window) queue[kept++] = queue[i];
  queueLength = kept;
}

// ---- user32 ------------------------------------------------------------------------
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!message) return FALSE;
  device::PumpEvents();
  core::DeliverConsoleEvents();
  for (int i = 0; i < queueLength; ++i) {
    if (!Matches(queue[i], window, filterMin, filterMax)) continue;
    *message = queue[i];
    if (removeMsg & PM_REMOVE) {
      std::memmove(&queue[i], &queue[i + 1], sizeof(MSG) * (size_t)(queueLength - i - 1));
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
