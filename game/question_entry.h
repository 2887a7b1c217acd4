// Question entry from the main menu: the caller types a question and its answer,
// checks them and confirms; the pair goes with the caller's name to the new-question
// file that the sysop reviews (StoreEnteredQuestion).
#pragma once

#include <string>

#include "door/door_input.h"
#include "door/door_output.h"
#include "settings/activity_log.h"
#include "settings/settings.h"

namespace trivarch {

// Appends "question,answer,name" to settings.NewQuestionFile (the category's file
// after a category was chosen in this run), the name the caller's `enteredBy`.
void EnterQuestion(DoorOutput& output, DoorInput& input, const std::string& enteredBy,
                   GameSettings& settings, ActivityLog& log);

}  // namespace trivarch
