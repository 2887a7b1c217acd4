// The order of players in points mode. The sort is the roster's own iterative
// quicksort, followed step by step, because players with equal points are shown in
// whatever order it leaves them: boards compare their standings across nodes and
// releases, so the order of ties must not depend on the library's sort.
#pragma once

#include <vector>

#include "dropfile/caller_record.h"

namespace trivarch {

struct PointsPair {
  int32 points = 0;
  int32 recordNumber = 0;
  bool operator==(const PointsPair&) const = default;
};

// Sorts pairs[1..n] (index 0 unused) by descending points.
void SortByPoints(std::vector<PointsPair>& pairs, int n);

}  // namespace trivarch
