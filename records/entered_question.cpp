#include "records/entered_question.h"

#include <algorithm>
#include <string>

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

constexpr int kPlaceEntry = 430;

// The sysop's file is comma-separated without quoting: commas and quotes in what the
// caller typed become blanks, so every line keeps exactly three fields.
std::string FieldSafe(std::string text) {
  BlankControlCharactersInPlace(text);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::replace(text.begin(), text.end(), '"', ' ');
  return text;
}

}  // namespace

std::optional<StoredQuestion> StoreEnteredQuestion(const std::string& path,
                                                   const std::string& question,
                                                   const std::string& answer,
                                                   const std::string& enteredBy) {
  StoredQuestion entry{FieldSafe(question), FieldSafe(answer)};
  if (entry.question.empty() || entry.answer.empty()) return std::nullopt;
  AppendTextLine(path, entry.question + "," + entry.answer + "," + FieldSafe(enteredBy),
                 kPlaceEntry);
  return entry;
}

}  // namespace trivarch
