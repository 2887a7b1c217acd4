// TRIBBS.SYS: 18 lines, most of them kept exactly as the board wrote them, blanks and
// all. Its last line names the board's sysop, who replaces the door configuration's.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kTribbsSysPlace = 73;

void ReadTribbsSys(DropFileContext& context);
void WriteTribbsSys(DropFileContext& context);

}  // namespace trivarch
