// A roster file of player records as a call loads it, in pyramid mode or (the first
// byte odd) in points mode, for a caller who may or may not be in it.
#include <string>

#include "fuzz/fuzz_input.h"
#include "records/roster.h"
#include "tests/support/test_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace trivarch;
  if (size == 0) return 0;
  fuzz::WriteScratchFile("TRVAUSER.DAT", fuzz::AsText(data + 1, size - 1));
  const BoardDirectory board(fuzz::ScratchDir());
  testing::TestDoor t{board, testing::TestDoor::Call::kLocal};
  GameSettings settings;
  settings.BoardDir = board;
  settings.RosterFile = fuzz::ScratchPath("TRVAUSER.DAT");
  settings.PointsMode = (data[0] & 1) != 0;
  CallState call;
  call.TodayStamp = "261222";
  call.CallerLastName = "SMITH";
  Roster roster(settings, call, t.door.caller);
  t.door.shutdown().RunToExit([&] { roster.LoadRoster(); });
  return 0;
}
