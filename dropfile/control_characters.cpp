#include "dropfile/control_characters.h"

#include <array>

#include "platform/text.h"

namespace trivarch {
namespace {

// Every text field of the caller record; a new text field belongs here too. (What a
// format only passes through is read by its line table, which blanks a line's control
// characters as it reads it.)
constexpr std::array kTextFields = {
    &CallerRecord::UserName,
    &CallerRecord::FirstName,
    &CallerRecord::LastName,
    &CallerRecord::Alias,
    &CallerRecord::City,
    &CallerRecord::HomePhone,
    &CallerRecord::DataPhone,
    &CallerRecord::Password,
    &CallerRecord::BirthDate,
    &CallerRecord::Comment,
    &CallerRecord::ExpertMode,
    &CallerRecord::DefaultProtocol,
    &CallerRecord::ExpirationDate,
    &CallerRecord::BaudRate,
    &CallerRecord::PortSpeed,
    &CallerRecord::SpeedLine,
    &CallerRecord::ComPortText,
    &CallerRecord::BbsName,
    &CallerRecord::DorinfoSysopFirst,
    &CallerRecord::DorinfoSysopLast,
    &CallerRecord::DoorSysSysop,
    &CallerRecord::NetworkText,
    &CallerRecord::SysopFlag,
    &CallerRecord::NodeChat,
    &CallerRecord::Language,
    &CallerRecord::GraphicsText,
    &CallerRecord::AnsiNgText,
    &CallerRecord::LogonTime,
    &CallerRecord::SecondsLeftText,
    &CallerRecord::EventTime,
    &CallerRecord::LastDateOn,
    &CallerRecord::LastCallTime,
    &CallerRecord::LastTimeOn,
    &CallerRecord::Conferences,
    &CallerRecord::ConferenceArea,
    &CallerRecord::LastScanDate,
    &CallerRecord::MainDirectory,
    &CallerRecord::GenDirectory,
};

}  // namespace

void BlankControlCharacters(CallerRecord& caller) {
  // Each entry names a member, not an object; caller.*field binds it to this record, so the
  // strings are changed where they stand and no copy has to be stored back.
  for (std::string CallerRecord::*field : kTextFields) BlankControlCharactersInPlace(caller.*field);
}

}  // namespace trivarch
