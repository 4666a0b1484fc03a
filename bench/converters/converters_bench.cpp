// One hot 640 x 480 frame converted row by row into each of the eight
// formats, beside the same conversion by SDL2, pixman and libswscale, the
// reference, our other versions, and memcpy of the destination's bytes.
// Before the timings, each peer's frame is compared with ours; a peer that
// differs is reported on one line and by its "differing_bytes" counter.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "display/converters.h"
#include "display/converters_reference.h"
#include "display/converters_variants.h"

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;

// One destination format in the terms of each library that has to produce it. The masks, the SDL,
// pixman and swscale codes and the reference in one row must all describe the same bytes, or
// CountDifferences reports a mismatch that comes from the table.
struct Format {
  const char* name;
  // A pointer to member, so one row picks the matching converter out of whichever ConverterSet it
  // is applied to.
  PixelConverter ConverterSet::*member;
  PixelConverter reference;
  int bytesPerPixel;
  uint32_t bitsPerPixel, redMask, greenMask, blueMask;
  uint32_t sdlFormat;
  pixman_format_code_t pixmanFormat;
  AVPixelFormat swscaleFormat;
};

// The libraries order their names differently: pixman names channels from the high bits down,
// while the 24-bit names of SDL and libav follow memory order. With red mask 0xFF0000 on a
// little-endian machine blue is byte 0, so row "24" pairs r8g8b8 with BGR24.
const Format kFormats[] = {
    {"Copy32", &ConverterSet::copy32, ReferenceCopy32, 4, 32, 0xFF0000, 0xFF00, 0xFF,
     SDL_PIXELFORMAT_ARGB8888, PIXMAN_a8r8g8b8, AV_PIX_FMT_BGRA},
    {"Swap32", &ConverterSet::swap32, ReferenceSwap32, 4, 32, 0xFF, 0xFF00, 0xFF0000,
     SDL_PIXELFORMAT_XBGR8888, PIXMAN_x8b8g8r8, AV_PIX_FMT_RGB0},
    {"24", &ConverterSet::convert24, Reference24, 3, 24, 0xFF0000, 0xFF00, 0xFF, SDL_PIXELFORMAT_BGR24,
     PIXMAN_r8g8b8, AV_PIX_FMT_BGR24},
    {"24Swap", &ConverterSet::convert24Swap, Reference24Swap, 3, 24, 0xFF, 0xFF00, 0xFF0000,
     SDL_PIXELFORMAT_RGB24, PIXMAN_b8g8r8, AV_PIX_FMT_RGB24},
    {"565", &ConverterSet::convert565, Reference565, 2, 16, 0xF800, 0x7E0, 0x1F, SDL_PIXELFORMAT_RGB565,
     PIXMAN_r5g6b5, AV_PIX_FMT_RGB565LE},
    {"565Swap", &ConverterSet::convert565Swap, Reference565Swap, 2, 16, 0x1F, 0x7E0, 0xF800,
     SDL_PIXELFORMAT_BGR565, PIXMAN_b5g6r5, AV_PIX_FMT_BGR565LE},
    {"555", &ConverterSet::convert555, Reference555, 2, 16, 0x7C00, 0x3E0, 0x1F, SDL_PIXELFORMAT_RGB555,
     PIXMAN_x1r5g5b5, AV_PIX_FMT_RGB555LE},
    {"555Swap", &ConverterSet::convert555Swap, Reference555Swap, 2, 16, 0x1F, 0x3E0, 0x7C00,
     SDL_PIXELFORMAT_BGR555, PIXMAN_x1b5g5r5, AV_PIX_FMT_BGR555LE},
};

