// Every text field of the caller record with its control characters blanked (see
// BlankControlCharacters in platform/text.h): at the record's edge, as every drop-file
// reader's result passes through it.
#pragma once

#include "dropfile/caller_record.h"

namespace trivarch {

void BlankControlCharacters(CallerRecord& caller);

}  // namespace trivarch
