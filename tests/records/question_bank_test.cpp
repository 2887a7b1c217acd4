// The question bank: scrambled records, the pointer file's walk through the bank, the
// answer mask, the category menu and a bank that has nothing to ask.
#include "records/question_bank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/question_draw.h"
#include "game/records_on_door.h"
#include "platform/dos_files.h"
#include "records/question_record.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::TempDir;
using testing::TestDoor;

// Each byte value turns up three times, 256 positions apart, so a repeating key whose length does
// not divide 256 meets it at more than one key position.
TEST(ScrambleTest, IsItsOwnInverseForEveryByteAtEveryKeyPosition) {
  std::string all;
  for (int i = 0; i < 3 * 256; ++i) all += static_cast<char>(i % 256);
  // Without this check a function that returned its input unchanged would pass the round trip
  // below.
  EXPECT_NE(Unscramble(all), all);
  EXPECT_EQ(Unscramble(Unscramble(all)), all);
}

// The record format relies on this: a scrambled 7-bit character has its top bit set, so it can
// never equal the blank (0x20) that pads a field.
TEST(ScrambleTest, SevenBitTextScramblesToTopBitCharacters) {
  for (int c = 0; c < 128; ++c) {
    const std::string scrambled = Unscramble(std::string(26, static_cast<char>(c)));
    for (char s : scrambled) ASSERT_TRUE(static_cast<unsigned char>(s) & 0x80) << "character " << c;
  }
}

// The substr offsets pin the layout: question at 0 to 69, answer at 70 to 109, author at 110 to
// 134, 135 bytes in all. The 29 characters of this question are followed by 41 blanks to fill its
// 70.
TEST(QuestionRecordTest, FieldsAreScrambledPaddedWithBlanksAndReadBack) {
  const QuestionRecord plain{"WHAT IS THE CAPITAL OF PERU  ", "LIMA", "JOHN SMITH"};
  const std::string bytes = EncodeQuestionRecord(plain);
  ASSERT_EQ(bytes.size(), kQuestionRecordSize);
  EXPECT_EQ(bytes.substr(0, 29), Unscramble(plain.questionText));
  EXPECT_EQ(bytes.substr(29, 41), std::string(41, ' '));
  // Matching a separately scrambled "LIMA" shows that the key starts afresh at each field instead
  // of running on from the question.
  EXPECT_EQ(bytes.substr(70, 4), Unscramble("LIMA"));
  EXPECT_EQ(bytes.substr(110, 10), Unscramble("JOHN SMITH"));
  EXPECT_EQ(bytes.substr(120), std::string(15, ' '));
  // The question's own trailing blanks survive: scrambled, they are not blanks.
  EXPECT_EQ(DecodeQuestionRecord(bytes), plain);
}

// Overlong text is dropped without an error, and must not spill into the next field: 75, 45 and 30
// characters come back as 70, 40 and 25.
TEST(QuestionRecordTest, TextsLongerThanTheirFieldsAreCut) {
  const QuestionRecord record = DecodeQuestionRecord(
      EncodeQuestionRecord({std::string(75, 'Q'), std::string(45, 'A'), std::string(30, 'E')}));
  EXPECT_EQ(record,
            (QuestionRecord{std::string(70, 'Q'), std::string(40, 'A'), std::string(25, 'E')}));
}

// The header fills a whole record, which is why questions start at record 2. Unlike the questions
// it is not scrambled.
TEST(QuestionRecordTest, HeaderIsDecimalTextReadAsANumber) {
  const std::string header = EncodeQuestionHeader(256);
  ASSERT_EQ(header.size(), kQuestionRecordSize);
  EXPECT_EQ(header.substr(0, 4), "256 ");
  EXPECT_EQ(DecodeQuestionHeader(header), 256);
  // Leading blanks are skipped and reading stops at the first character that is no digit. A header
  // of blanks or zero bytes gives 0 instead of failing.
  EXPECT_EQ(DecodeQuestionHeader("   42abc"), 42);
  EXPECT_EQ(DecodeQuestionHeader(std::string(135, ' ')), 0);
  EXPECT_EQ(DecodeQuestionHeader(std::string(135, '\0')), 0);
}

// Only capitals turn into * and digits into N. Lower-case letters pass through like blanks and
// punctuation, so "Mc" shows as "*c".
TEST(AnswerMaskTest, LettersAndDigitsAreHiddenEverythingElseShows) {
  EXPECT_EQ(AnswerMask("ABC 123-X"), "*** NNN-*");
  EXPECT_EQ(AnswerMask("Mc DONALD's"), "*c ******'s");
  EXPECT_EQ(AnswerMask(""), "");
}

