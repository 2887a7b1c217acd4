// USERINFO.DAT: 19 lines that come with a DOOR.SYS in the same directory. The reader
// takes the DOOR.SYS first and lets USERINFO.DAT overwrite what it carries; only
// USERINFO.DAT is written back, its DOOR.SYS left as the board wrote it.
#pragma once

#include <string>

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kUserinfoDatPlace = 75;

// The DOOR.SYS beside a USERINFO.DAT path: its last 12 characters replaced.
std::string CompanionDoorSysPath(const std::string& userinfoPath);

void ReadUserinfoDat(DropFileContext& context);
void WriteUserinfoDat(DropFileContext& context);

}  // namespace trivarch
