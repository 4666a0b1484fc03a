/*
 * Picks colours greedily, keeping each colour's squared distance to its nearest pick, so that a
 * new pick needs one pass to update and one to search.
 */
#include "spread_choice.h"

#include <cstdint>

namespace {

int64_t Distance2(const Rgb& a, const Rgb& b) {
  const int64_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

std::vector<int> ChooseSpread(const std::vector<Rgb>& colours, int count) {
  std::vector<int> chosen;
  const int n = (int)colours.size();
  if (n == 0 || count <= 0) return chosen;
  const Rgb grey{128, 128, 128};
  int first = 0;
  for (int i = 1; i < n; ++i)
    if (Distance2(colours[i], grey) < Distance2(colours[first], grey)) first = i;

  // Squared distance from each colour to the nearest one chosen so far.
  std::vector<int64_t> nearest(n, INT64_MAX);
  std::vector<bool> taken(n, false);
  for (int next = first; next >= 0;) {
    chosen.push_back(next);
    taken[next] = true;
    for (int i = 0; i < n; ++i) {
      const int64_t d = Distance2(colours[i], colours[next]);
      if (d < nearest[i]) nearest[i] = d;
    }
    // Stays -1 once every colour is taken, which ends the loop when count exceeds the number of
    // colours.
    next = -1;
    if ((int)chosen.size() == count) break;
    // The strict comparison keeps the lowest index on ties.
    for (int i = 0; i < n; ++i)
      if (!taken[i] && (next < 0 || nearest[i] > nearest[next])) next = i;
  }
  return chosen;
}
