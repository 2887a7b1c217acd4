#include "records/points_sort.h"

#include <utility>

namespace trivarch {

namespace {

struct Range {
  int lo, hi;
};

}  // namespace

void SortByPoints(std::vector<PointsPair>& a, int n) {
  if (n < 1) return;
  auto points = [&](int i) { return a[i].points; };
  auto swap = [&](int i, int j) { std::swap(a[i], a[j]); };

  std::vector<Range> stack{{1, n}};
  int lo = 1, hi = n;
  for (;;) {
    bool done;
    do {
      done = true;
      if (hi - lo < 9) {
        if (hi == lo) {
          lo = stack.back().lo;
          hi = stack.back().hi;
          stack.pop_back();
          if (stack.empty()) return;
          done = false;
        }
        if (done) {
          // A straight insertion pass over the small range.
          for (int k = lo + 1; k <= hi; ++k)
            for (int m = lo; m <= k - 1; ++m) {
              int t = k - m + lo - 1;
              if (points(t) < points(t + 1)) swap(t, t + 1);
            }
        }
      }
    } while (!done);

    int i = lo, j = hi;
    do {
      if (points(i) < points(j)) {
        swap(i, j);
        for (;;) {
          ++i;
          if (i >= j) break;
          if (points(j) > points(i)) {
            swap(i, j);
            break;
          }
        }
      }
      --j;
    } while (i < j);
    ++j;

    if (i - lo < hi - j) {
      stack.push_back({j, hi});
      hi = i;
    } else {
      stack.push_back({lo, i});
      lo = j;
    }
  }
}

}  // namespace trivarch
