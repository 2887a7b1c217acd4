// A question a caller entered while playing: kept with the caller's name in the
// new-question file that the sysop reviews. Nothing entered reaches the bank directly.
#pragma once

#include <optional>
#include <string>

namespace trivarch {

// What the new-question file got: the question and the answer as blanked for it (the
// sysop's tools read the file back as their own EnteredQuestion lines).
struct StoredQuestion {
  std::string question;
  std::string answer;
};

// Appends "question,answer,name" to the new-question file `path`, each field with the
// characters that would break the line (control characters, commas, quotes) blanked.
// Nothing is stored, and nothing returned, when the question or the answer is left
// empty; otherwise the pair as stored.
std::optional<StoredQuestion> StoreEnteredQuestion(const std::string& path,
                                                   const std::string& question,
                                                   const std::string& answer,
                                                   const std::string& enteredBy);

}  // namespace trivarch
