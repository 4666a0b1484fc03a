// The presents' nearest-pixel stretch (core/stretch_nearest.h) on every
// kernel set this processor runs: the pixels SDL_BlitScaled gives at every
// size, any part drawn alone exactly that part of the whole, and the
// destination span of a source span as the rule has it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/stretch_nearest.h"

namespace {

using core::StretchKernels;

// Compares the stretch kernels with two references: SDL's own scaled blit for whole pictures, and
// the kernels' whole stretch for parts drawn alone. Surfaces are filled with seeded noise, so
// equal seeds and sizes give equal bytes and different seeds make an unwritten pixel stand out.
// Each test frees the surfaces it gets from Noise, and reuses one column buffer across its calls.
// The last test needs no surface: it checks the destination span against a pixel-by-pixel search.
// Kernel sets whose needs the processor does not meet are left out, as running them could stop the
// program on an unknown instruction.
std::vector<const StretchKernels*> RunnableSets() {
  std::vector<const StretchKernels*> sets;
  for (const StretchKernels* k : core::StretchKernelSets())
    if (CpuRuns(k->needs)) sets.push_back(k);
  return sets;
}

Uint32 FormatOf(int bytesPerPixel) {
  // Every size other than 4 and 3 ends as RGB565, so callers must pass 4, 3 or 2.
  return bytesPerPixel == 4   ? SDL_PIXELFORMAT_ARGB8888
         : bytesPerPixel == 3 ? SDL_PIXELFORMAT_RGB24
                              : SDL_PIXELFORMAT_RGB565;
}

// A surface of noise, so that a pixel from the wrong place shows.
SDL_Surface* Noise(int width, int height, int bytesPerPixel, uint32_t seed) {
  // The caller owns the surface and must free it with SDL_FreeSurface.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 8 * bytesPerPixel, FormatOf(bytesPerPixel));
  // The shifts below can never leave zero, so the start must not be zero; the added 1 gives even
  // seed 0 a usable start.
  uint32_t state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x + 4 <= s->pitch; x += 4) {
      // One xorshift step per four bytes. It is written out here so that the bytes depend on
      // nothing but the seed and the surface's layout.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Goes by bytes of the row, padding included, not by pixels: with 3 bytes per pixel a word
      // covers parts of two pixels. The copy also avoids writing through a pointer of another
      // type.
      std::memcpy(static_cast<uint8_t*>(s->pixels) + (size_t)y * s->pitch + x, &state, 4);
    }
  // SDL gives surfaces with an alpha channel blending by default. The noise has random alpha, so
  // SDL_BlitScaled would mix source and destination instead of copying, and the 4-byte comparison
  // would fail.
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

// Pixels of the rectangle `r` of two surfaces that differ; the first in `where`.
int Differences(SDL_Surface* a, SDL_Surface* b, const RECT& r, std::string* where) {
  const int bpp = a->format->BytesPerPixel;
  int wrong = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* rowA = static_cast<uint8_t*>(a->pixels) + (size_t)y * a->pitch;
    const uint8_t* rowB = static_cast<uint8_t*>(b->pixels) + (size_t)y * b->pitch;
    // The width is tested first, because a negative one cast to size_t would become a huge length.
    // Equal rows are skipped whole, which keeps large surfaces quick; only a differing row is
    // searched pixel by pixel.
    if (r.right <= r.left || std::memcmp(rowA + (size_t)r.left * bpp, rowB + (size_t)r.left * bpp,
                                         (size_t)(r.right - r.left) * bpp) == 0)
      continue;
    for (int x = r.left; x < r.right; ++x)
      if (std::memcmp(rowA + (size_t)x * bpp, rowB + (size_t)x * bpp, bpp) != 0 && wrong++ == 0)
        *where = std::to_string(x) + "," + std::to_string(y);
  }
  return wrong;
}

struct Size {
  int width, height;
};

