// The present policy, without any server: what a present sends for what
// changed since the last send, and how long it waits for each way of pacing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/present_policy.h"

namespace {

using namespace core;

// Table-driven checks of three pure decisions: PresentChoose turns a changed band and spoilt bits
// into a plan, PresentWayChanges compares two ways of presenting and yields such bits, and
// PacePlan turns pacing state, refresh kind and time into a wait. Nothing is shared between cases
// except constants, so they may run in any order. Rectangles are compared as text, because RECT
// has no equality operator and a failure then prints the coordinates. PacePlan is the one call
// that updates its input, so its cases state the expected state afterwards too.
std::string Text(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// The changed part of a 640-wide picture: rows [first, last).
RECT Rows(int first, int last) { return RECT{0, first, 640, last}; }
// Still 640 wide: a changed band counts as empty because it has no rows (bottom equals top), not
// because its width is zero.
const RECT kNone = Rows(0, 0);
const RECT kPicture{0, 0, 640, 480};

TEST(PresentChoose, OnlyThePictureChangedSendsTheBandWhereTheStretchKeepsRowsWhole) {
  struct Case {
    // Shown by SCOPED_TRACE, so that a failure inside the loop tells which row of the table it
    // belongs to.
    const char* name;
    RECT changed, source, dest;
    PresentSend send;
    // Left empty for the other kinds of send; for kSendWhole the check takes source and dest
    // themselves as the expected area.
    RECT drawSource, drawDest;  // for kSendParts
  };
  // x2 is 1280 x 960 placed at 10,20, so scale and offset are both tested: rows 100 to 140 land at
  // 20 + 2 * 100 = 220 to 20 + 2 * 140 = 300. A plan that forgot the offset would pass at x1 and
  // x4, which start at 0,0.
  const RECT x1 = kPicture, x2{10, 20, 1290, 980}, x4{0, 0, 2560, 1920};
  const Case cases[] = {
      {"unchanged", kNone, kPicture, x1, kSendNothing, {}, {}},
      {"band at 1 x", Rows(100, 140), kPicture, x1, kSendParts, {0, 100, 640, 140}, {0, 100, 640, 140}},
      {"band at 2 x, window offset", Rows(100, 140), kPicture, x2, kSendParts, {0, 100, 640, 140},
       {10, 220, 1290, 300}},
      {"first row at 4 x", Rows(0, 1), kPicture, x4, kSendParts, {0, 0, 640, 1}, {0, 0, 2560, 4}},
      {"last row at 1 x", Rows(479, 480), kPicture, x1, kSendParts, {0, 479, 640, 480}, {0, 479, 640, 480}},
      {"every row", Rows(0, 480), kPicture, x2, kSendParts, kPicture, x2},
      {"stretch not in whole rows", Rows(100, 140), kPicture, {0, 0, 700, 500}, kSendWhole, {}, {}},
      {"shrunk", Rows(100, 140), kPicture, {0, 0, 320, 240}, kSendWhole, {}, {}},
      {"source below the top, band cut to it", Rows(50, 150), {0, 100, 640, 300}, {0, 0, 640, 400},
       kSendParts, {0, 100, 640, 150}, {0, 0, 640, 100}},
      {"changed rows outside the source", Rows(300, 310), {0, 0, 640, 240}, x1, kSendWhole, {}, {}},
      {"empty source", Rows(0, 10), {0, 0, 640, 0}, x1, kSendWhole, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero spoilt bits, so the outcome depends on the rectangles alone. With source rows 100 to
    // 300 shown at twice their size, the changed rows 50 to 150 are cut to 100 to 150 and drawn at
    // 0 to 100.
    const PresentPlan plan = PresentChoose(0, c.changed, c.source, c.dest);
    EXPECT_EQ(plan.send, c.send);
    // A whole send forced by an uneven stretch or by rows outside the source still counts as a new
    // picture, since rows did change.
    EXPECT_EQ(plan.distinct, c.send != kSendNothing);
    if (c.send == kSendNothing) {
      EXPECT_EQ(plan.areaCount, 0);
      continue;
    }
    // An assertion rather than an expectation, because areas[0] is read next and has a meaning
    // only when the plan holds an area.
    ASSERT_EQ(plan.areaCount, 1);
    const RECT wantSource = c.send == kSendWhole ? c.source : c.drawSource;
    const RECT wantDest = c.send == kSendWhole ? c.dest : c.drawDest;
    EXPECT_EQ(Text(plan.areas[0].source), Text(wantSource));
    EXPECT_EQ(Text(plan.areas[0].dest), Text(wantDest));
  }
}

// Whatever may have spoilt the window sends the whole picture, changed or
// not; it counts as a new picture only when its pixels (or the record of
// them) are new.
TEST(PresentChoose, AnythingSpoiltSendsTheWholePicture) {
  // The last entry joins two bits, so a plan that compared the value with single reasons instead
  // of testing for any bit would fail here.
  const unsigned spoilers[] = {kSpoiltNothingSent,  kSpoiltOtherWindow, kSpoiltSurfaceReplaced,
                               kSpoiltOtherRects,   kSpoiltExposed,     kSpoiltMoved,
                               kSpoiltResized,      kSpoiltExposed | kSpoiltMoved};
  const RECT dest{10, 20, 1290, 980};
  for (unsigned spoilt : spoilers)
    for (const RECT& changed : {kNone, Rows(100, 140)}) {
      SCOPED_TRACE("spoilt " + std::to_string(spoilt) + ", changed " + Text(changed));
      const PresentPlan plan = PresentChoose(spoilt, changed, kPicture, dest);
      EXPECT_EQ(plan.send, kSendWhole);
      // The equality is enough because no entry joins kSpoiltNothingSent with another bit; an
      // entry that did would need a mask test here.
      EXPECT_EQ(plan.distinct, changed.bottom > changed.top || spoilt == kSpoiltNothingSent);
      ASSERT_EQ(plan.areaCount, 1);
      EXPECT_EQ(Text(plan.areas[0].source), Text(kPicture));
      EXPECT_EQ(Text(plan.areas[0].dest), Text(dest));
    }
}

TEST(PresentWayChanges, EachPartOfTheWayIsTold) {
  int memoryA = 0, memoryB = 0;
  // Each single-change case below alters one member of this, so an unexpected extra bit points to
  // a comparison of the wrong member.
  const PresentWay last{7, 3, &memoryA, kPicture, {0, 0, 1280, 960}};
  struct Case {
    const char* name;
    PresentWay now;
    unsigned changes;
  };
  const Case cases[] = {
      {"the same", last, 0},
      {"another window", {8, 3, &memoryA, kPicture, {0, 0, 1280, 960}}, kSpoiltOtherWindow},
      {"surface replaced", {7, 4, &memoryA, kPicture, {0, 0, 1280, 960}}, kSpoiltSurfaceReplaced},
      {"other memory", {7, 3, &memoryB, kPicture, {0, 0, 1280, 960}}, kSpoiltSurfaceReplaced},
      {"other source", {7, 3, &memoryA, {0, 0, 640, 479}, {0, 0, 1280, 960}}, kSpoiltOtherRects},
      {"other dest", {7, 3, &memoryA, kPicture, {1, 0, 1281, 960}}, kSpoiltOtherRects},
      {"everything", {8, 4, &memoryB, kPicture, {0, 0, 640, 480}},
       kSpoiltOtherWindow | kSpoiltSurfaceReplaced | kSpoiltOtherRects},
  };
  // The bits add up, and a new third member or a new second member both give
  // kSpoiltSurfaceReplaced, so the last case, with both, still has that bit once.
  for (const Case& c : cases) EXPECT_EQ(PresentWayChanges(last, c.now), c.changes) << c.name;
}

// ---- Pacing -----------------------------------------------------------------------
constexpr int64_t kMs = 1000000;
constexpr int64_t kT = 1000 * kMs;  // some time after the clock's start
// In nanoseconds, like all the times here, and a round number so that the expected ticks can be
// read off: kT + 25 ms lies between the ticks at 20 and 30 ms.
constexpr int64_t kP = 10 * kMs;    // a 100 Hz refresh

TEST(PacePlan, WaitsForEachWayOfPacing) {
  struct Case {
    const char* name;
    // Members in order: period, anchor, asked, askedAt. A period of 0 means none is known yet, and
    // an anchor of 0 that no clock tick has been fixed.
    PaceState before;
    PaceRefresh refresh;
    bool camera, input;
    int64_t now;
    // Members in order: ask, restNs, until. The rest is a duration, while until is a point in time
    // on the same clock as now.
    PaceWait wait;
    PaceState after;
  };
  // What an unknown period becomes; the case without a window expects it in the state as well as
  // in the deadline.
  const int64_t p60 = PacePeriodOf(60);
  const Case cases[] = {
      // The clock: the next tick after now, on the grid of the first present.
      {"clock, first present", {kP, 0, false, 0}, kPaceClock, false, false, kT, {false, 0, kT + kP},
       {kP, kT, false, 0}},
      {"clock, between ticks", {kP, kT, false, 0}, kPaceClock, false, false, kT + 25 * kMs,
       {false, 0, kT + 30 * kMs}, {kP, kT, false, 0}},
      {"clock, on a tick", {kP, kT, false, 0}, kPaceClock, false, false, kT + 2 * kP, {false, 0, kT + 3 * kP},
       {kP, kT, false, 0}},
      {"clock, no window yet", {0, 0, false, 0}, kPaceClock, false, false, kT, {false, 0, kT + p60},
       {p60, kT, false, 0}},
      // The rest between camera frames: up to kIdlePeriods past the refresh.
      {"clock, camera", {kP, kT, false, 0}, kPaceClock, true, false, kT + 5 * kMs,
       {false, (1 + kIdlePeriods) * kP, kT + kP}, {kP, kT, false, 0}},
      {"clock, camera, input waiting", {kP, kT, false, 0}, kPaceClock, true, true, kT + 5 * kMs,
       {false, 0, kT + kP}, {kP, kT, false, 0}},
      {"clock, input waiting, no camera", {kP, kT, false, 0}, kPaceClock, false, true, kT,
       {false, 0, kT + kP}, {kP, kT, false, 0}},
      // Notifications: one asked for at a time, waited for kStallPeriods at most.
      {"notified, first", {kP, 0, false, 0}, kPaceNotified, false, false, kT, {true, 0, kT + kStallPeriods * kP},
       {kP, 0, true, kT}},
      {"notified, camera", {kP, 0, false, 0}, kPaceNotified, true, false, kT,
       {true, (1 + kIdlePeriods) * kP, kT + kStallPeriods * kP}, {kP, 0, true, kT}},
      {"notified, one still to come", {kP, 0, true, kT}, kPaceNotified, false, false, kT + 500 * kMs,
       {false, 0, kT + 500 * kMs + kStallPeriods * kP}, {kP, 0, true, kT}},
      {"notified, one a second late", {kP, 0, true, kT}, kPaceNotified, false, false,
       kT + kForgetNotificationAfterNs, {false, 0, kT + kForgetNotificationAfterNs + kStallPeriods * kP},
       {kP, 0, true, kT}},
      {"notified, one taken as lost", {kP, 0, true, kT}, kPaceNotified, false, false, kT + 1500 * kMs,
       {true, 0, kT + 1500 * kMs + kStallPeriods * kP}, {kP, 0, true, kT + 1500 * kMs}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaceState state = c.before;
    // The next tick is strictly later than now: at exactly kT + 20 ms the wait runs to 30 ms, not
    // to zero length. A notification is likewise given up only past the limit: at exactly
    // kForgetNotificationAfterNs nothing is asked, at 1500 ms a new one is and askedAt moves.
    const PaceWait wait = PacePlan(&state, c.refresh, c.camera, c.input, c.now);
    EXPECT_EQ(wait.ask, c.wait.ask);
    EXPECT_EQ(wait.restNs, c.wait.restNs);
    EXPECT_EQ(wait.until, c.wait.until);
    EXPECT_EQ(state.period, c.after.period);
    EXPECT_EQ(state.anchor, c.after.anchor);
    EXPECT_EQ(state.asked, c.after.asked);
    EXPECT_EQ(state.askedAt, c.after.askedAt);
  }
}

TEST(PacePlan, PeriodsAndTheLostNotification) {
  struct Case {
    double rate;
    int64_t period;
  };
  // Fractions of a nanosecond are dropped: 1000000000 / 60 is 16666666.67 and gives 16666666. Zero
  // and negative rates fall back to 60 Hz, which also keeps a division by zero out.
  const Case cases[] = {{60, 16666666}, {144, 6944444}, {30, 33333333}, {0, 16666666}, {-5, 16666666}};
  for (const Case& c : cases) EXPECT_EQ(PacePeriodOf(c.rate), c.period) << c.rate;

  // The fallback is one period from now, not a tick on a grid: the anchor is 0 here and plays no
  // part.
  EXPECT_EQ(PaceAfterLostNotification(PaceState{kP, 0, false, 0}, kT), kT + kP);
  EXPECT_EQ(PaceAfterLostNotification(PaceState{0, 0, false, 0}, kT), kT + PacePeriodOf(60));
}

}  // namespace
