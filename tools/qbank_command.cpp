#include "tools/qbank_command.h"

#include <cstdio>
#include <fstream>
#include <optional>

#include "tools/question_csv.h"
#include "tools/sysop_files.h"

namespace trivarch {

namespace {

constexpr const char* kUsage =
    "usage: trivarch-qbank build QUESTIONS.csv OUT.dat\n"
    "       trivarch-qbank dump FILE.dat\n";

int Build(const std::string& source, const std::string& target, std::ostream& out,
          std::ostream& err) {
  std::optional<std::string> text = ReadSysopFile(source);
  if (!text) {
    err << source << ": cannot be read\n";
    return kQbankBadInput;
  }
  std::vector<QuestionRecord> questions;
  try {
    questions = ParseQuestionCsv(*text);
  } catch (const QuestionCsvError& e) {
    err << source << ": " << e.what() << "; nothing written\n";
    return kQbankBadInput;
  }
  if (questions.empty()) {
    err << source << ": no questions; nothing written\n";
    return kQbankBadInput;
  }
  const std::string bytes = BuildQuestionFile(questions);
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::remove(target.c_str());
    err << target << ": cannot be written\n";
    return kQbankBadInput;
  }
  out << target << ": " << questions.size() << " questions\n";
  return kQbankOk;
}

int Dump(const std::string& source, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = ReadSysopFile(source);
  if (!bytes) {
    err << source << ": cannot be read\n";
    return kQbankBadInput;
  }
  try {
    out << FormatQuestionCsv(ReadQuestionFile(*bytes));
  } catch (const std::runtime_error& e) {
    err << source << ": " << e.what() << "\n";
    return kQbankBadInput;
  }
  return kQbankOk;
}

}  // namespace

int RunQbank(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2], out, err);
  if (args.size() == 2 && args[0] == "dump") return Dump(args[1], out, err);
  err << kUsage;
  return kQbankUsage;
}

}  // namespace trivarch
