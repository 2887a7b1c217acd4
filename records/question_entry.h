// Question entry from the main menu: the caller types a question and its answer,
// checks them and confirms; the pair goes with the caller's name to the new-question
// file that the sysop reviews. Nothing entered here reaches the bank directly.
#pragma once

#include "door/door.h"
#include "settings/activity_log.h"
#include "settings/settings.h"

namespace trivarch {

// Appends "question,answer,name" to settings.NewQuestionFile (the category's file
// after a category was chosen in this run).
void EnterQuestion(Door& door, GameSettings& settings, ActivityLog& log);

}  // namespace trivarch
