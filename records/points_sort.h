// The order of players in points mode: descending points. Boards compare their standings
// across nodes and releases, so the order of players with equal points is fixed here
// rather than left to the library's sort:
// - up to kQuicksortTieLimit players (all the DOS roster ever ordered) ties end where
//   the roster's own iterative quicksort leaves them, and that quicksort is what sorts;
// - in a larger roster players with equal points keep the order they come in, which is
//   the order of their records in the file.
// The quicksort, quadratic on points already in order or all equal, only ever sees a
// bounded number of players; a larger roster is sorted in linear time (a radix sort).
#pragma once

#include <vector>

#include "dropfile/caller_record.h"

namespace trivarch {

struct PointsPair {
  int32 points = 0;
  int32 recordNumber = 0;
  bool operator==(const PointsPair&) const = default;
};

inline constexpr int kQuicksortTieLimit = 300;

// Sorts pairs[1..n] (index 0 unused) by descending points.
void SortByPoints(std::vector<PointsPair>& pairs, int n);

}  // namespace trivarch
