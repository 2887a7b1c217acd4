// DORINFOx.DEF: 13 lines, the x of the name being the node (DORINFO1.DEF for node 1;
// DORINFO.DEF counts as node 1). A board that leaves line 13 out gets 12 lines back.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kDorinfoDefPlace = 40;

void ReadDorinfoDef(DropFileContext& context);
void WriteDorinfoDef(DropFileContext& context);

}  // namespace trivarch
