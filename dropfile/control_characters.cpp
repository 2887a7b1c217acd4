#include "dropfile/control_characters.h"

#include <array>

#include "platform/text.h"

namespace trivarch {
namespace {

// Every text field of the caller record; a new text field belongs here too.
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
    &CallerRecord::CallinfoLine10,
    &CallerRecord::CallinfoLine11,
    &CallerRecord::CallinfoLine18,
    &CallerRecord::CallinfoLine24,
    &CallerRecord::CallinfoLine27,
    &CallerRecord::CallinfoLine28,
    &CallerRecord::CallinfoLine32,
    &CallerRecord::CallinfoLine34,
    &CallerRecord::CallinfoLine36,
    &CallerRecord::MnpText,
    &CallerRecord::DorinfoSpeedLine,
    &CallerRecord::DorinfoLine13,
    &CallerRecord::SfdoorsLine9,
    &CallerRecord::SfdoorsLine10,
    &CallerRecord::SfdoorsLine17,
    &CallerRecord::SfdoorsLine18,
    &CallerRecord::SfdoorsLine19,
    &CallerRecord::SfdoorsLine20,
    &CallerRecord::SfdoorsLine22,
    &CallerRecord::SfdoorsLine23,
    &CallerRecord::TribbsLine15,
    &CallerRecord::UserinfoLine9,
    &CallerRecord::UserinfoLine12,
    &CallerRecord::UserinfoLine16,
};

}  // namespace

void BlankControlCharacters(CallerRecord& caller) {
  for (std::string CallerRecord::*field : kTextFields) BlankControlCharactersInPlace(caller.*field);
}

}  // namespace trivarch