// Frames aligned like a surface's memory; the pitch is the row's bytes.
struct Frame {
  uint8_t* bytes;
  int pitch;
};
// No row padding: 640 pixels give a pitch of 1280, 1920 or 2560 bytes for 2, 3 or 4 bytes a pixel.
// These are multiples of 64, so each row starts aligned too. Registered benchmarks keep the raw
// pointer, so a frame has to last until they have run.
Frame NewFrame(int bytesPerPixel) {
  int pitch = kWidth * bytesPerPixel;
  return {static_cast<uint8_t*>(std::aligned_alloc(64, (size_t)pitch * kHeight)), pitch};
}

// Must be allocated before Pixman() is called, which binds the pointer at once; the other
// conversions read it when they run.
uint8_t* gSource;  // kWidth x kHeight Pixel32
constexpr int kSourcePitch = kWidth * 4;

using FrameConversion = std::function<void(Frame)>;

FrameConversion RowByRow(PixelConverter convert) {
  return [convert](Frame out) {
    for (int y = 0; y < kHeight; ++y)
      convert(reinterpret_cast<const Pixel32*>(gSource + y * kSourcePitch), out.bytes + y * out.pitch,
              kWidth);
  };
}

FrameConversion Sdl(const Format& format) {
  uint32_t to = format.sdlFormat;
  return [to](Frame out) {
    SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, gSource, kSourcePitch, to, out.bytes,
                      out.pitch);
  };
}

// Unlike its neighbours this needs the destination up front. The entry must carry the same frame,
// because the returned function ignores its argument and writes where the image points.
FrameConversion Pixman(const Format& format, Frame out) {
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                  reinterpret_cast<uint32_t*>(gSource), kSourcePitch);
  pixman_image_t* to = pixman_image_create_bits(format.pixmanFormat, kWidth, kHeight,
                                                reinterpret_cast<uint32_t*>(out.bytes), out.pitch);
  return [from, to](Frame) {  // the images are bound to their buffers
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  };
}

// The context is made once here, so its setup stays out of the timings. Source and destination
// sizes are equal, so only the pixel format changes.
FrameConversion Swscale(const Format& format) {
  SwsContext* context = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight,
                                       format.swscaleFormat, SWS_POINT, nullptr, nullptr, nullptr);
  return [context](Frame out) {
    // sws_scale takes arrays of planes; these packed formats use the first, and the rest stay
    // null.
    const uint8_t* from[4] = {gSource};
    const int fromPitch[4] = {kSourcePitch};
    uint8_t* to[4] = {out.bytes};
    const int toPitch[4] = {out.pitch};
    sws_scale(context, from, fromPitch, 0, kHeight, to, toPitch);
  };
}

// Copies as many bytes as the destination row holds, not the source row: for a 2-byte format, the
// first 1280 of 2560. The result is no picture, just a yardstick for moving that much memory.
FrameConversion Memcpy(const Format& format) {
  size_t bytes = (size_t)kWidth * format.bytesPerPixel;
  return [bytes](Frame out) {
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(out.bytes + y * out.pitch, gSource + y * kSourcePitch, bytes);
  };
}

// Bytes of `frame` that differ from `ours`, with a line about the first.
long CountDifferences(const char* who, const Format& format, Frame ours, Frame frame) {
  long differing = 0, first = -1;
  size_t size = (size_t)ours.pitch * kHeight;
  for (size_t i = 0; i < size; ++i)
    if (ours.bytes[i] != frame.bytes[i] && differing++ == 0) first = (long)i;
  // Dividing the offset works because rows have no padding. In a 3-byte format offset 1000 is
  // pixel 333, byte 1; pixels count through the whole frame, so pixel 650 is column 10 of row 1.
  if (differing)
    std::printf(
        "%-8s %-8s differs from ours in %ld of %zu bytes; first at pixel %ld byte %ld: %02X, ours %02X\n",
        format.name, who, differing, size, first / format.bytesPerPixel, first % format.bytesPerPixel,
        frame.bytes[first], ours.bytes[first]);
  return differing;
}

