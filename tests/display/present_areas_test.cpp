// The present policy for pictures whose changed rectangles are named: the
// image of each under the stretch, at any size, and the whole picture when
// anything else spoilt the window or too many are named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/present_policy.h"

namespace {

using namespace core;

// Renders a rectangle as text because RECT has no equality operator; a failed expectation then
// prints all four edges of both sides at once.
std::string Text(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

const RECT kPicture{0, 0, 640, 480};

// Runs with no spoilt flags, so the rectangles alone decide the plan. Each is cut to the source,
// then scaled and moved by the stretch from source to dest.
TEST(PresentChooseAreas, EachChangedRectangleIsSentAsItsImageAtAnyStretch) {
  struct Case {
    const char* name;
    std::vector<RECT> changed;
    RECT source, dest;
    PresentSend send;
    // Independent of send: halving drops column 2, so nothing is sent, yet the picture still
    // counts as changed. Rectangles that are empty or outside the source leave it false.
    bool distinct;                   // the picture counts as changed
    // Compared index by index, so areas must come out in the order the rectangles were named.
    std::vector<PresentArea> areas;  // for kSendParts
  };
  // x2 doubles and offsets by 10,20: left 100 becomes 210 and top 16 becomes 52. hd scales by 3
  // across and 2.25 down: 16,16 becomes 48,36. With small, window column 0 shows picture column 1
  // and no window column shows column 2, which fits sampling at pixel centres.
  const RECT x1 = kPicture, x2{10, 20, 1290, 980}, hd{0, 0, 1920, 1080}, small{0, 0, 320, 240};
  const Case cases[] = {
      {"nothing changed", {}, kPicture, hd, kSendNothing, false, {}},
      {"an icon at 1 x",
       {{16, 16, 32, 32}},
       kPicture,
       x1,
       kSendParts,
       true,
       {{{16, 16, 32, 32}, {16, 16, 32, 32}}}},
      {"an icon at 2 x, window offset",
       {{100, 16, 116, 32}},
       kPicture,
       x2,
       kSendParts,
       true,
       {{{100, 16, 116, 32}, {210, 52, 242, 84}}}},
      {"an icon at 1920 x 1080",
       {{16, 16, 32, 32}},
       kPicture,
       hd,
       kSendParts,
       true,
       {{{16, 16, 32, 32}, {48, 36, 96, 72}}}},
      {"the last icon at 1920 x 1080",
       {{624, 464, 640, 480}},
       kPicture,
       hd,
       kSendParts,
       true,
       {{{624, 464, 640, 480}, {1872, 1044, 1920, 1080}}}},
      {"two icons, in order",
       {{624, 464, 640, 480}, {16, 16, 32, 32}},
       kPicture,
       hd,
       kSendParts,
       true,
       {{{624, 464, 640, 480}, {1872, 1044, 1920, 1080}}, {{16, 16, 32, 32}, {48, 36, 96, 72}}}},
      {"all of it", {kPicture}, kPicture, hd, kSendParts, true, {{kPicture, hd}}},
      {"halved: a shown column",
       {{1, 0, 2, 480}},
       kPicture,
       small,
       kSendParts,
       true,
       {{{1, 0, 2, 480}, {0, 0, 1, 240}}}},
      {"halved: a column no window pixel shows", {{2, 0, 3, 480}}, kPicture, small, kSendNothing, true, {}},
      {"cut to the source",
       {{600, 460, 700, 500}},
       {0, 0, 620, 470},
       {0, 0, 620, 470},
       kSendParts,
       true,
       {{{600, 460, 620, 470}, {600, 460, 620, 470}}}},
      {"outside the source", {{0, 300, 640, 310}}, {0, 0, 640, 240}, x1, kSendNothing, false, {}},
      {"empty rectangles", {{5, 5, 5, 9}, {7, 7, 3, 9}}, kPicture, x1, kSendNothing, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PresentPlan plan = PresentChooseAreas(0, c.changed.data(), (int)c.changed.size(), c.source, c.dest);
    EXPECT_EQ(plan.send, c.send);
    EXPECT_EQ(plan.distinct, c.distinct);
    // Fatal on a mismatch, so the loop below cannot index past the end of c.areas.
    ASSERT_EQ(plan.areaCount, (int)c.areas.size());
    for (int i = 0; i < plan.areaCount; ++i) {
      EXPECT_EQ(Text(plan.areas[i].source), Text(c.areas[i].source));
      EXPECT_EQ(Text(plan.areas[i].dest), Text(c.areas[i].dest));
    }
  }
}

// Anything that spoilt the window, or more rectangles than a plan holds,
// sends the whole picture.
TEST(PresentChooseAreas, SpoiltOrTooManySendsTheWholePicture) {
  const RECT dest{0, 0, 1920, 1080};
  const RECT icon{16, 16, 32, 32};
  // Each reason is tried alone, and any one is enough to override the named rectangles.
  for (unsigned spoilt : {kSpoiltNothingSent, kSpoiltExposed, kSpoiltResized, kSpoiltSurfaceReplaced}) {
    SCOPED_TRACE(spoilt);
    for (int count : {0, 1}) {
      const PresentPlan plan = PresentChooseAreas(spoilt, &icon, count, kPicture, dest);
      EXPECT_EQ(plan.send, kSendWhole);
      // With no rectangles named, an exposed, resized or replaced window gets the same picture
      // again, so it is not distinct; if nothing was sent before, the picture is new regardless.
      EXPECT_EQ(plan.distinct, count > 0 || spoilt == kSpoiltNothingSent);
      ASSERT_EQ(plan.areaCount, 1);
      EXPECT_EQ(Text(plan.areas[0].dest), Text(dest));
    }
  }
  // One more than a plan holds. The copies are identical, and duplicates are neither merged nor
  // dropped before counting.
  std::vector<RECT> many(kMaxPresentAreas + 1, icon);
  PresentPlan plan = PresentChooseAreas(0, many.data(), (int)many.size(), kPicture, dest);
  EXPECT_EQ(plan.send, kSendWhole);
  EXPECT_TRUE(plan.distinct);
  // The same array with a count one lower fits exactly: the limit is inclusive, and every copy
  // gets its own area.
  plan = PresentChooseAreas(0, many.data(), kMaxPresentAreas, kPicture, dest);
  EXPECT_EQ(plan.send, kSendParts);
  EXPECT_EQ(plan.areaCount, kMaxPresentAreas);
}

}  // namespace
