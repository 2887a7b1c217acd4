#include "records/question_bank.h"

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

// A category's number is its position in this list, counted from 1, so reordering the descriptions
// pairs them with other cat, nextq and newq files.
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

std::vector<NamedFile> CategoryFiles(const BoardDirectory& board) {
  const std::string list = board.PathOf(kCategoryList);
  if (!DosFileExists(list)) return {};
  const std::string directory = ReadCategoryDirectory(board.PathOf(kCategoryPath));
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

// The mask is as long as the answer, so positions in the two correspond: "ROUTE 66" gives "*****
// NN".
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

QuestionBank::QuestionBank(GameSettings& settings, CallState& call)
    : settings_(settings), call_(call) {}

// The pointer file is changed in place under its lock (a missing one is created
// holding 2); what another node wrote a moment ago is always what is read.
long QuestionBank::ReadPointer(SharedTextFile& file) {
  const std::string content = file.ReadAll();
  if (content.empty()) {
    WritePointer(file, kFirstQuestionRecord);
    return kFirstQuestionRecord;
  }
  // Only the first line counts, so "57\r\n" reads as 57. This method may also write, so it needs
  // the lock that WithPointer holds.
  return RoundHalfEven(TextToNumber(content.substr(0, content.find_first_of("\r\n"))));
}

void QuestionBank::WritePointer(SharedTextFile& file, long value) {
  file.Replace(std::to_string(value) + "\r\n");
}

void QuestionBank::WithPointer(std::string_view operation,
                               const std::function<void(SharedTextFile&)>& work) {
  SharedTextFile file(BoardFile(call_.QuestionPointerFile), kPlacePointer);
  {
    SharedFileLock lock(file.fd(), LockKind::kExclusive, locks, kPlacePointer,
                        call_.QuestionPointerFile, operation);
    work(file);
  }
  // The pointer is the board's only record of which questions were asked: on the disk
  // before the call goes on, waited for with the lock let go.
  file.Sync();
}

bool QuestionBank::NoQuestion(int errorCode) {
  reports.Fault(errorCode, kPlaceDraw);
  return false;
}

bool QuestionBank::DrawQuestion() {
  // Opened read-only, so a missing bank is reported rather than created empty.
  const std::string bank = BoardFile(settings_.QuestionFile);
  if (!DosFileExists(bank)) return NoQuestion(error_code::kFileNotFound);
  RecordFile file(bank, kQuestionRecordSize, RecordFile::Mode::kRead, kPlaceDraw);
  if (file.Count() < kFirstQuestionRecord) return NoQuestion(error_code::kInputPastEnd);
  WithPointer("draw", [&](SharedTextFile& pointer) { TakeQuestion(file, pointer); });
  return true;
}

bool QuestionBank::ClaimQuestion() {
  const std::string bank = BoardFile(settings_.QuestionFile);
  if (!DosFileExists(bank)) return false;
  RecordFile file(bank, kQuestionRecordSize, RecordFile::Mode::kRead, kPlaceDraw);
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
    // With question 7 claimed, a pointer of 8 means no other node has moved on, and it goes back
    // to 7. At 9 another node has claimed 8, and stepping back would repeat that node's question.
    if (ReadPointer(pointer) == claimed_ + 1) WritePointer(pointer, claimed_);
  });
  // Cleared whether or not the pointer moved, so a second call for the same claim does nothing.
  claimed_ = 0;
}

// Runs with the pointer's lock held, because it may rewrite the pointer file.
void QuestionBank::TakeQuestion(const RecordFile& file, SharedTextFile& pointerFile) {
  const std::int64_t records = file.Count();
  const std::int64_t lastQuestion = DecodeQuestionHeader(file.Read(1));
  long pointer = ReadPointer(pointerFile);
  // A pointer of 0 or 1 would read the header as a question. The correction is made in memory
  // only; the file is rewritten just for the wrap below.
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
  // Made from the trimmed answer, so the stored field's padding does not show up as extra
  // positions.
  current.mask = AnswerMask(current.answer);
}

void QuestionBank::AdvanceQuestionPointer() {
  // Reading and writing under one lock keeps two nodes from storing the same step. With an empty
  // pointer file ReadPointer supplies 2, so 3 is stored.
  WithPointer("advance",
              [&](SharedTextFile& pointer) { WritePointer(pointer, ReadPointer(pointer) + 1); });
}

bool QuestionBank::HasCategories() const { return DosFileExists(BoardFile(kCategoryList)); }

std::vector<std::string> QuestionBank::Categories() const {
  return ReadCategoryList(BoardFile(kCategoryList));
}

void QuestionBank::SelectCategory(int number) {
  if (DosFileExists(BoardFile(kCategoryPath)))
    categoryDirectory = ReadCategoryDirectory(BoardFile(kCategoryPath));
  settings_.QuestionFile = CategoryFile(categoryDirectory, "cat", number);
  call_.QuestionPointerFile = CategoryFile("", "nextq", number);
  settings_.NewQuestionFile = CategoryFile(categoryDirectory, "newq", number);
}

}  // namespace trivarch
