// The simulated device's side of DirectDraw: memory that tests can read (the
// screen is every primary's), a nearest-pixel scaler, flips that trade
// memory with the screen, the display modes a test sets, and lost surfaces
// on demand. A buffer's memory is allocated when its surface is made and
// never per frame; the views of the objects read the core's records.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "core/device.h"
#include "display_sim_internal.h"
#include "sim/sim.h"

namespace {

using sim::PixelFormat;
using sim::internal::TheScreen;

static_assert((int)sim::kPrimary == device::kPrimary && (int)sim::kOffscreen == device::kOffscreen &&
                  (int)sim::kBackBuffer == device::kBackBuffer,
              "the views name the core's surface kinds");
static_assert((int)sim::kDirectDrawObject == core::kReleasedDirectDraw &&
                  (int)sim::kSurfaceObject == core::kReleasedSurface &&
                  (int)sim::kClipperObject == core::kReleasedClipper,
              "the record of Release names the core's objects");

constexpr int kMaxBuffers = 16;
constexpr int kMaxModes = 32;
// Differs from the zeros a new buffer or screen starts with, so lost memory can be told from fresh
// memory.
constexpr uint8_t kLostFill = 0xDD;

struct Buffer {
  bool used;
  int width, height, pitch, bytesPerPixel;
  std::vector<uint8_t> memory;  // keeps its capacity from one use to the next
};
// The core's void* buffer handles point into this array, whose elements never move.
Buffer buffers[kMaxBuffers];

sim::DisplayMode modes[kMaxModes];
int modeCount = -1;  // the defaults until set
bool modeEntered = false;
int savedWidth = 0, savedHeight = 0;
PixelFormat savedFormat{};

int blitCount = 0;
sim::BlitView lastBlit{};
sim::PresentedAreas lastPresented{};
static_assert(sizeof lastPresented.areas / sizeof(RECT) == device::kMaxWrittenAreas,
              "the view holds every rectangle the core passes");
int flipCount = 0;

// Fills twelve entries, sizes outermost: 0 to 2 are 640 x 480 at 32, 24 and 16 bits, and 5 is 800
// x 600 at 16.
void DefaultModes() {
  const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}};
  const PixelFormat formats[] = {sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF),
                                 sim::RgbFormat(24, 0xFF0000, 0xFF00, 0xFF),
                                 sim::RgbFormat(16, 0xF800, 0x7E0, 0x1F)};
  modeCount = 0;
  for (const auto& size : sizes)
    for (const PixelFormat& f : formats) modes[modeCount++] = sim::DisplayMode{size[0], size[1], f};
}

// Nearest source pixel for every destination pixel of `drawn` (the part of
// `d` the clip lets through); rows copied whole when the width is not scaled.
void Scale(const device::Memory& dest, const device::Memory& source, const RECT& d, const RECT& s,
           const RECT& drawn, bool toPrimary) {
  // Counted and recorded before any pixel is copied, for offscreen blits and presents alike, so a
  // blit clipped to nothing still counts.
  ++blitCount;
  lastBlit = sim::BlitView{d, s, drawn, toPrimary};
  const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  // One pixel size serves both sides: source and dest must have the same bytes per pixel, as
  // nothing is converted here.
  const int bpp = dest.bytesPerPixel;
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    // Measured from d rather than drawn, so clipping does not shift the picture. Doubling 240 rows
    // to 480, the row 5 below d.top reads source row 5 * 240 / 480 = 2. The division is by a
    // nonzero height as long as drawn lies inside d, because an empty d then leaves no rows to
    // loop over.
    const int64_t sy = s.top + (y - d.top) * sh / dh;
    uint8_t* out = dest.bits + (size_t)y * (size_t)dest.pitch + (size_t)drawn.left * bpp;
    const uint8_t* row = source.bits + (size_t)sy * (size_t)source.pitch;
    // Only the width has to match: the height may still be scaled, in which case whole rows are
    // repeated or skipped.
    if (sw == dw) {
      std::memcpy(out, row + (size_t)(s.left + (drawn.left - d.left)) * bpp,
                  (size_t)(drawn.right - drawn.left) * bpp);
      continue;
    }
    for (int x = drawn.left; x < drawn.right; ++x, out += bpp) {
      const int64_t sx = s.left + (x - d.left) * sw / dw;
      std::memcpy(out, row + (size_t)sx * bpp, (size_t)bpp);
    }
  }
}

}  // namespace

