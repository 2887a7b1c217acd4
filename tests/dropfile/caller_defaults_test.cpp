/*
 * Feeds hand-built caller records to NormaliseCaller and SetLocalProfile and checks the fields
 * they fill in. Several tests normalise the same record twice, which shows what a second pass
 * keeps and what it works out afresh.
 */
#include "dropfile/caller_defaults.h"

#include <gtest/gtest.h>

namespace trivarch {
namespace {

TEST(NormaliseCallerTest, FirstNameFromTheUserName) {
  CallerRecord caller;
  caller.UserName = "MARY ANN JONES";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.FirstName, "MARY");

  // A first name already present is kept; "MARY" from the user name does not replace it.
  caller.FirstName = "Molly";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.FirstName, "Molly");

  // A one-word name (a board's alias) is the first name too.
  CallerRecord single;
  single.UserName = "ZEUS";
  NormaliseCaller(single);
  EXPECT_EQ(single.FirstName, "ZEUS");
}

TEST(NormaliseCallerTest, OnlyExactLocalMakesTheCallLocal) {
  CallerRecord caller;
  caller.LocalMode = 1;
  caller.BaudRate = "Local";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.LocalMode, 0);
  // The first pass left LocalMode at 0, so this pass must raise it: the flag follows BaudRate in
  // both directions.
  caller.BaudRate = "LOCAL";
  NormaliseCaller(caller);
  EXPECT_EQ(caller.LocalMode, 1);
}

TEST(LocalProfileTest, SysopWithNineHundredNinetyNineMinutes) {
  CallerRecord caller;
  SetLocalProfile(caller, LocalTime{2003, 7, 4, 9, 5, 59});
  EXPECT_EQ(caller.UserName, "SysOp");
  EXPECT_EQ(caller.FirstName, "SysOp");
  EXPECT_EQ(caller.MinutesLeftAtEntry, 999);
  EXPECT_EQ(caller.LogonTime, "09:05");
  // 9 * 60 + 5 = 545; the 59 seconds are dropped.
  EXPECT_EQ(caller.LogonMinute, 545);
  // Month, day and two-digit year, without separators.
  EXPECT_EQ(caller.LastDateOn, "070403");
  EXPECT_EQ(caller.BaudRate, "LOCAL");
  EXPECT_EQ(caller.PortSpeed, "LOCAL");
  EXPECT_EQ(caller.TimesOn, 1);
  EXPECT_EQ(caller.ComPort, 1);
  EXPECT_EQ(caller.IsSysopUser, 1);
  EXPECT_EQ(caller.LocalMode, 1);
  EXPECT_EQ(caller.NodeNumber, 1);
  EXPECT_EQ(caller.LocalDisplay, -1);
  EXPECT_EQ(caller.AnsiInUse, -1);
  EXPECT_EQ(caller.ColourAllowed, -1);
}

}  // namespace
}  // namespace trivarch