class QuestionBankTest : public ::testing::Test {
 protected:
  // The settings are filled in after bank has been built, so bank must see later changes to them.
  QuestionBankTest() {
    settings.BoardDir = BoardDirectory(dir.path());
    settings.QuestionFile = "QUESTION.DAT";
    settings.NewQuestionFile = "NEWQUES.DAT";
    ConnectToDoor(t.door.output(), t.door.shutdown(), bank);
  }

  // The number in the text is the record's position, so a test can tell which record was read. The
  // default author comes back from a draw as an empty enteredBy.
  static QuestionRecord Question(int n, std::string author = std::string(kPreviousRelease)) {
    return {"QUESTION " + std::to_string(n), "ANSWER " + std::to_string(n), std::move(author)};
  }
  // A bank whose header names `lastQuestion`, holding `count` questions as records 2..
  void WriteBank(const std::string& path, int count, std::int64_t lastQuestion) {
    // The header is record 1. Its number is given apart from the count so that a test can write a
    // file shorter than its header claims.
    std::string bytes = EncodeQuestionHeader(lastQuestion);
    for (int n = 2; n < count + 2; ++n) bytes += EncodeQuestionRecord(Question(n));
    dir.Write(path, bytes);
  }
  // One more than the count because of the header: five questions are records 2 to 6, and the last
  // is 6.
  void WriteBank(int count) { WriteBank("QUESTION.DAT", count, count + 1); }
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= 23; ++row) text += t.console.RowText(row) + "\n";
    return text;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

  // Members are built in the order declared, and this order matters: the door needs the
  // directory's path, and bank needs settings and call.
  TempDir dir;  // where the board started the door, and its board directory
  TestDoor t{BoardDirectory(dir.path()), TestDoor::Call::kLocal};
  GameSettings settings;
  CallState call;
  QuestionBank bank{settings, call};

 private:
};

// Drawing creates a missing pointer file but does not move it on. The file still says 2 until
// AdvanceQuestionPointer is called, so a second draw before that would ask the same question.
TEST_F(QuestionBankTest, FirstRunCreatesThePointerAsksRecordTwoAndAdvancesToThree) {
  WriteBank(5);
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(dir.Read("nextques.dat"), "2\r\n");
  EXPECT_EQ(bank.current.questionNumber, 2);
  EXPECT_EQ(bank.current.questionText, "QUESTION 2");
  EXPECT_EQ(bank.current.answer, "ANSWER 2");
  EXPECT_EQ(bank.current.mask, "****** N");
  EXPECT_EQ(bank.current.enteredBy, "");
  bank.AdvanceQuestionPointer();
  EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionText, "QUESTION 3");
}

// The wrapped number has to reach the file at the draw, because the advance counts from the file:
// from 2 it gives 3, where a stale 51 would give 52.
TEST_F(QuestionBankTest, PointerPastTheLastQuestionWrapsToTwoAndIsWrittenBack) {
  WriteBank("QUESTION.DAT", 49, 50);
  dir.Write("nextques.dat", "51\r\n");
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionNumber, 2);
  EXPECT_EQ(dir.Read("nextques.dat"), "2\r\n");
  bank.AdvanceQuestionPointer();
  EXPECT_EQ(dir.Read("nextques.dat"), "3\r\n");
}

// Unlike a pointer past the end, one that is too low is corrected for the draw alone, and the 0
// stays in the file.
TEST_F(QuestionBankTest, PointerBelowTwoAsksTwoWithoutRewritingTheFile) {
  WriteBank(5);
  dir.Write("nextques.dat", "0\r\n");
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionNumber, 2);
  EXPECT_EQ(dir.Read("nextques.dat"), "0\r\n");
}

// The header's number is itself a valid record, so 6 must not wrap. The pointer here also ends in
// a bare newline, which is accepted like a carriage return and newline.
TEST_F(QuestionBankTest, LastQuestionOfTheHeaderIsStillAsked) {
  WriteBank(5);
  dir.Write("nextques.dat", "6\n");
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionText, "QUESTION 6");
}

// Pointer 9 is within the header's 50 but there is no such record, so the wrap must also follow
// from a failed read, not just from comparing with the header.
TEST_F(QuestionBankTest, FileShorterThanItsHeaderWrapsToTwo) {
  WriteBank("QUESTION.DAT", 4, 50);  // records 2..5 only
  dir.Write("nextques.dat", "9\r\n");
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionNumber, 2);
  EXPECT_EQ(dir.Read("nextques.dat"), "2\r\n");
}

