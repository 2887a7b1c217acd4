// The points order: up to 300 players exactly what the roster's quicksort, followed step
// by step as the DOS program wrote it, leaves; beyond that ties in the order they come.
#include "records/points_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace trivarch {
namespace {

// The roster's quicksort as written, flag and all: the definition of where ties end.
void TranscribedSortByPoints(std::vector<PointsPair>& a, int n) {
  // Both ends are inclusive and count from 1, so `a` needs n + 1 elements, and n must be at least
  // 1.
  struct Range {
    int lo, hi;
  };
  auto points = [&](int i) { return a[i].points; };
  auto swap = [&](int i, int j) { std::swap(a[i], a[j]); };

  // The whole range is on the stack as well as in lo and hi. That bottom entry is never sorted
  // again: popping it empties the stack, which is the signal to return.
  std::vector<Range> stack{{1, n}};
  int lo = 1, hi = n;
  for (;;) {
    bool done;
    do {
      done = true;
      // A range of one element is finished, so the next one is popped and `done` sends it through
      // these tests again. A range of 2 to 9 is sorted on the spot, yet still goes on to the
      // partition below, which splits it down to single elements.
      if (hi - lo < 9) {
        if (hi == lo) {
          lo = stack.back().lo;
          hi = stack.back().hi;
          stack.pop_back();
          if (stack.empty()) return;
          done = false;
        }
        if (done) {
          for (int k = lo + 1; k <= hi; ++k)
            for (int m = lo; m <= k - 1; ++m) {
              // Carries element k towards lo one neighbour at a time: with lo = 1 and k = 3, t is
              // 2 and then 1. The strict comparison leaves equal neighbours as they are.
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
        // The swap has put the pivot at j, so i now looks for an element smaller than it. Swapping
        // that one brings the pivot back to i, where the outer loop expects it.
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
    // Usually j is now i + 1. If the inner scan ran i up to j, both are equal and the pivot's slot
    // belongs to both parts.
    ++j;

    // The shorter part is worked on next and the longer one waits, which keeps the stack small; at
    // equal length the left part waits.
    if (i - lo < hi - j) {
      stack.push_back({j, hi});
      hi = i;
    } else {
      stack.push_back({lo, i});
      lo = j;
    }
  }
}

enum class Shape {
  kRandom,
  kFewValues,
  kFalling,
  kRising,
  kAllEqual,
  kFallingInSteps,
  kEitherSign
};

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kRandom:
      return "random";
    case Shape::kFewValues:
      return "few values";
    case Shape::kFalling:
      return "falling";
    case Shape::kRising:
      return "rising";
    case Shape::kAllEqual:
      return "all equal";
    case Shape::kFallingInSteps:
      return "falling in steps";
    case Shape::kEitherSign:
      return "either sign";
  }
  return "";
}

// Pairs 1..n (index 0 unused) in record order, as a load of the roster fills them.
std::vector<PointsPair> Roster(Shape shape, int n, std::mt19937& random) {
  // Record numbers are unique, so they tell pairs with equal points apart and show where each tie
  // ended up.
  std::vector<PointsPair> pairs(n + 1);
  for (int i = 1; i <= n; ++i) {
    int32 points = 0;
    switch (shape) {
      case Shape::kRandom:
        points = static_cast<int32>(random() % 1000000);
        break;
      case Shape::kFewValues:
        points = static_cast<int32>(random() % 4) * 100;
        break;
      case Shape::kFalling:
        points = (n - i) * 50;
        break;
      case Shape::kRising:
        points = i * 50;
        break;
      case Shape::kAllEqual:
        points = 500;
        break;
      case Shape::kFallingInSteps:
        // Integer division makes runs of up to seven ties: for n = 9 the points are 100 twice,
        // then 0 seven times.
        points = (n - i) / 7 * 100;
        break;
      case Shape::kEitherSign:  // a sysop's edit can leave any 32-bit value
        // The extremes would overflow a comparison done by subtraction. Record 5 gets INT32_MAX
        // and record 10 INT32_MIN.
        points = i % 5 == 0 ? (i % 2 == 0 ? INT32_MIN : INT32_MAX) : static_cast<int32>(random());
        break;
    }
    pairs[i] = {points, i};
  }
  return pairs;
}

constexpr Shape kShapes[] = {Shape::kRandom,    Shape::kFewValues, Shape::kFalling,
                             Shape::kRising,    Shape::kAllEqual,  Shape::kFallingInSteps,
                             Shape::kEitherSign};

TEST(PointsOrderTest, UpTo300PlayersTiesEndWhereTheRosterQuicksortLeavesThem) {
  std::mt19937 random(14);
  for (Shape shape : kShapes)
    for (int n = 1; n <= kQuicksortTieLimit; ++n)
      for (int round = 0; round < 2; ++round) {
        // The second round brings new data only for the shapes that draw random numbers; the fixed
        // seed repeats the same data on each run.
        std::vector<PointsPair> sorted = Roster(shape, n, random);
        std::vector<PointsPair> expected = sorted;
        TranscribedSortByPoints(expected, n);
        SortByPoints(sorted, n);
        ASSERT_EQ(sorted, expected) << ShapeName(shape) << ", " << n << " players";
      }
}

TEST(PointsOrderTest, LargerRostersListTiesInRecordOrder) {
  std::mt19937 random(15);
  for (Shape shape : kShapes)
    for (int n : {kQuicksortTieLimit + 1, 1000, 100000}) {
      std::vector<PointsPair> sorted = Roster(shape, n, random);
      std::vector<PointsPair> expected = sorted;
      // With the record number as tie-breaker no two pairs compare equal, so std::sort, which is
      // not stable, has just one possible result.
      std::sort(expected.begin() + 1, expected.end(), [](const auto& a, const auto& b) {
        return a.points != b.points ? a.points > b.points : a.recordNumber < b.recordNumber;
      });
      SortByPoints(sorted, n);
      ASSERT_EQ(sorted, expected) << ShapeName(shape) << ", " << n << " players";
    }
}

TEST(PointsOrderTest, SortsOnlyTheNamedPairs) {
  // Index 0 and pairs past n are the caller's, untouched by the sort.
  std::vector<PointsPair> pairs = {{9, 0}, {1, 1}, {3, 2}, {2, 3}, {99, 4}};
  SortByPoints(pairs, 3);
  EXPECT_EQ(pairs, (std::vector<PointsPair>{{9, 0}, {3, 2}, {2, 3}, {1, 1}, {99, 4}}));
  // The same check above the limit: the sort covers indexes 1 to limit + 1, and the 99 just after
  // them would move to the front if it were included.
  std::vector<PointsPair> large(kQuicksortTieLimit + 3, PointsPair{7, 0});
  large.back() = {99, 0};
  SortByPoints(large, kQuicksortTieLimit + 1);
  EXPECT_EQ(large.front(), (PointsPair{7, 0}));
  EXPECT_EQ(large.back(), (PointsPair{99, 0}));
  // With n = 0 there is only the unused index 0, and no pair may be read or moved.
  std::vector<PointsPair> none = {{9, 0}};
  SortByPoints(none, 0);
  EXPECT_EQ(none, (std::vector<PointsPair>{{9, 0}}));
}

}  // namespace
}  // namespace trivarch
