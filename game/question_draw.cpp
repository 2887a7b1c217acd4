/*
 * Leads the caller to a drawn question, by way of a category menu where the board has one. The
 * category has to be selected before the bank draws, because the selection decides which files the
 * draw reads. A refusal at the menu ends the matter silently, while a failed draw is explained and
 * waits for Enter. Replies are checked strictly, and an unusable one simply brings the menu up
 * again.
 */
#include "game/question_draw.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace trivarch {

namespace {

// A category number as the caller typed it: digits only (blanks around them allowed),
// so 2.5, 3x or a word never name a category.
int CategoryChoice(std::string_view reply) {
  const std::string digits = Trim(reply);
  // Three digits at most keep std::stoi within range, and the digit test keeps it from throwing. "
  // 12 " gives 12 and "1000" gives 0, which ChooseCategory rejects because menu numbers start at
  // 1.
  if (digits.empty() || digits.size() > 3 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return std::stoi(digits);
}

void ShowCategoryMenu(DoorOutput& output, const std::vector<std::string>& categories) {
  output.ClearScreen();
  output.DoorPrint("I have detected that this game is configured for Catagories",
                   {.fg = 11, .beep = true, .row = 6, .col = 1, .newLine = true, .centre = true});
  output.DoorPrint("Here is a list of Catagories for you to pick from",
                   {.fg = 15, .col = 1, .newLine = true, .centre = true});
  output.NewLines(1);
  for (std::size_t i = 0; i < categories.size(); ++i) {
    output.DoorPrint("}" + NumberText(static_cast<double>(i + 1)) + "} - " + categories[i],
                     {.fg = 10, .col = 15, .newLine = true, .markup = true});
  }
  output.NewLines(1);
}

}  // namespace

bool DrawQuestion(DoorOutput& output, DoorInput& input, QuestionBank& bank) {
  if (bank.HasCategories() && !ChooseCategory(output, input, bank)) return false;
  if (bank.DrawQuestion()) return true;
  output.ClearScreen();
  output.DoorPrint("Sorry, no question can be asked right now.",
                   {.fg = 12, .row = 12, .col = 1, .centre = true});
  input.PressEnter();
  return false;
}

bool ChooseCategory(DoorOutput& output, DoorInput& input, QuestionBank& bank) {
  // Read once before the loop, so the numbers on screen and the range check refer to the same
  // list. If the list is empty, no number passes and Q is the way out.
  const std::vector<std::string> categories = bank.Categories();
  const int count = static_cast<int>(categories.size());
  for (;;) {
    ShowCategoryMenu(output, categories);
    const std::string reply = input.GetInput(
        {.echoFg = 12,
         .prompt = "Enter the number of the catagory you wish to play or Q to Quit ->  ",
         .promptFg = 15,
         .col = 5,
         .echo = true});
    if (UpperCase(reply) == "Q") return false;
    const int choice = CategoryChoice(reply);
    if (choice >= 1 && choice <= count) {
      bank.SelectCategory(choice);
      return true;
    }
  }
}

}  // namespace trivarch