// The advance reads the file again instead of adding one to the question drawn. This node asked 2,
// yet 7 becomes 8; writing 3 would send the other node's callers back over old questions.
TEST_F(QuestionBankTest, AdvanceMovesOnFromWhatAnotherNodeLeftInTheFile) {
  WriteBank(20);
  ASSERT_TRUE(bank.DrawQuestion());
  dir.Write("nextques.dat", "7\r\n");
  bank.AdvanceQuestionPointer();
  EXPECT_EQ(dir.Read("nextques.dat"), "8\r\n");
}

// The mask is made from the trimmed answer, so it lines up with it character for character: "Van
// GOGH 2" gives "*an **** N".
TEST_F(QuestionBankTest, TextsAreTrimmedAndANamedAuthorIsKept) {
  dir.Write("QUESTION.DAT",
            EncodeQuestionHeader(2) +
                EncodeQuestionRecord({"  WHO PAINTED IT  ", " Van GOGH 2 ", "MARY JONES"}));
  ASSERT_TRUE(bank.DrawQuestion());
  EXPECT_EQ(bank.current.questionText, "WHO PAINTED IT");
  EXPECT_EQ(bank.current.answer, "Van GOGH 2");
  EXPECT_EQ(bank.current.mask, "*an **** N");
  EXPECT_EQ(bank.current.enteredBy, "MARY JONES");
}

TEST_F(QuestionBankTest, NothingToAskTellsTheCallerLogsTheFaultAndCreatesNoFile) {
  struct Case {
    const char* what;
    std::optional<std::string> bank;  // nullopt: no file
    const char* errorCode;
  };
  // An absent file logs 53, and a file without one whole question logs 62. The last two headers
  // promise questions up to 50, but neither has a complete record 2 to wrap to.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, " 53 "},
      {"empty", std::string(), " 62 "},
      {"header only", EncodeQuestionHeader(50), " 62 "},
      {"header and half a record", EncodeQuestionHeader(50) + std::string(60, 'x'), " 62 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log of the previous case would otherwise satisfy this one's check. Removing a file that
    // is not there is no error, so the first pass works too.
    std::filesystem::remove(dir / "TESSEL.ERR");
    std::filesystem::remove(dir / "QUESTION.DAT");
    if (c.bank) dir.Write("QUESTION.DAT", *c.bank);
    // The key must be queued before the call, since the draw itself waits for it after the
    // message.
    t.keyboard.Press("\r");
    EXPECT_FALSE(DrawQuestion(t.door.output(), t.door.input(), bank));
    EXPECT_NE(Screen().find("Sorry, no question can be asked right now."), std::string::npos);
    EXPECT_TRUE(t.keyboard.empty()) << "the caller is asked to press Enter";
    // A failed draw must leave the disk as it was: opening an absent bank may not create it, and a
    // damaged one keeps its bytes.
    EXPECT_EQ(Exists("QUESTION.DAT"), c.bank.has_value());
    if (c.bank) {
      EXPECT_EQ(dir.Read("QUESTION.DAT"), *c.bank);
    }
    EXPECT_FALSE(Exists("nextques.dat"));
    const std::string errors = dir.Read("TESSEL.ERR");
    EXPECT_NE(errors.find(c.errorCode), std::string::npos) << errors;
  }
}

class CategoryTest : public QuestionBankTest {
 protected:
  void WriteCategories(int count) {
    std::string list;
    // Each description is quoted and holds a comma, so the menu has to drop the quotes without
    // splitting the text at the comma.
    for (int i = 1; i <= count; ++i) list += "\"Topic " + std::to_string(i) + ", more\"\r\n";
    dir.Write("catdesc.dat", list);
  }
};

TEST_F(CategoryTest, ChoiceThreeWithQpathSetsTheCategoryFiles) {
  WriteCategories(5);
  dir.Write("qpath", "C:\\QUIZ\r\n");
  std::filesystem::create_directories(dir / "c:/quiz");
  // The file is CAT3.DAT under c:/quiz while the setting will read C:\QUIZ/cat3.dat, so finding it
  // takes both the backslash translation and a match that ignores case.
  WriteBank("c:/quiz/CAT3.DAT", 3, 4);
  t.TypeLocally("3\r");
  ASSERT_TRUE(DrawQuestion(t.door.output(), t.door.input(), bank));
  EXPECT_EQ(settings.QuestionFile, "C:\\QUIZ/cat3.dat");
  // The pointer file gets no directory: it stays with the board while the bank and the new
  // questions follow qpath. Each category keeps its own place, and nextques.dat is left alone.
  EXPECT_EQ(call.QuestionPointerFile, "nextq3.dat");
  EXPECT_EQ(settings.NewQuestionFile, "C:\\QUIZ/newq3.dat");
  EXPECT_EQ(dir.Read("nextq3.dat"), "2\r\n");
  EXPECT_FALSE(Exists("nextques.dat"));
  EXPECT_EQ(bank.current.questionText, "QUESTION 2");

  const std::string screen = Screen();
  EXPECT_NE(screen.find("I have detected that this game is configured for Catagories"),
            std::string::npos);
  EXPECT_NE(screen.find("               1 - Topic 1, more"), std::string::npos) << screen;
  EXPECT_NE(screen.find("               5 - Topic 5, more"), std::string::npos);
  EXPECT_NE(screen.find("    Enter the number of the catagory you wish to play or Q to Quit ->  3"),
            std::string::npos);
}

