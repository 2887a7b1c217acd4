/*
 * Splits the command line once, in the constructor, and answers later questions from the results.
 * Words after the first are kept in two forms: slashWords_ holds them as typed, for reading
 * values, and switches_ holds them upper-cased with "/NAME:" values cut off, for substring
 * searches. The queries change nothing, so their order is free.
 */
#include "door/command_line.h"

#include <utility>

#include "platform/text.h"

namespace trivarch {

namespace {

std::string SlashSwitch(const std::string& word) {
  if (word.size() > 1 && word[0] == '-') return "/" + word.substr(1);
  return word;
}

// "/NAME:VALUE" counts as "/NAME:" where switches are searched.
std::string SwitchName(const std::string& word) {
  // "/node:3" gives "/node:"; a word without a leading "/" keeps whatever follows its colon.
  const auto colon = word.find(':');
  if (word.size() > 1 && word[0] == '/' && colon != std::string::npos && colon + 1 < word.size()) {
    return word.substr(0, colon + 1);
  }
  return word;
}

}  // namespace

CommandLine::CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (i > 0) text_ += ' ';
    text_ += words_[i];
    if (i == 0) continue;
    slashWords_.push_back(SlashSwitch(words_[i]));
    switches_ += " " + UpperCase(SwitchName(slashWords_.back()));
  }
  upperText_ = UpperCase(text_);
  if (!words_.empty()) configPath_ = words_[0];
}

bool CommandLine::hasSwitch(std::string_view upperSwitch) const {
  return switches_.find(upperSwitch) != std::string::npos;
}

// `upperName` must already be upper case and include the colon, since only the typed word is
// converted. "/NODE:" with nothing after it gives an empty string, not nullopt.
std::optional<std::string> CommandLine::switchValue(std::string_view upperName) const {
  std::optional<std::string> value;
  for (const std::string& word : slashWords_) {
    if (word.size() >= upperName.size() &&
        UpperCase(word.substr(0, upperName.size())) == upperName) {
      value = word.substr(upperName.size());
    }
  }
  return value;
}

bool CommandLine::local() const {
  for (const std::string& word : words_) {
    const std::string upper = UpperCase(word);
    if (upper == "LOCAL" || upper == "-LOCAL" || upper == "/LOCAL") return true;
  }
  return false;
}

std::optional<std::string> CommandLine::connectTarget() const { return switchValue("/CONNECT:"); }

TelnetMode CommandLine::telnetMode() const {
  TelnetMode mode = TelnetMode::kAuto;
  for (std::size_t i = 1; i < words_.size(); ++i) {
    const std::string word = UpperCase(words_[i]);
    if (word == "/RAW") mode = TelnetMode::kRaw;
    if (word == "/TELNET") mode = TelnetMode::kTelnet;
  }
  return mode;
}

std::optional<CommandLine::IrqSwitch> CommandLine::irqSwitch() const {
  auto slash = switches_.find('/');
  if (slash == std::string::npos) slash = switches_.find('*');
  if (slash == std::string::npos) return std::nullopt;
  if (hasSwitch("%IRQ%")) return IrqSwitch{.fromEnvironment = true, .digits = {}};
  // The two characters are taken unchecked: " /5 /FD" gives "5 " with the blank. A "/" at the very
  // end gives empty digits, as substr may start at the string's end.
  return IrqSwitch{.fromEnvironment = false, .digits = switches_.substr(slash + 1, 2)};
}

}  // namespace trivarch
