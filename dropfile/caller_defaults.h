// The caller record's defaults beyond what a drop file says: the local profile of a
// call started with LOCAL, and the normalisation after any reader ran.
#pragma once

#include <string>
#include <string_view>

#include "dropfile/caller_record.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace trivarch {

// The caller record of a local call: "SysOp" with 999 minutes.
void SetLocalProfile(CallerRecord& caller, const LocalTime& now);

// After any reader: control characters blanked in every text field, FirstName from
// UserName when missing, and LocalMode from BaudRate.
void NormaliseCaller(CallerRecord& caller);

}  // namespace trivarch