TEST_F(CategoryTest, WithoutQpathTheFilesAreInTheBoardDirectoryAndASlashIsNotDoubled) {
  WriteCategories(3);
  t.TypeLocally("2\r");
  ASSERT_TRUE(ChooseCategory(t.door.output(), t.door.input(), bank));
  EXPECT_EQ(settings.QuestionFile, "cat2.dat");
  EXPECT_EQ(settings.NewQuestionFile, "newq2.dat");

  // The qpath file is read again at each choice, so this one takes effect on the same bank object.
  dir.Write("qpath", "/srv/quiz/\r\n");
  t.TypeLocally("1\r");
  ASSERT_TRUE(ChooseCategory(t.door.output(), t.door.input(), bank));
  EXPECT_EQ(settings.QuestionFile, "/srv/quiz/cat1.dat");

  // The directory of the last qpath stays for the run once the file is gone.
  std::filesystem::remove(dir / "qpath");
  t.TypeLocally("3\r");
  ASSERT_TRUE(ChooseCategory(t.door.output(), t.door.input(), bank));
  EXPECT_EQ(settings.NewQuestionFile, "/srv/quiz/newq3.dat");
}

TEST_F(CategoryTest, OutOfRangeFractionalOrWordsShowTheMenuAgainUntilAValidChoice) {
  WriteCategories(12);  // only ten are offered
  // Six answers are refused before 10 is taken. "2.5" is not rounded, "3x" is not read as 3, and
  // an empty line picks nothing; accepting one of them early would leave keys unread.
  t.TypeLocally("0\r11\rabc\r2.5\r3x\r\r10\r");
  ASSERT_TRUE(ChooseCategory(t.door.output(), t.door.input(), bank));
  EXPECT_EQ(call.QuestionPointerFile, "nextq10.dat");
  EXPECT_TRUE(t.keyboard.empty());
  const std::string screen = Screen();
  // Numbers are aligned on the right, so 10 starts one column before the single digits.
  EXPECT_NE(screen.find("              10 - Topic 10, more"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Topic 11"), std::string::npos);
}

TEST_F(CategoryTest, QEndsTheMenuAndTheDrawQuietlyWithTheFilesUnchanged) {
  WriteCategories(3);
  // With a bank that could be asked, the false result can come only from quitting.
  WriteBank(5);
  // The last entry quits after a refused number, 7 of 3 topics, to show that Q still works once
  // the menu has been repeated.
  for (const char* quit : {"q\r", "Q\r", "7\rq\r"}) {
    SCOPED_TRACE(quit);
    t.TypeLocally(quit);
    EXPECT_FALSE(DrawQuestion(t.door.output(), t.door.input(), bank));
    EXPECT_TRUE(t.keyboard.empty());
    EXPECT_EQ(settings.QuestionFile, "QUESTION.DAT");
    EXPECT_EQ(call.QuestionPointerFile, "nextques.dat");
    EXPECT_EQ(settings.NewQuestionFile, "NEWQUES.DAT");
    EXPECT_EQ(Screen().find("Sorry"), std::string::npos);
    EXPECT_FALSE(Exists("TESSEL.ERR"));
    EXPECT_FALSE(Exists("nextques.dat"));
  }
}

TEST_F(CategoryTest, AMissingCategoryBankIsReportedLikeAnyMissingBank) {
  WriteCategories(3);
  // The first Enter ends the choice of 2, and the second answers the prompt after the message.
  t.TypeLocally("2\r\r");
  EXPECT_FALSE(DrawQuestion(t.door.output(), t.door.input(), bank));
  EXPECT_NE(Screen().find("Sorry, no question can be asked right now."), std::string::npos);
  EXPECT_NE(dir.Read("TESSEL.ERR").find(" 53 "), std::string::npos);
  EXPECT_FALSE(Exists("cat2.dat"));
  EXPECT_FALSE(Exists("nextq2.dat"));
}

}  // namespace
}  // namespace trivarch