// ---- The device --------------------------------------------------------------------
// A switched "DirectDrawCreate" leaves the last error a test named for it.
bool device::DisplayReady() {
  if (!sim::ShouldFail("DirectDrawCreate")) return true;
  SetLastError(sim::FailureError("DirectDrawCreate"));
  return false;
}

bool device::PrimaryShape(HWND, Shape* shape) {
  const sim::internal::Screen& screen = TheScreen();
  shape->width = screen.width;
  shape->height = screen.height;
  sim::internal::DDPixelFormatOf(screen.format, &shape->format);
  return true;
}

// The bits pointer holds only until the screen is reshaped or flipped; take the memory again after
// either.
bool device::PrimaryMemory(HWND, Memory* memory) {
  sim::internal::Screen& screen = TheScreen();
  *memory = Memory{&screen, screen.memory.data(), screen.width, screen.height, screen.pitch,
                   screen.bytesPerPixel, false};
  return true;
}

// Back buffers have the screen's pitch, since flipping trades memory with it.
void* device::MakeBuffer(HWND, SurfaceKind kind, int width, int height) {
  const sim::internal::Screen& screen = TheScreen();
  // Takes the first free slot; with all kMaxBuffers in use the result is null.
  for (Buffer& b : buffers) {
    if (b.used) continue;
    b.used = true;
    b.width = width;
    b.height = height;
    b.bytesPerPixel = screen.bytesPerPixel;
    // An offscreen buffer 100 pixels wide at 4 bytes, with 64 bytes of padding, gets a pitch of
    // 464, so code that takes the pitch for width times pixel size goes wrong visibly.
    b.pitch = kind == kBackBuffer ? screen.pitch : width * screen.bytesPerPixel + sim::internal::PitchPadding();
    // Clears whatever the slot's last user left, and allocates only when the kept capacity is too
    // small.
    b.memory.assign((size_t)b.pitch * (size_t)height, 0);
    return &b;
  }
  return nullptr;
}

// The memory stays with the slot for the next MakeBuffer. The handle must not be used after this,
// as the same address may soon stand for another surface.
void device::FreeBuffer(void* buffer) { static_cast<Buffer*>(buffer)->used = false; }

// A flip trades the vectors' storage, so a bits pointer taken before it then addresses memory that
// belongs to another buffer or to the screen.
device::Memory device::BufferMemory(void* buffer) {
  Buffer& b = *static_cast<Buffer*>(buffer);
  return Memory{&b, b.memory.data(), b.width, b.height, b.pitch, b.bytesPerPixel, false};
}

bool device::BlitScaled(const Memory& dest, const Memory& source, const RECT& to, const RECT& from,
                        const RECT& clip) {
  Scale(dest, source, to, from, clip, false);
  return true;
}

HRESULT device::PresentBlit(HWND, const Memory& dest, const Memory& source, const RECT& to,
                            const RECT& from, const RECT& clip, const WrittenAreas& written) {
  lastPresented.whole = written.whole;
  lastPresented.count = written.count;
  // Entries from count on keep what an earlier present put there, so a reader must stop at count.
  for (int i = 0; i < written.count; ++i) lastPresented.areas[i] = written.areas[i];
  Scale(dest, source, to, from, clip, true);
  return DD_OK;
}

// The first back buffer's memory goes on the screen; the chain turns round.
HRESULT device::PresentFlip(HWND, const Memory&, void* const* chain, int count) {
  // Only the memory is traded, not the pitch or size, so the buffers must still have the screen's
  // shape. With S on the screen and a chain of A, B, this swap shows A and leaves S, B; the loop
  // then makes it B, S. The buffer just shown thus goes to the end, and B is next.
  TheScreen().memory.swap(static_cast<Buffer*>(chain[0])->memory);
  for (int i = 1; i < count; ++i)
    static_cast<Buffer*>(chain[i - 1])->memory.swap(static_cast<Buffer*>(chain[i])->memory);
  ++flipCount;
  return DD_OK;
}

void device::PresentEnded(HWND) {}

