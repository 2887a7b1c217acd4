// A question file and its pointer file as the game draws, claims and moves on from a
// question, and the question file as trivarch-qbank dump reads it. The input's parts
// are the question file and the pointer file.
#include <string>

#include "fuzz/fuzz_input.h"
#include "records/question_bank.h"
#include "tests/support/test_door.h"
#include "tools/question_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  const auto parts = fuzz::Parts(fuzz::AsText(data, size), 2);
  fuzz::WriteScratchFile("QUESTION.DAT", parts[0]);
  fuzz::WriteScratchFile("nextques.dat", parts[1]);
  fuzz::RemoveScratchFile("catdesc.dat");
  const BoardDirectory board(fuzz::ScratchDir());
  testing::TestDoor t{board, testing::TestDoor::Call::kLocal};
  GameSettings settings;
  settings.BoardDir = board;
  settings.QuestionFile = fuzz::ScratchPath("QUESTION.DAT");
  settings.NewQuestionFile = fuzz::ScratchPath("NEWQUES.DAT");
  CallState call;
  QuestionBank bank(settings, call);
  t.door.shutdown().RunToExit([&] {
    if (!bank.DrawQuestion() || !bank.ClaimQuestion()) return;
    bank.ReturnQuestion();
    bank.AdvanceQuestionPointer();
  });
  try {
    FormatQuestionCsv(ReadQuestionFile(parts[0]));
  } catch (const std::runtime_error&) {
  }
  return 0;
}
