// GTUSER.BBS: one line of blank-separated fields. The port and the node are not in it
// (they come from the door configuration), and it is never written back.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kGtuserBbsPlace = 45;

// Throws BasicError 5 (illegal function call) at the reader's place when the line has
// fewer than the nine blanks its fields need.
void ReadGtuserBbs(DropFileContext& context);

}  // namespace trivarch
