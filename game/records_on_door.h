// The records on the door: the faults they recover from go to the door's error log and
// the sysop, and a shared file's lock that another node holds too long is told to the
// caller before the error it raises ends the call through the error trap.
#pragma once

#include <string_view>

#include "door/door_output.h"
#include "door/door_shutdown.h"
#include "records/question_bank.h"
#include "records/roster.h"

namespace trivarch {

// What the caller reads when a lock cannot be had.
inline constexpr std::string_view kBusyLine =
    "The game is busy on another node; please try again in a few minutes.";

void ConnectToDoor(DoorOutput& output, DoorShutdown& shutdown, Roster& roster);
void ConnectToDoor(DoorOutput& output, DoorShutdown& shutdown, QuestionBank& bank);

}  // namespace trivarch
