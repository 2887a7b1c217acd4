#include "records/question_bank.h"

#include <algorithm>

#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "records/question_record.h"
#include "records/shared_file_lock.h"

namespace trivarch {

namespace {

constexpr int kPlaceDraw = 420;
constexpr int kPlacePointer = 421;
constexpr int kPlaceCategories = 422;

constexpr std::string_view kCategoryList = "catdesc.dat";
constexpr std::string_view kCategoryPath = "qpath";

// A category number as the caller typed it: digits only (blanks around them allowed),
// so 2.5, 3x or a word never name a category.
int CategoryChoice(std::string_view reply) {
  const std::string digits = Trim(reply);
  if (digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(digits);
}

std::string InBoard(const std::string& boardDir, std::string_view name) {
  return boardDir.empty() ? std::string(name) : boardDir + "/" + std::string(name);
}

std::vector<std::string> ReadCategoryList(const std::string& path) {
  TextReader reader(ReadWholeFile(path, kPlaceCategories));
  std::vector<std::string> categories;
  while (!reader.AtEnd() && categories.size() < static_cast<std::size_t>(kMaxCategories)) {
    categories.push_back(reader.ReadItem());
  }
  return categories;
}

// The category files' directory as "qpath" gives it, with its closing "/"; empty when
// there is no qpath (the files are the board's own).
std::string ReadCategoryDirectory(const std::string& path) {
  if (!DosFileExists(path)) return {};
  TextReader reader(ReadWholeFile(path, kPlaceCategories));
  std::string directory = reader.ReadItem();
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

// A category's file: "cat3.dat" holds category 3's questions, "nextq3.dat" its pointer
// and "newq3.dat" what callers entered while playing it.
std::string CategoryFile(std::string_view directory, std::string_view stem, int number) {
  std::string path(directory);
  path.append(stem).append(std::to_string(number)).append(".dat");
  return path;
}

}  // namespace

std::vector<NamedFile> CategoryFiles(const std::string& boardDir) {
  const std::string list = InBoard(boardDir, kCategoryList);
  if (!DosFileExists(list)) return {};
  const std::string directory = ReadCategoryDirectory(InBoard(boardDir, kCategoryPath));
  std::vector<NamedFile> files = {{0, "the category list", std::string(kCategoryList), false},
                                  {0, "the category path", std::string(kCategoryPath), false}};
  const int count = static_cast<int>(ReadCategoryList(list).size());
  for (int number = 1; number <= count; ++number) {
    const std::string category = "category " + std::to_string(number) + "'s ";
    files.push_back({0, category + "questions", CategoryFile(directory, "cat", number), false});
    files.push_back({0, category + "question pointer", CategoryFile("", "nextq", number), true});
    files.push_back(
        {0, category + "new questions", CategoryFile(directory, "newq", number), true, true});
  }
  return files;
}

std::string AnswerMask(std::string_view answer) {
  std::string mask(answer);
  for (char& c : mask) {
    if (c >= 'A' && c <= 'Z') {
      c = '*';
    } else if (c >= '0' && c <= '9') {
      c = 'N';
    }
  }
  return mask;
}

QuestionBank::QuestionBank(Door& door, GameSettings& settings, CallState& call)
    : door_(door), settings_(settings), call_(call) {}

// The pointer file is changed in place under its lock (a missing one is created
// holding 2); what another node wrote a moment ago is always what is read.
long QuestionBank::ReadPointer(SharedTextFile& file) {
  const std::string content = file.ReadAll();
  if (content.empty()) {
    WritePointer(file, kFirstQuestionRecord);
    return kFirstQuestionRecord;
  }
  return RoundHalfEven(TextToNumber(content.substr(0, content.find_first_of("\r\n"))));
}

void QuestionBank::WritePointer(SharedTextFile& file, long value) {
  file.Replace(std::to_string(value) + "\r\n");
}

void QuestionBank::WithPointer(std::string_view operation,
                               const std::function<void(SharedTextFile&)>& work) {
  SharedTextFile file(call_.QuestionPointerFile, kPlacePointer);
  {
    SharedFileLock lock(door_, file.fd(), LockKind::kExclusive, locks, kPlacePointer, file.path(),
                        operation);
    work(file);
  }
  // The pointer is the board's only record of which questions were asked: on the disk
  // before the call goes on, waited for with the lock let go.
  file.Sync();
}

bool QuestionBank::NoQuestion(int errorCode) {
  door_.LogError(errorCode, kPlaceDraw);
  door_.ClearScreen();
  door_.DoorPrint("Sorry, no question can be asked right now.",
                  {.fg = 12, .row = 12, .col = 1, .centre = true});
  door_.PressEnter();
  return false;
}

bool QuestionBank::DrawQuestion() {
  if (DosFileExists(kCategoryList) && !ChooseCategory()) return false;

  // Opened read-only, so a missing bank is reported rather than created empty.
  if (!DosFileExists(settings_.QuestionFile)) return NoQuestion(error_code::kFileNotFound);
  RecordFile file(settings_.QuestionFile, kQuestionRecordSize, RecordFile::Mode::kRead, kPlaceDraw);
  if (file.Count() < kFirstQuestionRecord) return NoQuestion(error_code::kInputPastEnd);
  WithPointer("draw", [&](SharedTextFile& pointer) { TakeQuestion(file, pointer); });
  return true;
}

bool QuestionBank::ClaimQuestion() {
  if (!DosFileExists(settings_.QuestionFile)) return false;
  RecordFile file(settings_.QuestionFile, kQuestionRecordSize, RecordFile::Mode::kRead, kPlaceDraw);
  if (file.Count() < kFirstQuestionRecord) return false;
  WithPointer("claim", [&](SharedTextFile& pointer) {
    TakeQuestion(file, pointer);
    WritePointer(pointer, current.questionNumber + 1);
  });
  claimed_ = current.questionNumber;
  return true;
}

void QuestionBank::ReturnQuestion() {
  if (claimed_ == 0) return;
  WithPointer("return", [&](SharedTextFile& pointer) {
    if (ReadPointer(pointer) == claimed_ + 1) WritePointer(pointer, claimed_);
  });
  claimed_ = 0;
}

void QuestionBank::TakeQuestion(const RecordFile& file, SharedTextFile& pointerFile) {
  const std::int64_t records = file.Count();
  const std::int64_t lastQuestion = DecodeQuestionHeader(file.Read(1));
  long pointer = ReadPointer(pointerFile);
  if (pointer < kFirstQuestionRecord) pointer = kFirstQuestionRecord;
  // Past the header's last question, or past the records a short file really has:
  // back to the first question.
  if (pointer > lastQuestion || pointer > records) {
    pointer = kFirstQuestionRecord;
    WritePointer(pointerFile, pointer);
  }
  const QuestionRecord record = DecodeQuestionRecord(file.Read(pointer));

  current.questionNumber = static_cast<int>(pointer);
  current.questionText = Trim(record.questionText);
  current.answer = Trim(record.answerText);
  current.enteredBy = record.enteredBy == kPreviousRelease ? std::string() : record.enteredBy;
  current.mask = AnswerMask(current.answer);
}

void QuestionBank::AdvanceQuestionPointer() {
  WithPointer("advance",
              [&](SharedTextFile& pointer) { WritePointer(pointer, ReadPointer(pointer) + 1); });
}

void QuestionBank::ShowCategoryMenu(const std::vector<std::string>& categories) {
  door_.ClearScreen();
  door_.DoorPrint("I have detected that this game is configured for Catagories",
                  {.fg = 11, .beep = true, .row = 6, .col = 1, .newLine = true, .centre = true});
  door_.DoorPrint("Here is a list of Catagories for you to pick from",
                  {.fg = 15, .col = 1, .newLine = true, .centre = true});
  door_.NewLines(1);
  for (std::size_t i = 0; i < categories.size(); ++i) {
    door_.DoorPrint("}" + NumberText(static_cast<double>(i + 1)) + "} - " + categories[i],
                    {.fg = 10, .col = 15, .newLine = true, .markup = true});
  }
  door_.NewLines(1);
}

bool QuestionBank::ChooseCategory() {
  const std::vector<std::string> categories = ReadCategoryList(std::string(kCategoryList));
  const int count = static_cast<int>(categories.size());
  int choice = 0;
  for (;;) {
    ShowCategoryMenu(categories);
    const std::string reply = door_.GetInput(
        {.echoFg = 12,
         .prompt = "Enter the number of the catagory you wish to play or Q to Quit ->  ",
         .promptFg = 15,
         .col = 5,
         .echo = true});
    if (UpperCase(reply) == "Q") return false;
    choice = CategoryChoice(reply);
    if (choice >= 1 && choice <= count) break;
  }

  if (DosFileExists(kCategoryPath))
    categoryDirectory = ReadCategoryDirectory(std::string(kCategoryPath));
  settings_.QuestionFile = CategoryFile(categoryDirectory, "cat", choice);
  call_.QuestionPointerFile = CategoryFile("", "nextq", choice);
  settings_.NewQuestionFile = CategoryFile(categoryDirectory, "newq", choice);
  return true;
}

}  // namespace trivarch
