// The sysop's question-bank compiler, trivarch-qbank:
//   trivarch-qbank build QUESTIONS.csv OUT.dat   compile question,answer,author lines
//   trivarch-qbank dump FILE.dat                 print a question file in that form
//   trivarch-qbank review NEWQ.TXT QUESTIONS.csv ask about each question players entered
//   trivarch-qbank merge NEWQ.TXT QUESTIONS.csv  accept every one that can be stored
// Exit codes: 0 done, 1 bad input (nothing is written; for merge, a line left because it
// cannot be stored), 2 usage.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace trivarch {

inline constexpr int kQbankOk = 0;
inline constexpr int kQbankBadInput = 1;
inline constexpr int kQbankUsage = 2;

// `args` are the words after the program name.
// review reads the sysop's answers from `in` (standard input in the three-stream form).
int RunQbank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunQbank(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

}  // namespace trivarch
