// SFDOORS.DAT: 32 lines, or 33 where the board adds one more it wants back.
#pragma once

#include "dropfile/formats.h"

namespace trivarch {

inline constexpr int kSfdoorsDatPlace = 120;

void ReadSfdoorsDat(DropFileContext& context);
void WriteSfdoorsDat(DropFileContext& context);

}  // namespace trivarch
