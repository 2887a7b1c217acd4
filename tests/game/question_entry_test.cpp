// Question entry: the caller's question and answer reach the new-question file as one
// three-field line, after the check and the correct-it loop.
#include "game/question_entry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/question_draw.h"
#include "records/question_bank.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace trivarch {
namespace {

using testing::TempDir;
using testing::TestDoor;

// Keys are queued before Enter is called, and the dialogue reads them as it goes. The tests then
// compare the file and the log byte for byte, and an empty keyboard shows that the dialogue asked
// exactly as many questions as were scripted.
class QuestionEntryTest : public ::testing::Test {
 protected:
  QuestionEntryTest() {
    settings.BoardDir = BoardDirectory(dir.path());
    settings.AllowEntry = true;
    settings.LogActivity = true;
    settings.NewQuestionFile = "NEWQUES.DAT";
    // The board directory has to be set before this. Opening does not create the log file, which
    // the tests that save nothing rely on.
    log.Open(settings.BoardDir);
  }

  void Enter() {
    EnterQuestion(t.door.output(), t.door.input(), t.door.caller.UserName, settings, log);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= 23; ++row) text += t.console.RowText(row) + "\n";
    return text;
  }

  TempDir dir;  // where the board started the door, and its board directory
  // Declared after dir because its initialiser uses dir.path(), and members are built in the order
  // of declaration.
  TestDoor t{BoardDirectory(dir.path()), TestDoor::Call::kLocal};
  GameSettings settings;
  ActivityLog log;

 private:
};

TEST_F(QuestionEntryTest, DecliningAsksNothingMoreAndWritesNothing) {
  // Enter alone counts as no, like either case of the letter.
  for (const char* reply : {"\r", "n\r", "N\r"}) {
    SCOPED_TRACE(reply);
    t.TypeLocally(reply);
    Enter();
    EXPECT_TRUE(t.keyboard.empty());
    EXPECT_NE(Screen().find("Would you like to enter a new question? (y/N) "), std::string::npos);
    EXPECT_EQ(Screen().find("Enter your question"), std::string::npos);
  }
  EXPECT_FALSE(Exists("NEWQUES.DAT"));
  EXPECT_FALSE(Exists("trva.log"));
}

TEST_F(QuestionEntryTest, OffWhenEntryIsNotAllowed) {
  settings.AllowEntry = false;
  t.TypeLocally("y\r");
  Enter();
  // The keys are still waiting, which shows that the routine returned without reading any input.
  EXPECT_FALSE(t.keyboard.empty());
}

TEST_F(QuestionEntryTest, StoresOneUpperCasedLineWithCommasAndQuotesBlankedAndLogsIt) {
  // The last two Enters accept the entry at the check and leave the thank-you pause.
  t.TypeLocally("y\rwho said \"hello, world\"\rkernighan, b\r\r\r");
  Enter();
  EXPECT_TRUE(t.keyboard.empty());
  // The comma separates the fields, so one inside the text would shift the rest. Each comma or
  // quote becomes one blank: the comma and space after "hello" turn into two blanks, and the
  // closing quote leaves one at the end.
  EXPECT_EQ(dir.Read("NEWQUES.DAT"), "WHO SAID  HELLO  WORLD ,KERNIGHAN  B,JOHN SMITH\r\n");
  EXPECT_EQ(dir.Read("trva.log"),
            "New question entered WHO SAID  HELLO  WORLD \r\nAnswer KERNIGHAN  B\r\n");
  const std::string screen = Screen();
  EXPECT_NE(screen.find("Here is what you have entered "), std::string::npos);
  EXPECT_NE(screen.find("Is this correct?  "), std::string::npos);
  EXPECT_NE(screen.find("Thank you, at least you will get one right!"), std::string::npos)
      << screen;

  // Another entry is appended; with the log off only the file grows.
  settings.LogActivity = false;
  t.TypeLocally("y\rq2\ra2\ry\r\r");
  Enter();
  EXPECT_EQ(dir.Read("NEWQUES.DAT"),
            "WHO SAID  HELLO  WORLD ,KERNIGHAN  B,JOHN SMITH\r\nQ2,A2,JOHN SMITH\r\n");
  EXPECT_EQ(dir.Read("trva.log"),
            "New question entered WHO SAID  HELLO  WORLD \r\nAnswer KERNIGHAN  B\r\n");
}

