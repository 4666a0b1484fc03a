// Choosing colours that spread over the RGB cube.
#pragma once

#include <vector>

#include "targets.h"

// Greedy farthest-point choice of `count` of `colours` (all distinct): first
// the one nearest mid grey, then each time the one farthest from those
// chosen so far. Ties go to the lowest index, so the choice depends only on
// the colours and their order. Returns indices into `colours` in the order
// chosen; all of them when there are no more than `count`.
std::vector<int> ChooseSpread(const std::vector<Rgb>& colours, int count);