TEST(StretchNearest, EverySizeGivesSdlsPixels) {
  // Whole factors, uneven stretches, shrinking, a single pixel, and shapes stretched one way while
  // shrunk the other, such as 17 x 4000.
  const Size sizes[] = {{640, 480},   {1280, 960}, {1920, 1080}, {2560, 1920}, {700, 500},
                        {1283, 967},  {320, 240},  {333, 211},   {1, 1},       {639, 481},
                        {3001, 2001}, {17, 4000},  {8000, 40}};
  const RECT sources[] = {{0, 0, 640, 480}, {10, 20, 300, 200}};
  // Must have room for the widest destination; the widest here is 8000, so a larger size in the
  // table needs a larger buffer.
  std::vector<int32_t> columns(8192);
  for (const StretchKernels* kernels : RunnableSets())
    for (int bpp : {4, 3, 2}) {
      SDL_Surface* picture = Noise(640, 480, bpp, 1);
      for (const RECT& from : sources)
        for (const Size& size : sizes) {
          SCOPED_TRACE(std::string(kernels->name) + ", " + std::to_string(bpp) + " bytes, onto " +
                       std::to_string(size.width) + " x " + std::to_string(size.height) + " from " +
                       std::to_string(from.left) + "," + std::to_string(from.top));
          // Seeds 2 and 3 differ, so a pixel that one of the two stretches leaves unwritten does
          // not match by having started equal.
          SDL_Surface* ours = Noise(size.width, size.height, bpp, 2);
          SDL_Surface* sdls = Noise(size.width, size.height, bpp, 3);
          SDL_Rect sdlFrom{from.left, from.top, from.right - from.left, from.bottom - from.top};
          SDL_Rect sdlTo{0, 0, size.width, size.height};
          ASSERT_EQ(SDL_BlitScaled(picture, &sdlFrom, sdls, &sdlTo), 0) << SDL_GetError();
          const RECT whole{0, 0, size.width, size.height};
          // The rectangle is passed twice: first as the place of the whole picture, then as the
          // part to draw, here all of it.
          core::StretchNearestWith(*kernels, static_cast<const uint8_t*>(picture->pixels), picture->pitch,
                                   from, static_cast<uint8_t*>(ours->pixels), ours->pitch, whole, whole, bpp,
                                   columns.data());
          std::string where;
          EXPECT_EQ(Differences(ours, sdls, whole, &where), 0) << "first at " << where;
          SDL_FreeSurface(ours);
          SDL_FreeSurface(sdls);
        }
      SDL_FreeSurface(picture);
    }
}

