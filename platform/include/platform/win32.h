// The Win32 services the program calls, under the names Win32 publishes them,
// declared from what the program needs of each. Implemented by our platform
// backends (platform/real, platform/sim); there is no Windows underneath.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

// ---- Basic types ---------------------------------------------------------
typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t ATOM;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t LONG;
typedef int32_t HRESULT;
typedef uintptr_t UINT_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;

// Handles are distinct opaque pointer types, so they cannot be mixed up.
#define MOZERIA_DECLARE_HANDLE(name) typedef struct name##__* name
MOZERIA_DECLARE_HANDLE(HWND);
MOZERIA_DECLARE_HANDLE(HMENU);
MOZERIA_DECLARE_HANDLE(HINSTANCE);
MOZERIA_DECLARE_HANDLE(HICON);
MOZERIA_DECLARE_HANDLE(HCURSOR);
MOZERIA_DECLARE_HANDLE(HBRUSH);
#undef MOZERIA_DECLARE_HANDLE
typedef HINSTANCE HMODULE;

typedef intptr_t (*FARPROC)();
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID);

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = (HRESULT)0x80004005u;

struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
// A region as rectangles (wingdi): what a clipper reports of what can be
// seen of its window.
struct RGNDATAHEADER {
  DWORD dwSize;  // of this header: sizeof(RGNDATAHEADER)
  DWORD iType;   // RDH_RECTANGLES
  DWORD nCount;  // rectangles in Buffer
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // nCount RECTs
};
constexpr DWORD RDH_RECTANGLES = 1;
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// ---- Constants -----------------------------------------------------------
#define LOWORD(l) ((WORD)((uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELPARAM(low, high) ((LPARAM)(uint32_t)((WORD)(low) | (uint32_t)(WORD)(high) << 16))
#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IDC_ARROW MAKEINTRESOURCEA(32512)  // 0x7F00

constexpr UINT CS_VREDRAW = 0x1;
constexpr UINT CS_HREDRAW = 0x2;
constexpr UINT CS_DBLCLKS = 0x8;  // a second click soon after the first is WM_LBUTTONDBLCLK
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr UINT MF_STRING = 0;
constexpr UINT MF_BYCOMMAND = 0;  // the item is named by its command id
constexpr UINT MF_UNCHECKED = 0;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr UINT PM_REMOVE = 1;
constexpr UINT SWP_NOSIZE = 0x1;
constexpr UINT SWP_NOMOVE = 0x2;
constexpr UINT SWP_NOZORDER = 0x4;
constexpr UINT SWP_FRAMECHANGED = 0x20;  // the style set by SetWindowLongA takes effect
constexpr int GWL_STYLE = -16;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x11;
constexpr UINT SPI_GETWORKAREA = 0x30;  // the screen less the desktop's panels, into a RECT
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;  // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F1 = 0x70;  // F2 to F12 follow it
constexpr int VK_F11 = 0x7A;

constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_INITMENU = 0x0116;  // the window's menu is about to open (wParam: the menu)
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr WPARAM MK_LBUTTON = 0x1;
constexpr WORD KF_REPEAT = 0x4000;  // in HIWORD of WM_KEYDOWN's lParam: the key was down already
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr LPARAM HTCLIENT = 1;  // WM_SETCURSOR's hit test: the client area

constexpr DWORD QS_ALLINPUT = 0x04FF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
// Last-error codes our platform calls leave behind.
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_ENVVAR_NOT_FOUND = 203;
constexpr DWORD ERROR_CONNECTION_REFUSED = 1225;

// ---- kernel32: modules, threads, sleeping, the process --------------------
HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
HANDLE CreateThread(LPVOID attributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, DWORD* threadId);
void Sleep(DWORD milliseconds);
[[noreturn]] void ExitProcess(UINT exitCode);
// The calling thread's last error: set by a platform call that failed.
DWORD GetLastError();
void SetLastError(DWORD errorCode);
// The platform's words for a last-error code (FORMAT_MESSAGE_FROM_SYSTEM),
// into `buffer`; the characters written, or 0 when it has none.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments);

// ---- kernel32: requests from outside to end the process -------------------
// Ctrl+C at the process's terminal (CTRL_C_EVENT), its terminal going away
// (CTRL_CLOSE_EVENT), the session ending (CTRL_LOGOFF_EVENT). Until a handler
// is added, a request ends the process at once, as it always did; a request
// the process was started ignoring (nohup) stays ignored. Handlers are
// called latest first until one returns TRUE; on this platform they run on
// the main thread, from PeekMessageA, not on a thread of their own, so they
// may touch what the main thread owns. A request that no handler takes ends
// the process at once. A process that ends with ExitProcess(0) after a
// request arrived ends, its clean-up done, as the request alone would have
// ended it: whoever asked (a shell, the session) sees that it was obeyed.
// FALSE for a null handler, one more than a few, or one not added.
typedef BOOL (*PHANDLER_ROUTINE)(DWORD ctrlType);
constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
constexpr DWORD CTRL_LOGOFF_EVENT = 5;
constexpr DWORD CTRL_SHUTDOWN_EVENT = 6;
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// ---- ole32 ---------------------------------------------------------------
HRESULT CoInitialize(LPVOID reserved);

// ---- user32: windows, messages, menus, input, system settings --------------
ATOM RegisterClassA(const WNDCLASSA* windowClass);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName);
HCURSOR SetCursor(HCURSOR cursor);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL ShowWindow(HWND window, int command);
BOOL DestroyWindow(HWND window);
HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Replaces the item whose command id is `position` (MF_BYCOMMAND): its flags
// (MF_STRING, MF_CHECKED), id and text.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageA(const MSG* message);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A window's style (GWL_STYLE); a new frame style takes effect at the next
// SetWindowPos with SWP_FRAMECHANGED. SetWindowLongA returns the old value,
// both 0 for no window or another index.
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
// A window without a frame placed over the whole screen is the desktop's full
// screen: it covers the desktop's panels, without a change of display mode.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);  // the outer rectangle, on the screen
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT winIni);
// Low 16 bits non-zero: the key is down now or was pressed since the last query.
SHORT GetAsyncKeyState(int virtualKey);
// Negative (the high bit set) when the key was held as the message last
// taken from the queue was sent: what a window procedure asks of Shift
// (VK_SHIFT), Ctrl (VK_CONTROL) and Alt (VK_MENU) while it handles a key;
// every other key answers 0.
SHORT GetKeyState(int virtualKey);
// With no objects (count 0, the only count this platform takes): waits until
// input for the thread's windows arrives (a message, a paint, a native event
// such as the window shown again or a key), at most `milliseconds`.
// WAIT_OBJECT_0 when there is input, WAIT_TIMEOUT when the time ran out,
// WAIT_FAILED for a count other than 0. Any wake mask counts as QS_ALLINPUT.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
