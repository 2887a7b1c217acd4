// The sysop's question-bank compiler: the text form, the question file it builds, the
// round trip through dump, and the refusals that name the offending line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/utf8_line.h"
#include "records/question_record.h"
#include "tests/support/temp_dir.h"
#include "tools/qbank_command.h"
#include "tools/question_csv.h"

namespace trivarch {
namespace {

using testing::TempDir;

// Five lines give three questions: the empty line and the one of blanks are passed over, and the
// last needs no line end. Blanks around a field are cut off, and an empty author becomes PREVIOUS
// RELEASE.
TEST(QuestionCsvTest, ParsesLinesSkippingBlanksWithEitherLineEnd) {
  const auto questions = ParseQuestionCsv(
      "WHAT IS 2+2 , 4 ,\r\n"
      "\r\n"
      "   \n"
      "WHO WROTE HAMLET,SHAKESPEARE,MARY JONES\n"
      "LAST LINE WITHOUT AN END,YES,");
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0], (QuestionRecord{"WHAT IS 2+2", "4", "PREVIOUS RELEASE"}));
  EXPECT_EQ(questions[1], (QuestionRecord{"WHO WROTE HAMLET", "SHAKESPEARE", "MARY JONES"}));
  EXPECT_EQ(questions[2].questionText, "LAST LINE WITHOUT AN END");
}

