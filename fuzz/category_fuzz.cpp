// The category files: "catdesc.dat" and "qpath" as the category menu reads them, with
// the caller's typing at the menu. The input's parts are the two files and the keys;
// a Q after them always ends the menu.
#include <string>

#include "fuzz/fuzz_input.h"
#include "game/question_draw.h"
#include "records/question_bank.h"
#include "tests/support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  const auto parts = fuzz::Parts(fuzz::AsText(data, size), 3);
  fuzz::WriteScratchFile("catdesc.dat", parts[0]);
  fuzz::WriteScratchFile("qpath", parts[1]);
  const BoardDirectory board(fuzz::ScratchDir());
  testing::TestDoor t{board, testing::TestDoor::Call::kLocal};
  t.TypeLocally(parts[2]);
  t.TypeLocally("\rQ\r");
  GameSettings settings;
  settings.BoardDir = board;
  CallState call;
  QuestionBank bank(settings, call);
  t.door.shutdown().RunToExit([&] { ChooseCategory(t.door.output(), t.door.input(), bank); });
  CategoryFiles(board);
  return 0;
}
