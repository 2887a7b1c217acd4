#include "records/points_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace trivarch {

namespace {

struct Range {
  int lo, hi;
};

bool MorePoints(const PointsPair& a, const PointsPair& b) { return a.points > b.points; }

// The quicksort's pass over a range of at most 9 pairs: an insertion sort by swaps of
// neighbours with strictly fewer points, so ties keep their order. A range it has
// sorted is never changed again, so the quicksort drops it at once.
void SortSmallRange(std::vector<PointsPair>& a, Range r) {
  std::stable_sort(a.begin() + r.lo, a.begin() + r.hi + 1, MorePoints);
}

// Partitions lo..hi around the pair first in the range, which travels between the two
// scans: down from hi to the first pair with more points, then up to the first pair
// with fewer, until the scans meet. Returns where the two parts end and begin; when
// the scans met on the travelling pair both parts hold it, at the end of one and the
// start of the other, where neither moves it again.
std::pair<int, int> Partition(std::vector<PointsPair>& a, Range r) {
  int i = r.lo, j = r.hi;
  do {
    if (a[i].points < a[j].points) {
      std::swap(a[i], a[j]);
      for (;;) {
        ++i;
        if (i >= j) break;
        if (a[j].points > a[i].points) {
          std::swap(a[i], a[j]);
          break;
        }
      }
    }
    --j;
  } while (i < j);
  return {i, j + 1};
}

// The roster's own quicksort. It keeps the larger part on its stack and goes on with
// the smaller, so the stack stays shallow.
void RosterQuicksort(std::vector<PointsPair>& a, int n) {
  std::vector<Range> pending;
  Range r{1, n};
  for (;;) {
    if (r.hi - r.lo < 9) {
      if (r.hi > r.lo) SortSmallRange(a, r);
      if (pending.empty()) return;
      r = pending.back();
      pending.pop_back();
      continue;
    }
    const auto [leftEnd, rightBegin] = Partition(a, r);
    if (leftEnd - r.lo < r.hi - rightBegin) {
      pending.push_back({rightBegin, r.hi});
      r.hi = leftEnd;
    } else {
      pending.push_back({r.lo, leftEnd});
      r.lo = rightBegin;
    }
  }
}

// A stable sort by descending points in four passes of a byte each, least significant
// first (a pass is skipped where every key has the same byte): on a large roster it
// costs a fraction of a comparison sort, and it leaves ties in the order they come.
void RadixSortByPoints(std::vector<PointsPair>& pairs, int n) {
  constexpr int kPasses = 4;
  constexpr int kBuckets = 256;
  // The key rises as the points fall: signed points turned unsigned, then inverted.
  const auto key = [](const PointsPair& p) {
    return ~(static_cast<std::uint32_t>(p.points) ^ 0x80000000U);
  };
  std::vector<PointsPair> spare(static_cast<std::size_t>(n));
  PointsPair* from = pairs.data() + 1;
  PointsPair* to = spare.data();
  for (int pass = 0; pass < kPasses; ++pass) {
    const int shift = 8 * pass;
    std::array<std::size_t, kBuckets> start{};
    for (const PointsPair* p = from; p != from + n; ++p) ++start[(key(*p) >> shift) & 0xFF];
    if (std::find(start.begin(), start.end(), static_cast<std::size_t>(n)) != start.end()) continue;
    std::size_t at = 0;
    for (std::size_t& bucket : start) at += std::exchange(bucket, at);
    for (const PointsPair* p = from; p != from + n; ++p)
      to[start[(key(*p) >> shift) & 0xFF]++] = *p;
    std::swap(from, to);
  }
  if (from != pairs.data() + 1) std::copy(from, from + n, pairs.data() + 1);
}

}  // namespace

void SortByPoints(std::vector<PointsPair>& pairs, int n) {
  if (n < 1) return;
  if (n <= kQuicksortTieLimit)
    RosterQuicksort(pairs, n);
  else
    RadixSortByPoints(pairs, n);
}

}  // namespace trivarch
