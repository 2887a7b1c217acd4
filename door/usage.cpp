/*
 * Decides from the words after the program name whether the usage is wanted, and builds its text;
 * neither function prints or ends the program, so both are left to whoever calls them.
 */
#include "door/usage.h"

namespace trivarch {

// Words are compared whole and with their case: "-h" matches, "-H" and "--helpme" do not. Position
// does not matter, so "door.cfg LOCAL -?" asks for the usage as well.
bool WantsUsage(const std::vector<std::string>& args) {
  if (args.empty()) return true;
  for (const std::string& word : args) {
    if (word == "--help" || word == "-h" || word == "-?" || word == "/?") return true;
  }
  // Words unknown here also end up as false; this test does not judge whether a switch is valid.
  return false;
}

// The raw string goes out exactly as typed, line breaks and column spaces included, and a
// backslash sequence would stay as two characters. A closing parenthesis directly followed by a
// double quote would end the literal early, so the text must not contain that pair.
std::string UsageText() {
  return R"(usage: trivarch CONFIG [LOCAL] [/FD] [/RAW | /TELNET] [/CONNECT:[HOST:]PORT] [/UTF8]
                [/DROPFILE:PATH] [/NODE:N] [/WEB:DIR] [/NS] [/ALIAS] [/NA]
       trivarch --help

CONFIG is the door configuration file: line 1 the drop file's path, line 2 the BBS's
name, lines 3 and 4 the sysop's first and last name, then the game's 25 settings.
Switches may come in any order and case, and with "-" for "/" (-FD, -local).

  LOCAL            the sysop plays at the keyboard: no drop file, no line
  /FD              the caller's line is standard input/output as the BBS hands it over
  /RAW             with /FD or a DOOR32.SYS socket: no telnet handling at all
  /TELNET          with /FD: telnet handling on a pipe or pty; on a DOOR32.SYS socket:
                   the door's own telnet offer as well
  /CONNECT:PORT    connect to a port the board listens on (HOST:PORT for another host)
  /UTF8            the caller's terminal speaks UTF-8, not CP437
  /DROPFILE:PATH   read this drop file instead of configuration line 1's; a directory:
                   the drop file this call's board wrote there (see trivarch(6))
  /NODE:N          the node number, for %NODE% in configuration line 1
  /WEB:DIR         write index.html, pyramid.html and standings.json into DIR at every
                   rebuild of the bulletins
  /NS              the sysop's screen does not show the answer
  /ALIAS           the caller plays under the alias the drop file gives
  /NA              ANSI on, whatever the drop file and the terminal say

Environment:
  TRIVARCH_CONSOLE   the tty of the sysop's screen, or "none" for no screen
  TRIVARCH_CONSOLE_TERM  its terminal description (default TERM, else xterm)
  TRIVARCH_COMn      the device of COM n (default /dev/ttyS<n-1>)
  PCBDRIVE, PCBDIR, PCBNODE, WCNODEID and any %NAME%: tokens of configuration line 1
  SHELL              the sysop's shell for F5

Exit status: 0 the call ended in order, 1 a run-time fault (TESSEL.ERR and standard
error say which), 2 the door could not start.
More: man 6 trivarch; the README and the board guides in share/doc/trivarch.
)";
}

}  // namespace trivarch