// A negative `differing` means the frame was not compared and leaves the counter out; 0 means
// compared and equal, and is shown.
void Register(const Format& format, const char* who, const FrameConversion& convert, Frame out,
              long differing) {
  std::string name = std::string(format.name) + "/" + who;
  // Captures by value, since the benchmark runs after the caller's entries are gone.
  benchmark::RegisterBenchmark(name.c_str(), [convert, out, differing](benchmark::State& state) {
    for (auto _ : state) {
      convert(out);
      benchmark::DoNotOptimize(out.bytes);
      benchmark::ClobberMemory();
    }
    if (differing >= 0) state.counters["differing_bytes"] = (double)differing;
  })->Unit(benchmark::kMicrosecond);
}

// Fills the source frame, converts it once with everyone, compares and
// registers the benchmarks; runs before the benchmark library's main.
bool RegisterAll() {
  av_log_set_level(AV_LOG_ERROR);  // libswscale's notes about chroma interpolation
  gSource = static_cast<uint8_t*>(std::aligned_alloc(64, (size_t)kSourcePitch * kHeight));
  // A fixed seed gives the same frame on every run, so difference counts can be compared between
  // runs. The high byte is random as well.
  std::mt19937 random(7);
  for (int i = 0; i < kSourcePitch * kHeight; i += 4) {
    uint32_t pixel = random();
    std::memcpy(gSource + i, &pixel, 4);
  }

  std::printf("Converters chosen for this processor: %s\n", ChosenConverters().name);
  std::vector<const ConverterSet*> versions;  // the fastest first
  // Inserting at the front reverses the order of ConverterSets(). Sets this processor cannot run
  // are dropped here, because each one kept is executed below.
  for (const ConverterSet* set : ConverterSets())
    if (CpuRuns(set->needs)) versions.insert(versions.begin(), set);

  for (const Format& format : kFormats) {
    Frame ours = NewFrame(format.bytesPerPixel);
    // What the display runs: the exported converter for the format.
    FrameConversion oursConversion =
        RowByRow(SelectConverter(format.bitsPerPixel, format.redMask, format.greenMask, format.blueMask));
    oursConversion(ours);

    struct Entry {
      const char* who;
      FrameConversion convert;
      Frame out;
    };
    std::vector<Entry> entries;
    // Shares the baseline frame: its turn in the loop clears and refills `ours`, then compares it
    // with itself, giving 0. Later entries are compared with that refilled frame.
    entries.push_back({"ours", oursConversion, ours});
    for (const ConverterSet* set : versions)
      entries.push_back({set->name, RowByRow(set->*format.member), NewFrame(format.bytesPerPixel)});
    entries.push_back({"reference", RowByRow(format.reference), NewFrame(format.bytesPerPixel)});
    entries.push_back({"SDL", Sdl(format), NewFrame(format.bytesPerPixel)});
    // Made before the entry because both the pixman image and the entry need this same buffer.
    Frame pixmanOut = NewFrame(format.bytesPerPixel);
    entries.push_back({"pixman", Pixman(format, pixmanOut), pixmanOut});
    entries.push_back({"swscale", Swscale(format), NewFrame(format.bytesPerPixel)});

    for (const Entry& entry : entries) {
      // A byte that only one side leaves unwritten shows up as a difference unless the other wrote
      // 0xAA there; a byte both leave alone counts as equal.
      std::memset(entry.out.bytes, 0xAA, (size_t)entry.out.pitch * kHeight);  // shows bytes left unwritten
      entry.convert(entry.out);
      Register(format, entry.who, entry.convert, entry.out,
               CountDifferences(entry.who, format, ours, entry.out));
    }
    Register(format, "memcpy", Memcpy(format), NewFrame(format.bytesPerPixel), -1);
  }
  return true;
}

// The initializer does the work, so the conversions and their report happen on each start,
// whatever benchmark filter the command line gives.
const bool kRegistered = RegisterAll();

}  // namespace

BENCHMARK_MAIN();
