// The sysop's question-bank compiler, trivarch-qbank:
//   trivarch-qbank build QUESTIONS.csv OUT.dat   compile question,answer,author lines
//   trivarch-qbank dump FILE.dat                 print a question file in that form
// Exit codes: 0 done, 1 bad input (nothing is written), 2 usage.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trivarch {

inline constexpr int kQbankOk = 0;
inline constexpr int kQbankBadInput = 1;
inline constexpr int kQbankUsage = 2;

// `args` are the words after the program name.
int RunQbank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trivarch
