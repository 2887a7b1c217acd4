// The draw of the next question as the caller meets it: on a board with categories the
// caller first picks one from a menu, and a bank with no question to ask is told.
#pragma once

#include "door/door_input.h"
#include "door/door_output.h"
#include "records/question_bank.h"

namespace trivarch {

// Runs the category menu when the board has categories, then draws the question
// (QuestionBank::DrawQuestion). False when no question is to be asked: Q at the
// category menu (quietly), or a bank that is missing or holds no questions (the caller
// is told, after the bank reported the fault).
bool DrawQuestion(DoorOutput& output, DoorInput& input, QuestionBank& bank);
// The category menu, until a valid choice (the bank's files become the category's) or
// Q (false).
bool ChooseCategory(DoorOutput& output, DoorInput& input, QuestionBank& bank);

}  // namespace trivarch