TEST_F(QuestionEntryTest, TheInputLimitsAreSixtyAndFortyCharacters) {
  // Five characters too many are typed in both fields. They have to be dropped, since any that
  // spilled over would turn up at the start of the answer or reply to the check.
  t.TypeLocally("y\r" + std::string(65, 'q') + "\r" + std::string(45, 'a') + "\r\r\r");
  Enter();
  EXPECT_EQ(dir.Read("NEWQUES.DAT"),
            std::string(60, 'Q') + "," + std::string(40, 'A') + ",JOHN SMITH\r\n");
  EXPECT_NE(Screen().find(std::string(60, 'Q')), std::string::npos);
}

TEST_F(QuestionEntryTest, NotCorrectThenCorrectItStartsAgainAndNoReturnsWithoutSaving) {
  t.TypeLocally(
      "y\rfirst try\rwrong\rn\ry\r");  // not correct, correct it: back to the first question
  // These keys begin with another "y" because the loop goes back to the offer itself, not to the
  // question text.
  t.TypeLocally("y\rsecond try\rright\r\r\r");  // confirmed with Enter alone
  Enter();
  EXPECT_TRUE(t.keyboard.empty());
  EXPECT_EQ(dir.Read("NEWQUES.DAT"), "SECOND TRY,RIGHT,JOHN SMITH\r\n");

  // Refusing both the check and the correction leaves at once, with no thank-you pause, so no
  // further Enter is queued.
  t.TypeLocally("y\rthird\rnever\rn\rn\r");
  Enter();
  EXPECT_TRUE(t.keyboard.empty());
  EXPECT_EQ(dir.Read("NEWQUES.DAT"), "SECOND TRY,RIGHT,JOHN SMITH\r\n");
}

TEST_F(QuestionEntryTest, AnEmptyQuestionOrAnswerIsNotSaved) {
  // An empty field does not cut the dialogue short. The other field and the check are still asked,
  // and the entry is dropped even though Enter confirmed it.
  for (const char* keys : {"y\r\ranswer\r\r", "y\rquestion\r\r\r"}) {
    t.TypeLocally(keys);
    Enter();
    EXPECT_TRUE(t.keyboard.empty());
  }
  EXPECT_FALSE(Exists("NEWQUES.DAT"));
  EXPECT_FALSE(Exists("trva.log"));
  EXPECT_EQ(Screen().find("Thank you"), std::string::npos);
}

TEST_F(QuestionEntryTest, AfterACategoryChoiceTheLineGoesToThatCategorysFile) {
  CallState call;
  // The bank works on the same settings object that Enter passes on, which is how the chosen
  // category reaches the question entry.
  QuestionBank bank(settings, call);
  dir.Write("catdesc.dat", "General\r\nFilms\r\nSport\r\n");
  dir.Write("qpath", "QUIZ\r\n");
  // The path file says QUIZ and the directory is quiz, so the name has to be matched to the
  // lower-case directory.
  std::filesystem::create_directory(dir / "quiz");
  t.TypeLocally("3\r");
  ASSERT_TRUE(ChooseCategory(t.door.output(), t.door.input(), bank));

  t.TypeLocally("y\rwho won\rme\r\r\r");
  Enter();
  // Category 3 gives newq3.dat, and the name set in the fixture is no longer used.
  EXPECT_EQ(dir.Read("quiz/newq3.dat"), "WHO WON,ME,JOHN SMITH\r\n");
  EXPECT_FALSE(Exists("NEWQUES.DAT"));
}

}  // namespace
}  // namespace trivarch