TEST(QuestionCsvTest, RefusesLinesThatCannotBecomeRecordsNamingTheLine) {
  // The second line is blank, so the expected line number 3 also proves that skipped lines are
  // counted.
  const std::string good = "GOOD QUESTION,GOOD,\n\n";  // lines 1 and 2
  struct Case {
    std::string line;
    std::string problem;
  };
  // The length cases are each one character over the limit: 71 for 70, 41 for 40 and 26 for 25. A
  // line without commas still counts as one field, and an answer of a single blank is empty once
  // trimmed.
  const std::vector<Case> cases = {
      {"ONLY,TWO", "2 fields"},
      {"ONE,TOO,MANY,FIELDS", "4 fields"},
      {"NO FIELDS AT ALL", "1 fields"},
      {std::string(71, 'Q') + ",A,", "the question has 71 characters; at most 70 fit"},
      {"Q," + std::string(41, 'A') + ",", "the answer has 41 characters; at most 40 fit"},
      {"Q,A," + std::string(26, 'E'), "the author has 26 characters; at most 25 fit"},
      {",A,", "the question is empty"},
      {"Q, ,", "the answer is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Caught by hand instead of with EXPECT_THROW, because the line number and the message are
    // checked as well.
    try {
      ParseQuestionCsv(good + c.line + "\r\n" + good);
      ADD_FAILURE() << "accepted";
    } catch (const QuestionCsvError& e) {
      EXPECT_EQ(e.lineNumber, 3);
      EXPECT_NE(std::string(e.what()).find("line 3: " + c.problem), std::string::npos) << e.what();
    }
  }
  // Texts that just fit are accepted.
  EXPECT_EQ(ParseQuestionCsv(std::string(70, 'Q') + "," + std::string(40, 'A') + "," +
                             std::string(25, 'E'))
                .size(),
            1u);
}

TEST(QuestionCsvTest, RefusesAnEightBitTextThatWouldScrambleIntoATrailingBlank) {
  // The character that scrambles to a blank at position 1 is what a blank there scrambles to.
  const std::string fatal = Cp437ToUtf8(Unscramble("  ").substr(1));
  // Behind the A the character stands at position 1, counted from 0, and ends the answer, so the
  // stored answer would end in a blank. The parser reads UTF-8, which is why the CP437 byte is
  // converted first.
  EXPECT_THROW(ParseQuestionCsv("Q,A" + fatal + ",\n"), QuestionCsvError);
  EXPECT_NO_THROW(ParseQuestionCsv("Q," + fatal + "A,\n"));  // only the end matters
}

// The string constructor can repeat only a single byte; this repeats a letter of several bytes
// whole.
std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

constexpr std::string_view kUtf8EAcute = "\xC3\x89";  // E with acute: CP437 0x90

// The byte-order mark must not become part of the first question. In the question the two bytes C3
// A9 become the single byte 82, which stays as it is while the plain letters around it turn to
// upper case. The author keeps the case it was typed in.
TEST(QuestionCsvTest, StoresUpperCaseCp437FromUtf8CountingCharacters) {
  // A sysop's editor writes UTF-8 and may start the file with a byte-order mark.
  const auto questions = ParseQuestionCsv(
      "\xEF\xBB\xBFwho sang \xC3\xA9t\xC3\xA9?,the beatles,Ann \xC3\x85s\n"
      "Q," +
      Repeat(kUtf8EAcute, 40) + ",\n");  // 40 letters in 80 bytes: they fit
  ASSERT_EQ(questions.size(), 2u);
  // The game upper-cases a guess letter by letter from a to z: so is the answer.
  EXPECT_EQ(questions[0], (QuestionRecord{"WHO SANG \x82T\x82?", "THE BEATLES", "Ann \x8Fs"}));
  EXPECT_EQ(questions[1].answerText, std::string(40, '\x90'));
}

TEST(QuestionCsvTest, RefusesWhatTheDoorCannotShowNamingLineAndColumn) {
  struct Case {
    std::string line;
    std::string problem;
  };
  // Columns count characters from 1, not bytes: the two accented letters before U+2022 take four
  // bytes, yet it is in column 3. "PRICE IN " has nine characters, so the next is column 10. A
  // lone C3 lacks its second byte, and C0 AF is an overlong form of the slash. The tab is reported
  // with its line and field but no column.
  const std::vector<Case> cases = {
      {"PRICE IN \xE2\x82\xAC?,5,", "line 2, column 10: U+20AC is not a character"},
      {"\xC3\xA9\xC3\xA9\xE2\x80\xA2?,A,", "line 2, column 3: U+2022"},  // CP437 7, a bell
      {"Q,BROKEN \xC3,", "line 2, column 10: not UTF-8 text"},
      {"Q,OVERLONG \xC0\xAF,", "line 2, column 12: not UTF-8 text"},
      {"Q,\x01,", "line 2, column 3: U+0001"},
      {"TAB\tINSIDE,A,", "line 2: the question holds a tab"},
      {"Q," + Repeat(kUtf8EAcute, 41) + ",", "line 2: the answer has 41 characters; at most 40"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseQuestionCsv("GOOD,ONE,\n" + c.line + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const QuestionCsvError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

TEST(QuestionCsvTest, FollowsCsvQuotingOrRefusesIt) {
  // Inside quotes a comma is text and a doubled quote stands for one. Blanks outside the quotes
  // are dropped, and a quoted empty author gets the same default as a bare one.
  const auto questions = ParseQuestionCsv(
      "\"WHO SAID \"\"HELLO, WORLD\"\"?\",  \"K, B\" ,\n"
      "\"\"\"QUOTED\"\" FIRST\",A,\"\"\n");
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0],
            (QuestionRecord{"WHO SAID \"HELLO, WORLD\"?", "K, B", "PREVIOUS RELEASE"}));
  EXPECT_EQ(questions[1].questionText, "\"QUOTED\" FIRST");

  struct Case {
    std::string line;
    std::string problem;
  };
  // An unclosed quote is reported where it opens, column 3, not where the text runs out. After
  // "CLOSED", eight characters with its quotes, the blank in column 9 is let through and the T in
  // column 10 is refused.
  const std::vector<Case> cases = {
      {"SAY \"HI\",A,", "line 1, column 5: a quote in a field without quotes"},
      {"Q,\"OPEN,A,", "line 1, column 3: the quote opened here is not closed"},
      {"\"CLOSED\" TOO SOON,A,", "line 1, column 10: text after a closing quote"},
      {"Q,A \"B\",", "line 1, column 5: a quote in a field without quotes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      ParseQuestionCsv(c.line);
      ADD_FAILURE() << "accepted";
    } catch (const QuestionCsvError& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

// Records are numbered from 1 and the header is record 1. Two questions therefore make three
// records, the header says 3, and the second question begins at byte 2 * kQuestionRecordSize.
TEST(QuestionFileTest, HeaderNamesTheLastRecordAndQuestionsFollowFromRecordTwo) {
  const std::vector<QuestionRecord> questions = {{"Q1", "A1", "PREVIOUS RELEASE"},
                                                 {"Q2", "A2", "ANN"}};
  const std::string bytes = BuildQuestionFile(questions);
  ASSERT_EQ(bytes.size(), 3 * kQuestionRecordSize);
  EXPECT_EQ(DecodeQuestionHeader(bytes.substr(0, kQuestionRecordSize)), 3);
  EXPECT_EQ(DecodeQuestionRecord(bytes.substr(2 * kQuestionRecordSize)), questions[1]);
  EXPECT_EQ(ReadQuestionFile(bytes), questions);
  // The default author is written back as an empty field, so parsing the text again gives the same
  // records.
  EXPECT_EQ(FormatQuestionCsv(questions), "Q1,A1,\nQ2,A2,ANN\n");
}

// With three questions the last record is 4. A header of 3 hides the last question and leaves two;
// a header of 90 points past the end, and reading stops after the three that are there. Both
// replacements are two characters long, so the records behind them do not move.
TEST(QuestionFileTest, ReadingStopsAtTheHeadersLastQuestionOrTheFilesEnd) {
  const std::vector<QuestionRecord> three = {
      {"Q1", "A1", "X"}, {"Q2", "A2", "X"}, {"Q3", "A3", "X"}};
  const std::string bytes = BuildQuestionFile(three);
  std::string shortHeader = bytes;
  shortHeader.replace(0, 2, "3 ");
  EXPECT_EQ(ReadQuestionFile(shortHeader).size(), 2u);
  std::string longHeader = bytes;
  longHeader.replace(0, 2, "90");
  EXPECT_EQ(ReadQuestionFile(longHeader).size(), 3u);
  // A file cut to 100 bytes is an error, not an empty question list.
  EXPECT_THROW(ReadQuestionFile(bytes.substr(0, 100)), std::runtime_error);
}

class QbankCommandTest : public ::testing::Test {
 protected:
  // Empties both streams first, so that a test which runs several commands sees only the output of
  // the latest one.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunQbank(args, out, err);
  }
  TempDir dir;
  std::ostringstream out, err;
};

// The source is already in the form dump writes, which is what allows a comparison of whole texts:
// LF ends, questions and answers in upper case, quotes only around the field that holds a comma
// and quotes, and nothing for the default author.
TEST_F(QbankCommandTest, BuildThenDumpRoundTrips) {
  const std::string source =
      "WHICH FORCE KEEPS THE PLANETS IN ORBIT AROUND THE SUN,GRAVITY,\n"
      "\"WHO WROTE \"\"HAMLET\"\", A PLAY\",SHAKESPEARE,John Smith\n"
      "WHERE IS M\xC3\x9CNCHEN,GERMANY,\n"
      "HOW MANY BONES ARE IN THE ADULT HUMAN BODY,206,\n";
  dir.Write("questions.csv", source);
  ASSERT_EQ(Run({"build", dir / "questions.csv", dir / "bank.dat"}), kQbankOk) << err.str();
  // Four questions and the header make five records.
  EXPECT_EQ(dir.Read("bank.dat").size(), 5 * kQuestionRecordSize);
  ASSERT_EQ(Run({"dump", dir / "bank.dat"}), kQbankOk) << err.str();
  EXPECT_EQ(out.str(), source);
}

// The comma without quotes splits the second line into four fields. Its first line is good, and
// still no bank appears: one bad line stops the whole build.
TEST_F(QbankCommandTest, BadInputWritesNothingAndExitsOne) {
  dir.Write("questions.csv", "Q1,A1,\r\nQ2 HAS A, COMMA,A2,\r\n");
  EXPECT_EQ(Run({"build", dir / "questions.csv", dir / "bank.dat"}), kQbankBadInput);
  EXPECT_NE(err.str().find("line 2: 4 fields"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "bank.dat"));

  // Blank lines alone parse without error but give no question, and build refuses to make an empty
  // bank.
  dir.Write("blank.csv", "\r\n\r\n");
  EXPECT_EQ(Run({"build", dir / "blank.csv", dir / "bank.dat"}), kQbankBadInput);
  EXPECT_FALSE(std::filesystem::exists(dir / "bank.dat"));

  EXPECT_EQ(Run({"build", dir / "missing.csv", dir / "bank.dat"}), kQbankBadInput);
  dir.Write("tiny.dat", "12");
  EXPECT_EQ(Run({"dump", dir / "tiny.dat"}), kQbankBadInput);
  EXPECT_EQ(Run({"dump", dir / "missing.dat"}), kQbankBadInput);
}

TEST_F(QbankCommandTest, WrongArgumentsShowTheUsageAndExitTwo) {
  // No command at all, each command with an argument too few, and an unknown command. Every one
  // must print the usage to the error stream.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"build", "in.csv"}, {"dump"}, {"list", "x.dat"}}) {
    EXPECT_EQ(Run(args), kQbankUsage);
    EXPECT_NE(err.str().find("usage: trivarch-qbank build"), std::string::npos);
  }
}

}  // namespace
}  // namespace trivarch
