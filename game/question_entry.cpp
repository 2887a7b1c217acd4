/*
 * Takes a new question from the caller and hands it to the store. Each pass of the loop asks
 * whether to enter one, has both texts typed, and shows them for confirmation. The pass ends in
 * storing, giving up or starting over. Nothing is written until the caller has confirmed, and the
 * log and the thanks follow only a successful store.
 */
#include "game/question_entry.h"

#include <optional>
#include <string>

#include "platform/text.h"
#include "records/entered_question.h"

namespace trivarch {

namespace {

constexpr char kBarBlock = '\xB2';  // CP437 dark shade

bool WantsToEnter(DoorOutput& output, DoorInput& input) {
  output.ClearScreen();
  output.DoorPrint("Would you like to enter a new question? (y/N) ",
                   {.fg = 13, .row = 10, .col = 1, .centre = true});
  const std::string reply = input.GetInput({.echoFg = 15, .autoReturn = true, .echo = true});
  // Enter alone counts as no, in line with the capital N in the prompt; any other reply except N
  // goes on to the entry.
  return UpperCase(reply) != "N" && !reply.empty();
}

// The question and its answer, each typed over a bar as long as it may be.
void TypeEntry(DoorOutput& output, DoorInput& input, std::string& question, std::string& answer) {
  output.ClearScreen();
  output.DoorPrint("Enter your question, 60 characters is the max",
                   {.fg = 14, .row = 5, .col = 1, .newLine = true});
  output.DoorPrint(std::string(60, kBarBlock), {.fg = 11, .bg = 1, .row = 7, .col = 1});
  output.NewLines(1);
  // The limit equals the length of the bar drawn above, so change both together; the same holds
  // for the 40 of the answer.
  question = UpperCase(input.GetInput({.maxLen = 60, .echoFg = 15, .echo = true}));

  output.DoorPrint("Now enter the answer, 40 charaters is the max",
                   {.fg = 11, .row = 9, .col = 1, .newLine = true});
  output.DoorPrint(std::string(40, kBarBlock),
                   {.fg = 11, .bg = 1, .row = 11, .col = 1, .newLine = true});
  output.NewLines(1);
  // JudgeGuess compares an upper-cased guess with the answer as it stands, so an answer kept in
  // lower case could not be matched.
  answer = UpperCase(input.GetInput({.maxLen = 40, .echoFg = 15, .echo = true}));
}

// What EnterQuestion does next: leave the loop and store, run another pass, or return with nothing
// written.
enum class Confirmed { kStore, kTypeAgain, kGiveUp };

// Anything but N keeps the entry; after N, anything but N types it again.
Confirmed ConfirmEntry(DoorOutput& output, DoorInput& input, const std::string& question,
                       const std::string& answer) {
  output.ClearScreen();
  output.DoorPrint("Here is what you have entered ",
                   {.fg = 15, .row = 5, .col = 1, .newLine = true});
  output.DoorPrint(question, {.fg = 11, .row = 7, .col = 1, .newLine = true});
  output.DoorPrint(answer, {.fg = 11, .row = 9, .col = 1, .newLine = true});
  const std::string correct = input.GetInput({.echoFg = 15,
                                              .autoReturn = true,
                                              .prompt = "Is this correct?  ",
                                              .promptFg = 14,
                                              .row = 11,
                                              .col = 1,
                                              .echo = true});
  // Enter alone therefore accepts the entry.
  if (UpperCase(correct) != "N") return Confirmed::kStore;

  const std::string again = input.GetInput({.echoFg = 15,
                                            .autoReturn = true,
                                            .prompt = "Would you like to correct it? ",
                                            .promptFg = 11,
                                            .row = 12,
                                            .col = 1,
                                            .echo = true});
  return UpperCase(again) == "N" ? Confirmed::kGiveUp : Confirmed::kTypeAgain;
}

}  // namespace

void EnterQuestion(DoorOutput& output, DoorInput& input, const std::string& enteredBy,
                   GameSettings& settings, ActivityLog& log) {
  std::string question, answer;
  for (;;) {
    // Checked on every pass, so a caller who chose to correct the entry is first asked again
    // whether to enter a question, and then types both texts from the start.
    if (!settings.AllowEntry || !WantsToEnter(output, input)) return;
    TypeEntry(output, input, question, answer);
    const Confirmed confirmed = ConfirmEntry(output, input, question, answer);
    if (confirmed == Confirmed::kGiveUp) return;
    if (confirmed == Confirmed::kStore) break;
  }

  // The path is worked out only now, from the NewQuestionFile in force at this moment, so a
  // category chosen earlier in the run is respected.
  const std::optional<StoredQuestion> stored = StoreEnteredQuestion(
      settings.BoardDir.PathOf(settings.NewQuestionFile), question, answer, enteredBy);
  // Without a stored entry there is neither a log line nor thanks.
  if (!stored) return;
  if (settings.LogActivity) {
    // Logs the texts that StoreEnteredQuestion returned, not the ones typed.
    log.LogLine("New question entered " + stored->question);
    log.LogLine("Answer " + stored->answer);
  }
  output.DoorPrint("Thank you, at least you will get %}one} right!",
                   {.fg = 10, .row = 14, .col = 1, .newLine = true, .markup = true});
  input.PressEnter();
}

}  // namespace trivarch
