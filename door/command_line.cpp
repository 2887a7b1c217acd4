#include "door/command_line.h"

#include <utility>

#include "platform/text.h"

namespace trivarch {

CommandLine::CommandLine(std::vector<std::string> words) : words_(std::move(words)) {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    if (i > 0) text_ += ' ';
    text_ += words_[i];
    if (i > 0) switches_ += " " + UpperCase(words_[i]);
  }
  upperText_ = UpperCase(text_);
  if (!words_.empty()) configPath_ = words_[0];
}

bool CommandLine::hasSwitch(std::string_view upperSwitch) const {
  return switches_.find(upperSwitch) != std::string::npos;
}

bool CommandLine::local() const {
  for (const std::string& word : words_) {
    if (UpperCase(word) == "LOCAL") return true;
  }
  return false;
}

std::optional<std::string> CommandLine::connectTarget() const {
  static constexpr std::string_view kConnect = "/CONNECT:";
  for (std::size_t i = 1; i < words_.size(); ++i) {
    if (UpperCase(words_[i]).starts_with(kConnect)) return words_[i].substr(kConnect.size());
  }
  return std::nullopt;
}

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
  return IrqSwitch{.fromEnvironment = false, .digits = switches_.substr(slash + 1, 2)};
}

}  // namespace trivarch
