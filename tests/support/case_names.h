// Tables of cases for parametrised tests: every row carries a `name`, and the suite is
// instantiated with CaseName, so that test lists, failures and CTest say which row ran.
// A row type prints as its name too:
//   friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace trivarch::testing {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace trivarch::testing
