// The last compose's stamped icons as rectangles of slot 0, for whoever
// passes the picture on and wants to touch only what changed (the display).
#include "mosaic/mosaic.h"

namespace {

// Runs of changed icons, row by row, as rectangles: exact runs, or (`joined`)
// one from the first to the last changed icon of each row. A run like the
// one right above it grows that rectangle downwards. -1 when more than
// `capacity` rectangles would be needed.
int Rectangles(const MosaicChanges& changes, bool joined, RECT* areas, int capacity) {
  int count = 0, i = 0;
  while (i < changes.count) {
    const int row = changes.blocks[i] / kBlocksAcross;
    int end = i;  // the changed icons of this row: [i, end)
    while (end < changes.count && changes.blocks[end] / kBlocksAcross == row) ++end;
    for (int first = i; first < end;) {
      int last = joined ? end - 1 : first;  // this run: blocks[first] .. blocks[last]
      while (!joined && last + 1 < end && changes.blocks[last + 1] == changes.blocks[last] + 1) ++last;
      const RECT run{kIconSize * (changes.blocks[first] % kBlocksAcross), kIconSize * row,
                     kIconSize * (changes.blocks[last] % kBlocksAcross + 1), kIconSize * (row + 1)};
      bool grown = false;
      for (int a = 0; a < count && !grown; ++a)
        if (areas[a].bottom == run.top && areas[a].left == run.left && areas[a].right == run.right) {
          areas[a].bottom = run.bottom;
          grown = true;
        }
      if (!grown) {
        if (count == capacity) return -1;
        areas[count++] = run;
      }
      first = last + 1;
    }
    i = end;
  }
  return count;
}

}  // namespace

int MosaicChangedAreas(RECT* areas, int capacity) {
  return MosaicAreasOf(MosaicLastChanges(), areas, capacity);
}

int MosaicAreasOf(const MosaicChanges& changes, RECT* areas, int capacity) {
  if (capacity <= 0 || changes.count == 0) return 0;
  int count = Rectangles(changes, false, areas, capacity);
  if (count < 0) count = Rectangles(changes, true, areas, capacity);
  if (count >= 0) return count;
  RECT all{kScreenWidth, kScreenHeight, 0, 0};
  for (int i = 0; i < changes.count; ++i) {
    const int b = changes.blocks[i];
    const LONG left = kIconSize * (b % kBlocksAcross), top = kIconSize * (b / kBlocksAcross);
    if (left < all.left) all.left = left;
    if (top < all.top) all.top = top;
    if (left + kIconSize > all.right) all.right = left + kIconSize;
    if (top + kIconSize > all.bottom) all.bottom = top + kIconSize;
  }
  areas[0] = all;
  return 1;
}
