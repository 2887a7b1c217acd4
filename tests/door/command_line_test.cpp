/*
 * Pins down how CommandLine sorts the words it is given. The first word is the configuration path
 * and is not searched for switches, so many cases put a "cfg" in front and others show what
 * happens without it. The later words may hold switches with "/" or "-", in any case, and some of
 * them carry a value after a colon. The same words are also read for the IRQ switch, which has
 * looser rules of its own.
 */
#include "door/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trivarch {
namespace {

TEST(CommandLineTest, ThePathIsKeptAsTypedAndNeverReadAsSwitches) {
  const CommandLine line({"/home/Nash/FD/trva.cfg", "/ns"});
  EXPECT_EQ(line.configPath(), "/home/Nash/FD/trva.cfg");
  EXPECT_EQ(line.text(), "/home/Nash/FD/trva.cfg /ns");
  EXPECT_EQ(line.upperText(), "/HOME/NASH/FD/TRVA.CFG /NS");
  EXPECT_TRUE(line.hasSwitch("/NS"));
  // The path contains "/FD" and "/home", so a plain search through the whole line would find both.
  EXPECT_FALSE(line.hasSwitch("/FD"));
  EXPECT_FALSE(line.hasSwitch("/HOME"));
  // As the only word, "/fd" is the path; in the next case it is a switch, though it is joined to
  // another one in a single word.
  EXPECT_FALSE(CommandLine({"/fd"}).callerOnStandardStreams());
  EXPECT_TRUE(CommandLine({"cfg", "/alias/fd"}).callerOnStandardStreams());
  EXPECT_EQ(CommandLine().configPath(), "");
}

TEST(CommandLineTest, LocalIsAWordOfItsOwnAnywhere) {
  // Unlike a switch, the word counts even in first place, where the path would stand.
  EXPECT_TRUE(CommandLine({"local"}).local());
  EXPECT_TRUE(CommandLine({"cfg", "/NS", "Local"}).local());
  EXPECT_FALSE(CommandLine({"/usr/local/bbs/trva.cfg"}).local());
  EXPECT_FALSE(CommandLine({"cfg", "LOCALLY"}).local());
  EXPECT_FALSE(CommandLine().local());
}

TEST(CommandLineTest, TheIrqFollowsTheFirstSlashOrElseAStar) {
  // One command line and the IRQ switch expected from it. `digits` is the text after the mark just
  // as found, so it can be "FD" or empty and need not be a number.
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> digits;  // nothing: no IRQ switch
    bool fromEnvironment = false;
  };
  const Case cases[] =
      {
          {{"cfg"}, std::nullopt},
          {{"/bbs/cfg"}, std::nullopt},  // the path's slashes do not count
          {{"cfg", "/5"}, "5"},
          {{"cfg", "/FD"}, "FD"},
          {{"cfg", "/12", "/3"}, "12"},
          {{"cfg", "*7"}, "7"},
          {{"cfg", "*7", "/3"}, "3"},  // a star only when there is no slash
          {{"cfg", "/%irq%"}, "", true},
          {{"cfg", "%IRQ%"}, std::nullopt},  // without "/" or "*" there is no IRQ switch
      };
  for (const Case& c : cases) {
    const auto irq = CommandLine(c.words).irqSwitch();
    // ASSERT ends the test on a mismatch, so below it either both optionals hold a value or
    // neither does, and the `continue` deals with neither.
    ASSERT_EQ(irq.has_value(), c.digits.has_value()) << c.words.back();
    if (!irq) continue;
    EXPECT_EQ(irq->digits, *c.digits) << c.words.back();
    EXPECT_EQ(irq->fromEnvironment, c.fromEnvironment) << c.words.back();
  }
}

// The line's switches: the connection's target keeps its case, the path never counts,
// and the last of /RAW and /TELNET wins.
TEST(CommandLineTest, LineSwitches) {
  EXPECT_EQ(CommandLine({"cfg", "/connect:LocalHost:2000"}).connectTarget(), "LocalHost:2000");
  EXPECT_EQ(CommandLine({"cfg", "/NS", "/CONNECT:4000"}).connectTarget(), "4000");
  // Here the switch stands in the path's place and is not read; in the next case the colon is
  // missing, so there is no target either.
  EXPECT_EQ(CommandLine({"/CONNECT:4000"}).connectTarget(), std::nullopt);
  EXPECT_EQ(CommandLine({"cfg", "/CONNECT"}).connectTarget(), std::nullopt);
  EXPECT_EQ(CommandLine({"cfg"}).telnetMode(), TelnetMode::kAuto);
  EXPECT_EQ(CommandLine({"cfg", "/FD", "/raw"}).telnetMode(), TelnetMode::kRaw);
  EXPECT_EQ(CommandLine({"cfg", "/RAW", "/Telnet"}).telnetMode(), TelnetMode::kTelnet);
  // The switch name has to match as a whole: a longer word that merely starts with /RAW leaves the
  // mode at automatic.
  EXPECT_EQ(CommandLine({"cfg", "/RAWDATA"}).telnetMode(), TelnetMode::kAuto);
}

TEST(CommandLineTest, DashFormsAndAnyCaseAreSwitchesToo) {
  const CommandLine line({"trva.cfg", "-fd", "-Ns", "/alias", "-LOCAL"});
  EXPECT_TRUE(line.callerOnStandardStreams());
  // Switches are asked for in upper case with a slash, however they were typed; "-Ns" answers to
  // "/NS".
  EXPECT_TRUE(line.hasSwitch("/NS"));
  EXPECT_TRUE(line.hasSwitch("/ALIAS"));
  EXPECT_TRUE(line.local());
  EXPECT_FALSE(CommandLine({"-fd"}).callerOnStandardStreams());  // the path, not a switch
}

TEST(CommandLineTest, ValuesAreTakenAsTypedAndNeverReadAsSwitches) {
  const CommandLine line({"cfg", "/dropfile:/srv/NAS/fd/door.sys", "-node:3"});
  EXPECT_EQ(line.switchValue("/DROPFILE:"), "/srv/NAS/fd/door.sys");
  EXPECT_EQ(line.switchValue("/NODE:"), "3");
  // The value contains "/fd" and "/NAS", which would answer to these two names if values were
  // searched for switches.
  EXPECT_FALSE(line.hasSwitch("/FD"));
  EXPECT_FALSE(line.hasSwitch("/NA"));
  // The slash that opens /dropfile: already makes an IRQ switch, as "/FD" does in the IRQ test, so
  // there is a value to look into.
  EXPECT_FALSE(line.irqSwitch()->fromEnvironment);
  // When a switch is repeated the last value wins. The next two lines tell a switch with nothing
  // after its colon, which gives an empty text, from one that is absent, which gives no value.
  EXPECT_EQ(CommandLine({"cfg", "/NODE:1", "/NODE:2"}).switchValue("/NODE:"), "2");
  EXPECT_EQ(CommandLine({"cfg", "/NODE:"}).switchValue("/NODE:"), "");
  EXPECT_EQ(CommandLine({"cfg", "/NS"}).switchValue("/NODE:"), std::nullopt);
}

}  // namespace
}  // namespace trivarch