// The core filled the screen's memory itself.
HRESULT device::PresentArea(HWND, const Memory&, const RECT&) { return DD_OK; }

int device::DisplayModes(HWND, Mode* out, int capacity) {
  // Zero is a valid setting, a display without modes; only a negative count brings in the
  // defaults.
  if (modeCount < 0) DefaultModes();
  const int count = std::min(modeCount, capacity);
  for (int i = 0; i < count; ++i)
    out[i] = Mode{modes[i].width, modes[i].height, (int)modes[i].format.bitCount};
  return count;
}

bool device::EnterDisplayMode(HWND, int index) {
  const sim::internal::Screen& screen = TheScreen();
  // Only the first entry saves the shape. Going from 1920 x 1080 to 800 x 600 and then to 640 x
  // 480 still returns to 1920 x 1080 on leaving.
  if (!modeEntered) {
    savedWidth = screen.width;
    savedHeight = screen.height;
    savedFormat = screen.format;
    modeEntered = true;
  }
  // The index counts in the order DisplayModes lists, so it must come from the current list.
  // Reshaping also clears the screen to zeros.
  sim::internal::ShapeScreen(modes[index].width, modes[index].height, modes[index].format);
  return true;
}

void device::LeaveDisplayMode(HWND) {
  // Leaving without having entered does nothing, so the screen keeps its contents.
  if (modeEntered) sim::internal::ShapeScreen(savedWidth, savedHeight, savedFormat);
  modeEntered = false;
}

// ---- Simulation controls and views ----------------------------------------------
namespace sim {

void internal::ResetDdraw() {
  for (Buffer& b : buffers) b.used = false;
  // The saved shape is dropped, not restored: ResetDisplay has already given the screen its
  // default shape, and a later leave must not undo that.
  modeEntered = false;
  blitCount = 0;
  lastBlit = BlitView{};
  lastPresented = PresentedAreas{};
  flipCount = 0;
  DefaultModes();
}

void SetDisplayModes(const DisplayMode* list, int count) {
  modeCount = std::min(count, kMaxModes);
  for (int i = 0; i < modeCount; ++i) modes[i] = list[i];
}

void LoseSurfaces() {
  // Free slots are skipped, since MakeBuffer clears them anyway before their next use.
  for (Buffer& b : buffers)
    if (b.used) std::fill(b.memory.begin(), b.memory.end(), kLostFill);
  std::vector<uint8_t>& screen = TheScreen().memory;
  std::fill(screen.begin(), screen.end(), kLostFill);
  core::LoseSurfaces();
}

SurfaceView ViewSurface(IDirectDrawSurface* p) {
  SurfaceView v{};
  core::SurfaceRecord s;
  // A pointer the core has no record of gives the all-zero view.
  if (!core::SurfaceOf(p, &s)) return v;
  v.live = s.live;
  v.kind = s.kind;
  v.lost = s.lost;
  v.locked = s.locked;
  v.clipper = s.clipper;
  v.backBuffers = s.backBuffers;
  // Stays zero, with null memory, for a surface that is neither the primary nor has a buffer.
  // Otherwise the view points at the live memory, not at a copy.
  device::Memory m{};
  if (s.kind == kPrimary)
    device::PrimaryMemory(s.window, &m);
  else if (s.buffer)
    m = device::BufferMemory(s.buffer);
  v.width = m.width;
  v.height = m.height;
  v.pitch = m.pitch;
  v.bytesPerPixel = m.bytesPerPixel;
  v.memory = m.bits;
  return v;
}

bool DirectDrawLive(IDirectDraw* p) { return core::DirectDrawLive(p); }
bool ClipperLive(IDirectDrawClipper* p) { return core::ClipperLive(p); }
HWND ClipperWindow(IDirectDrawClipper* p) { return core::ClipperWindow(p); }

LiveObjects CountLiveObjects() {
  LiveObjects n{};
  core::CountLiveObjects(&n.directDraws, &n.surfaces, &n.clippers);
  return n;
}

DWORD CooperativeLevel() { return core::LastCooperativeLevel(); }
int BlitCount() { return blitCount; }
BlitView LastBlit() { return lastBlit; }
PresentedAreas LastPresentedAreas() { return lastPresented; }
int FlipCount() { return flipCount; }

}  // namespace sim
