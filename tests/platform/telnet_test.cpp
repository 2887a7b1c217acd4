/*
 * Feeds client bytes to the telnet filter and checks two results: the keys left for the door and
 * the answers owed to the client. Each case may split its bytes over several reads, because a
 * command can be cut anywhere. Option state lives in the filter, so whether an offer went out
 * first decides which requests need a reply. Escaping of outgoing bytes is tested separately.
 */
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trivarch {
namespace {

const std::string kOffer = "\xff\xfb\x01\xff\xfb\x03";  // IAC WILL ECHO, IAC WILL SGA

struct FilterCase {
  const char* name;
  bool offered;                    // the door's offer went out before the reads
  std::vector<std::string> reads;  // the line's bytes, one read each
  std::string keys;                // what the door gets as the caller's keys
  std::string answers;             // what the door sends back to the client
};

class TelnetInput : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TelnetInput, KeysAndAnswers) {
  const FilterCase& c = GetParam();
  TelnetFilter filter;
  // After an offer, a matching DO is the client's answer and gets no reply; with no offer, the
  // same DO is a request and is answered with WILL.
  if (c.offered) {
    ASSERT_EQ(filter.Offer(), kOffer);
  }
  std::string keys, answers;
  // One filter and the same two strings serve every read, so half-finished commands carry over and
  // output is added to what earlier reads gave.
  for (const std::string& read : c.reads) filter.Receive(read, keys, answers);
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(answers, c.answers);
}

using namespace std::string_literals;

// In the window-size case, FF FB 1F (WILL 31) is refused with FF FE 1F, and `x` passes as a key.
// FF FA then opens a block whose 1F 00 50 00 18 is dropped, and the FF ending the second read
// joins the F0 opening the third to close it, leaving `y`. Replies go out only when a state
// changes or a request is first refused, which keeps two sides from answering each other forever.
// Texts holding a NUL need the `s` suffix, or they would end there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetInput,
    ::testing::Values(
        FilterCase{"IacIacIsOneFF",
                   true,
                   {"a\xff\xff"
                    "b"},
                   "a\xff"
                   "b",
                   ""},
        FilterCase{"IacIacSplitBetweenReads",
                   true,
                   {"a\xff",
                    "\xff"
                    "b"},
                   "a\xff"
                   "b",
                   ""},
        FilterCase{"NopAndOtherCommandsDropped",
                   true,
                   {"a\xff\xf1"
                    "b\xff\xf9\xff\xf6"
                    "c"},
                   "abc",
                   ""},
        FilterCase{"DoEchoAndSgaAnswerTheOffer",
                   true,
                   {"\xff\xfd\x01\xff\xfd\x03"
                    "x"},
                   "x",
                   ""},
        FilterCase{"LinemodeRefusedOnceNeverTwice",
                   true,
                   {"\xff\xfd\x22", "\xff\xfd\x22", "\xff\xfd",
                    "\x22"
                    "k"},
                   "k",
                   "\xff\xfc\x22"},
        FilterCase{"NawsRefusedAndItsSubnegotiationDroppedAcrossReads",
                   true,
                   {"\xff\xfb\x1f"
                    "x\xff\xfa\x1f\x00"s,
                    "\x50\x00\x18\xff"s, "\xf0y"},
                   "xy",
                   "\xff\xfe\x1f"},
        FilterCase{"IacIacInsideSubnegotiationIsNotItsEnd",
                   true,
                   {"\xff\xfa\x18\x00\xff\xff"
                    "A\xff\xf0"
                    "z"s},
                   "z",
                   ""},
        FilterCase{"UnendedSubnegotiationEndsAtTheNextCommand",
                   true,
                   {"\xff\xfa\x18junk\xff\xf1"
                    "ok"},
                   "ok",
                   ""},
        FilterCase{"ClientEchoRefusedClientSgaAccepted",
                   true,
                   {"\xff\xfb\x01\xff\xfb\x03\xff\xfb\x03\xff\xfb\x01"},
                   "",
                   "\xff\xfe\x01\xff\xfd\x03"},
        FilterCase{"RefusedOfferNeedsNoReplyAndCanBeAskedAgain",
                   true,
                   {"\xff\xfe\x01", "\xff\xfd\x01"},
                   "",
                   "\xff\xfb\x01"},
        FilterCase{"TurningOffWhatIsOnIsAgreedOnce",
                   true,
                   {"\xff\xfd\x01\xff\xfe\x01\xff\xfe\x01"},
                   "",
                   "\xff\xfc\x01"},
        FilterCase{"DoEchoWithoutOfferIsAccepted", false, {"\xff\xfd\x01"}, "", "\xff\xfb\x01"},
        FilterCase{"CrNulAndCrLfAreCr", true, {"a\r\0b\r\nc"s}, "a\rb\rc", ""},
        FilterCase{"CrAtTheEndOfAReadThenNul", true, {"ab\r", "\0c"s}, "ab\rc", ""},
        FilterCase{"CrThenOtherKeysKeepsBoth", true, {"\r\r\0x\r"s}, "\r\rx\r", ""},
        FilterCase{"NulAndLfWithoutCrPass", true, {"\0\n"s}, "\0\n"s, ""}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(TelnetFilter, OffersOnlyOnce) {
  TelnetFilter filter;
  EXPECT_EQ(filter.Offer(), kOffer);
  // With the offer already made, there is nothing left to send.
  EXPECT_EQ(filter.Offer(), "");
}

TEST(TelnetFilter, EscapeDoublesFFAndNothingElse) {
  // Only FF would be taken for a command by the client, so FE, CR, LF and the escape sequence stay
  // as they are.
  EXPECT_EQ(TelnetFilter::Escape("\xb0\xff\xfe\r\n\x1b[0m\xff"),
            "\xb0\xff\xff\xfe\r\n\x1b[0m\xff\xff");
  EXPECT_EQ(TelnetFilter::Escape(""), "");
}

}  // namespace
}  // namespace trivarch
