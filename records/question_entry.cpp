/*
 * Runs the question entry dialogue as a loop: ask whether to enter, take both texts, show them
 * back, then store, start over or leave. Nothing is written until the caller has confirmed, so
 * leaving earlier changes no file. The texts are cleaned for the comma-separated file only after
 * that, then appended as one line and, where activity is logged, logged in the same cleaned form.
 */
#include "records/question_entry.h"

#include <algorithm>
#include <string>

#include "platform/dos_files.h"
#include "platform/text.h"

namespace trivarch {

namespace {

// Passed to the append as its place number; it stays clear of the 410 to 417 that the roster's
// faults use.
constexpr int kPlaceEntry = 430;
constexpr char kBarBlock = '\xB2';  // CP437 dark shade

// The sysop's file is comma-separated without quoting: commas and quotes in what the
// caller typed become blanks, so every line keeps exactly three fields.
std::string FieldSafe(std::string text) {
  // Each replacement below is one character for one, so the length stays: A,"B" becomes A, two
  // blanks, B and a blank.
  BlankControlCharactersInPlace(text);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::replace(text.begin(), text.end(), '"', ' ');
  return text;
}

bool WantsToEnter(Door& door) {
  door.ClearScreen();
  door.DoorPrint("Would you like to enter a new question? (y/N) ",
                 {.fg = 13, .row = 10, .col = 1, .centre = true});
  const std::string reply = door.GetInput({.echoFg = 15, .autoReturn = true, .echo = true});
  // An empty reply declines, as the capital N in the prompt promises; any other reply but N or n
  // accepts.
  return UpperCase(reply) != "N" && !reply.empty();
}

// The question and its answer, each typed over a bar as long as it may be.
void TypeEntry(Door& door, std::string& question, std::string& answer) {
  door.ClearScreen();
  door.DoorPrint("Enter your question, 60 characters is the max",
                 {.fg = 14, .row = 5, .col = 1, .newLine = true});
  // The 60 stands in the prompt, the bar and the input limit, so change them together. A question
  // record has room for 70.
  door.DoorPrint(std::string(60, kBarBlock), {.fg = 11, .bg = 1, .row = 7, .col = 1});
  door.NewLines(1);
  question = UpperCase(door.GetInput({.maxLen = 60, .echoFg = 15, .echo = true}));

  door.DoorPrint("Now enter the answer, 40 charaters is the max",
                 {.fg = 11, .row = 9, .col = 1, .newLine = true});
  door.DoorPrint(std::string(40, kBarBlock),
                 {.fg = 11, .bg = 1, .row = 11, .col = 1, .newLine = true});
  door.NewLines(1);
  // 40 is exactly the answer field's width in a question record; a longer answer would be cut when
  // encoded.
  answer = UpperCase(door.GetInput({.maxLen = 40, .echoFg = 15, .echo = true}));
}

enum class Confirmed { kStore, kTypeAgain, kGiveUp };

// Anything but N keeps the entry; after N, anything but N types it again.
Confirmed ConfirmEntry(Door& door, const std::string& question, const std::string& answer) {
  door.ClearScreen();
  door.DoorPrint("Here is what you have entered ", {.fg = 15, .row = 5, .col = 1, .newLine = true});
  door.DoorPrint(question, {.fg = 11, .row = 7, .col = 1, .newLine = true});
  door.DoorPrint(answer, {.fg = 11, .row = 9, .col = 1, .newLine = true});
  const std::string correct = door.GetInput({.echoFg = 15,
                                             .autoReturn = true,
                                             .prompt = "Is this correct?  ",
                                             .promptFg = 14,
                                             .row = 11,
                                             .col = 1,
                                             .echo = true});
  // Here an empty reply means yes, unlike at the first prompt.
  if (UpperCase(correct) != "N") return Confirmed::kStore;

  const std::string again = door.GetInput({.echoFg = 15,
                                           .autoReturn = true,
                                           .prompt = "Would you like to correct it? ",
                                           .promptFg = 11,
                                           .row = 12,
                                           .col = 1,
                                           .echo = true});
  return UpperCase(again) == "N" ? Confirmed::kGiveUp : Confirmed::kTypeAgain;
}

}  // namespace

void EnterQuestion(Door& door, GameSettings& settings, ActivityLog& log) {
  std::string question, answer;
  for (;;) {
    // Typing again comes back through here, so the caller is asked anew whether to enter and can
    // still decline.
    if (!settings.AllowEntry || !WantsToEnter(door)) return;
    TypeEntry(door, question, answer);
    const Confirmed confirmed = ConfirmEntry(door, question, answer);
    if (confirmed == Confirmed::kGiveUp) return;
    if (confirmed == Confirmed::kStore) break;
  }

  question = FieldSafe(question);
  answer = FieldSafe(answer);
  // One empty text drops the whole entry, with no line written, logged or acknowledged.
  if (question.empty() || answer.empty()) return;

  AppendTextLine(settings.NewQuestionFile,
                 question + "," + answer + "," + FieldSafe(door.caller.UserName), kPlaceEntry);
  if (settings.LogActivity) {
    log.LogLine("New question entered " + question);
    log.LogLine("Answer " + answer);
  }
  door.DoorPrint("Thank you, at least you will get %}one} right!",
                 {.fg = 10, .row = 14, .col = 1, .newLine = true, .markup = true});
  door.PressEnter();
}

}  // namespace trivarch
