// The present policy (present_policy.h): what to send, and how long to wait.
#include "present_policy.h"

#include <algorithm>

#include "stretch_nearest.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rows of `source` that `changed` covers, and where they land in `dest`,
// when the stretch maps each source row onto a whole number of destination
// rows: then drawing them alone gives the same pixels as drawing all. False
// otherwise, or when none of the changed rows is in the source.
bool Band(const RECT& changed, const RECT& source, const RECT& dest, core::PresentArea* band) {
  const int sourceHeight = source.bottom - source.top, destHeight = dest.bottom - dest.top;
  if (sourceHeight <= 0 || destHeight % sourceHeight != 0) return false;
  const int factor = destHeight / sourceHeight;
  const int top = changed.top > source.top ? changed.top - source.top : 0;
  const int bottom = changed.bottom < source.bottom ? changed.bottom - source.top : sourceHeight;
  if (top >= bottom) return false;
  band->source = RECT{source.left, source.top + top, source.right, source.top + bottom};
  band->dest = RECT{dest.left, dest.top + top * factor, dest.right, dest.top + bottom * factor};
  return true;
}

}  // namespace

unsigned core::PresentWayChanges(const PresentWay& last, const PresentWay& now) {
  unsigned changes = 0;
  if (now.window != last.window) changes |= kSpoiltOtherWindow;
  if (now.surface != last.surface || now.memory != last.memory) changes |= kSpoiltSurfaceReplaced;
  if (!SameRect(now.source, last.source) || !SameRect(now.dest, last.dest)) changes |= kSpoiltOtherRects;
  return changes;
}

core::PresentPlan core::PresentChoose(unsigned spoilt, const RECT& changed, const RECT& source,
                                      const RECT& dest) {
  PresentPlan plan{};
  const bool pictureChanged = changed.bottom > changed.top && changed.right > changed.left;
  plan.distinct = pictureChanged || (spoilt & kSpoiltNothingSent) != 0;
  if (!spoilt && !pictureChanged) {
    plan.send = kSendNothing;
    return plan;
  }
  plan.areaCount = 1;
  // Only the rows that changed, when nothing else spoilt the rest.
  if (!spoilt && Band(changed, source, dest, &plan.areas[0])) {
    plan.send = kSendParts;
    return plan;
  }
  plan.send = kSendWhole;
  plan.areas[0] = PresentArea{source, dest};
  return plan;
}

core::PresentPlan core::PresentChooseAreas(unsigned spoilt, const RECT* changed, int count,
                                           const RECT& source, const RECT& dest) {
  PresentPlan plan{};
  const StretchAxis across = StretchAxisOf(source.right - source.left, dest.right - dest.left);
  const StretchAxis down = StretchAxisOf(source.bottom - source.top, dest.bottom - dest.top);
  bool pictureChanged = false;
  for (int i = 0; i < count; ++i) {
    // The part of the source that changed, counted from the source's corner.
    const int left = std::max(changed[i].left, source.left) - source.left;
    const int right = std::min(changed[i].right, source.right) - source.left;
    const int top = std::max(changed[i].top, source.top) - source.top;
    const int bottom = std::min(changed[i].bottom, source.bottom) - source.top;
    if (left >= right || top >= bottom) continue;
    pictureChanged = true;
    if (count > kMaxPresentAreas) break;
    int x0, x1, y0, y1;
    StretchDestSpan(across, left, right, &x0, &x1);
    StretchDestSpan(down, top, bottom, &y0, &y1);
    if (x0 == x1 || y0 == y1) continue;  // no window pixel shows it
    plan.areas[plan.areaCount++] =
        PresentArea{RECT{source.left + left, source.top + top, source.left + right, source.top + bottom},
                    RECT{dest.left + x0, dest.top + y0, dest.left + x1, dest.top + y1}};
  }
  plan.distinct = pictureChanged || (spoilt & kSpoiltNothingSent) != 0;
  if (!spoilt && count <= kMaxPresentAreas) {
    plan.send = plan.areaCount ? kSendParts : kSendNothing;
    return plan;
  }
  plan.send = kSendWhole;
  plan.areaCount = 1;
  plan.areas[0] = PresentArea{source, dest};
  return plan;
}

int64_t core::PacePeriodOf(double refreshRate) {
  return (int64_t)(1e9 / (refreshRate > 0 ? refreshRate : kUnknownRefreshRate));
}

core::PaceWait core::PacePlan(PaceState* state, PaceRefresh refresh, bool followsCamera,
                              bool inputWaiting, int64_t now) {
  if (state->period <= 0) state->period = PacePeriodOf(0);
  PaceWait wait{};
  // The rest between camera frames comes first, and the refresh has mostly
  // passed by its end: one wake-up per frame.
  if (followsCamera && !inputWaiting) wait.restNs = (1 + kIdlePeriods) * state->period;
  if (refresh == kPaceNotified) {
    // Asked for the refresh after the current one, unless a notification
    // asked for earlier is still to come (a stalled one is not asked for
    // again until it is taken as lost).
    if (state->asked && now - state->askedAt > kForgetNotificationAfterNs) state->asked = false;
    if (!state->asked) {
      wait.ask = true;
      state->asked = true;
      state->askedAt = now;
    }
    wait.until = now + kStallPeriods * state->period;
    return wait;
  }
  // The clock's next tick after now.
  if (state->anchor == 0) state->anchor = now;
  wait.until = state->anchor + ((now - state->anchor) / state->period + 1) * state->period;
  return wait;
}

int64_t core::PaceAfterLostNotification(const PaceState& state, int64_t start) {
  return start + (state.period > 0 ? state.period : PacePeriodOf(0));
}
