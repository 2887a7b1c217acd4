// CALLINFO.BBS: 30 lines, or 36 from boards that add the port speed, the connection's
// error correction and the node. Written back always with 36.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kCallinfoBbsPlace = 20;

void ReadCallinfoBbs(DropFileContext& context);
void WriteCallinfoBbs(DropFileContext& context);

}  // namespace trivarch