// Parts of every shape drawn alone into a surface of other pixels: inside
// the part the whole stretch's pixels, outside it nothing touched.
TEST(StretchNearest, APartDrawnAloneIsThatPartOfTheWhole) {
  const Size sizes[] = {{1920, 1080}, {700, 500}, {320, 240}, {641, 479}};
  // A fixed seed, so a failing part comes back on the next run.
  std::mt19937 random(5);
  std::vector<int32_t> columns(8192);
  for (const StretchKernels* kernels : RunnableSets())
    for (int bpp : {4, 2}) {
      SDL_Surface* picture = Noise(640, 480, bpp, 7);
      const RECT from{0, 0, 640, 480};
      for (const Size& size : sizes) {
        // The window's surface is larger than the picture's place in it.
        const RECT to{5, 3, 5 + size.width, 3 + size.height};
        // The picture starts at 5,3 in a surface 9 wider and 7 higher, which leaves 5 columns on
        // its left, 4 on its right, 3 rows above and 4 below. A write past any side of it
        // therefore lands in pixels that are checked.
        SDL_Surface* whole = Noise(size.width + 9, size.height + 7, bpp, 8);
        core::StretchNearestWith(*kernels, static_cast<const uint8_t*>(picture->pixels), picture->pitch, from,
                                 static_cast<uint8_t*>(whole->pixels), whole->pitch, to, to, bpp,
                                 columns.data());
        for (int round = 0; round < 12; ++round) {
          // Both get seed 9 and so start equal, while the whole was made with seed 8. Inside the
          // part, pixels must match the whole; outside it, the untouched copy.
          SDL_Surface* part = Noise(size.width + 9, size.height + 7, bpp, 9);
          SDL_Surface* untouched = Noise(size.width + 9, size.height + 7, bpp, 9);
          const int left = to.left + (int)(random() % size.width),
                    top = to.top + (int)(random() % size.height);
          // At least one pixel wide and never past the picture: for width 320 the right edge is
          // 325, and the largest left, 324, gives exactly 324 + 1 + 0 = 325.
          const int right = left + 1 + (int)(random() % (to.right - left));
          const int bottom = top + 1 + (int)(random() % (to.bottom - top));
          // The first round draws everything through the same path, so the full part is tested as
          // well as the random ones.
          const RECT clip = round == 0 ? to : RECT{left, top, right, bottom};
          SCOPED_TRACE(std::string(kernels->name) + ", " + std::to_string(bpp) + " bytes, onto " +
                       std::to_string(size.width) + " x " + std::to_string(size.height) + ", part " +
                       std::to_string(clip.left) + "," + std::to_string(clip.top) + "-" +
                       std::to_string(clip.right) + "," + std::to_string(clip.bottom));
          // The scale comes from `to`, and `clip` only limits what is written. A kernel that
          // restarted its source position at the clip's edge would show shifted pixels.
          core::StretchNearestWith(*kernels, static_cast<const uint8_t*>(picture->pixels), picture->pitch,
                                   from, static_cast<uint8_t*>(part->pixels), part->pitch, to, clip, bpp,
                                   columns.data());
          std::string where;
          EXPECT_EQ(Differences(part, whole, clip, &where), 0) << "inside, first at " << where;
          const RECT everything{0, 0, part->w, part->h};
          // Outside the part: the bytes it had, row by row around the part.
          const RECT outside[] = {{0, 0, everything.right, clip.top},
                                  {0, clip.bottom, everything.right, everything.bottom},
                                  {0, clip.top, clip.left, clip.bottom},
                                  {clip.right, clip.top, everything.right, clip.bottom}};
          // The side strips cover only the clip's own rows, so the four do not overlap and
          // together with the clip make up the whole surface.
          for (const RECT& r : outside)
            EXPECT_EQ(Differences(part, untouched, r, &where), 0) << "outside, at " << where;
          SDL_FreeSurface(part);
          SDL_FreeSurface(untouched);
        }
        SDL_FreeSurface(whole);
      }
      SDL_FreeSurface(picture);
    }
}

// The span is exactly the destination pixels whose source pixel lies in the
// source span, for stretches up, down and by whole factors.
TEST(StretchNearest, DestinationSpansFollowTheRule) {
  // Here width is the length of the source and height that of the destination along one axis, not
  // the two sides of a picture.
  const Size stretches[] = {{640, 1920}, {480, 1080}, {640, 640}, {480, 240},
                            {640, 333},  {7, 8192},   {640, 1}};
  for (const Size& s : stretches) {
    const core::StretchAxis axis = core::StretchAxisOf(s.width, s.height);
    std::vector<int> shown(s.height);
    for (int d = 0; d < s.height; ++d) {
      shown[d] = core::StretchSourceOf(axis, d);
      // An index at the source's length or beyond would read outside the picture. Together with
      // the order checked next, it means the pixels showing any source span form one unbroken run,
      // which a first and last can describe.
      ASSERT_LT(shown[d], s.width);
      if (d > 0) {
        ASSERT_GE(shown[d], shown[d - 1]);
      }
    }
    // The steps keep long axes affordable: for 640 they are 13 and 18. For 7 both are 1, so every
    // span is tried. Starting `to` at `from` includes empty spans, which must give no destination
    // pixel.
    for (int from = 0; from < s.width; from += 1 + s.width / 50)
      for (int to = from; to <= s.width; to += 1 + s.width / 37) {
        int first = -1, last = -1;
        core::StretchDestSpan(axis, from, to, &first, &last);
        // Tested in both directions, so a span too wide fails as surely as one too narrow. When
        // shrinking, a source span that no destination pixel shows must come out empty.
        for (int d = 0; d < s.height; ++d)
          ASSERT_EQ(d >= first && d < last, shown[d] >= from && shown[d] < to)
              << s.width << " onto " << s.height << ", source " << from << "-" << to << ", pixel " << d;
      }
  }
}

}  // namespace
