// The board guides' "try it" steps, run as a reader runs them: the build installed into a
// scratch prefix, a fresh home, every marked shell block in a terminal of its own (a pty),
// and a scripted caller wherever a block makes that terminal the caller's line.
//
// A marked block is a fenced block whose info string is "sh try", maybe followed by words
// that say how the reader runs it (markdown renderers show none of them):
//   (none)  it runs to its end and succeeds before the reader goes on;
//   call    the terminal is the caller's: the caller plays to the goodbye, and the block
//           then ends and succeeds;
//   listen  it keeps running, listening on loopback; the reader goes on once it listens,
//           and stops it at the end;
//   bg      another terminal that keeps running (a door connecting out); it succeeds by
//           the end.
// The guides write the prefix as /usr/local and fixed ports; the run puts the scratch
// prefix and free ports in their place, so that runs beside each other do not meet. The
// README's blocks (the try board) run before every guide's.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/door_process.h"
#include "tests/support/temp_dir.h"

namespace trivarch::testing {
namespace {

namespace fs = std::filesystem;

const std::string kGuidesSource = std::string(TRIVARCH_SOURCE_DIR) + "/docs/boards";
const std::string kInstalledGuides = "share/doc/trivarch/boards";

struct Block {
  std::set<std::string> flags;
  std::string text;
  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The marked blocks of a markdown page, in order.
std::vector<Block> TryBlocks(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string line;
  Block* open = nullptr;
  while (std::getline(in, line)) {
    if (open != nullptr) {
      if (line == "```") {
        open = nullptr;
      } else {
        open->text += line + "\n";
      }
    } else if (line.rfind("```sh try", 0) == 0) {
      std::istringstream words(line.substr(9));
      Block& block = blocks.emplace_back();
      for (std::string word; words >> word;) block.flags.insert(word);
      open = &block;
    }
  }
  return blocks;
}

// The guides in the source tree, by file name (the README is the common part).
std::vector<std::string> GuideNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGuidesSource)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".md" && name != "README.md") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// True when some socket listens on `port` (any address), as the kernel lists them.
bool Listening(int port) {
  char hexPort[8];
  std::snprintf(hexPort, sizeof hexPort, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream rows(ReadFile(table));
    std::string row;
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      std::string slot;
      std::string local;
      std::string remote;
      std::string state;
      fields >> slot >> local >> remote >> state;
      if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == hexPort) {
        return true;
      }
    }
  }
  return false;
}

// The ports a page's blocks use, each given a free one for this run.
std::map<std::string, std::string> FreePorts(const std::vector<Block>& blocks) {
  static const std::regex portUse(R"((TCP-LISTEN:|127\.0\.0\.1[: ]|/CONNECT:)(\d+))");
  std::map<std::string, std::string> ports;
  for (const Block& block : blocks) {
    for (std::sregex_iterator it(block.text.begin(), block.text.end(), portUse), end; it != end;
         ++it) {
      const std::string port = (*it)[2];
      if (ports.count(port) == 0) ports[port] = std::to_string(FreePort());
    }
  }
  return ports;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The caller of a guide: Jane Tester, who gives her name when the door's host asks,
// registers when she is new to the board, reaches the menu, quits and reads the goodbye
// to its last line.
bool PlayToGoodbye(DoorProcess& caller) {
  const std::vector<std::string> steps = {
      "Your first and last name: ", "Are you Male or Female (M/F) ", "Press any key to continue"};
  const std::vector<std::string> answers = {"Jane Tester\r", "M\r", " "};
  for (int step = 0; step != 2;) {
    step = caller.ExpectFirst(steps);
    if (step < 0 || !caller.Send(answers[static_cast<std::size_t>(step)])) return false;
  }
  return caller.Expect("Trivarch Main Menu") && caller.Expect(kMenuPrompt) && caller.Send("Q\r") &&
         caller.Expect("Thank you for using ") && caller.Expect(" reloads.");
}

// One terminal of the reader's: a block running in a shell on a pty of its own, started
// in the home directory with the shell's errors on the terminal too.
// What still runs in it when the run ends (a listener, a door left behind by a failed
// step) goes with it: the shell leads a session of its own.
struct Terminal {
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    if (shell.Pid() > 0) ::kill(-shell.Pid(), SIGKILL);
  }

  Block block;
  TempDir scratch;  // the pty's own bookkeeping; the shell works in the home directory
  DoorProcess shell;
  bool played = false;
};

class TryIt : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::string install = "cmake --install '" + std::string(TRIVARCH_BUILD_DIR) +
                                "' --prefix '" + prefix_.path() + "' >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    fs::create_directory(home_);
  }

  // A failed run shows every terminal of it: the fault may lie in another one.
  void TearDown() override {
    if (!HasFailure()) return;
    for (const auto& terminal : terminals_)
      std::cerr << "--- terminal ---\n" << Describe(*terminal) << "\n";
  }

  std::vector<Block> PageBlocks(const std::string& page) const {
    return TryBlocks(ReadFile(fs::path(prefix_.path()) / kInstalledGuides / page));
  }

  // The blocks of the README and the guide as this run gives them to the shell.
  std::vector<Block> RunBlocks(const std::string& guide) const {
    std::vector<Block> blocks = PageBlocks("README.md");
    const std::vector<Block> own = PageBlocks(guide);
    blocks.insert(blocks.end(), own.begin(), own.end());
    const auto ports = FreePorts(blocks);
    for (Block& block : blocks) {
      block.text = Replaced(block.text, "/usr/local", prefix_.path());
      for (const auto& [written, free] : ports) {
        block.text = std::regex_replace(block.text, std::regex("\\b" + written + "\\b"), free);
      }
    }
    return blocks;
  }

  Terminal& Open(const Block& block) {
    auto& terminal = *terminals_.emplace_back(std::make_unique<Terminal>());
    terminal.block = block;
    const DoorLaunch launch{
        .binary = "/bin/bash",
        .args = {"-c", "cd \"$HOME\" || exit 1\nexec 2>&1\nset -e\n" + block.text},
        .env = {{"HOME", home_},
                {"PATH", prefix_.path() + "/bin:/usr/bin:/bin"},
                {"TERM", "xterm"},
                {"LANG", "C.UTF-8"}},
        .line = LineKind::kFdCookedPty};
    EXPECT_TRUE(terminal.shell.Start(terminal.scratch, launch)) << terminal.shell.Report();
    return terminal;
  }

  static std::string Describe(const Terminal& terminal) {
    return "in the block\n" + terminal.block.text + terminal.shell.Report();
  }

  static void Play(Terminal& terminal) {
    terminal.played = true;
    EXPECT_TRUE(PlayToGoodbye(terminal.shell)) << Describe(terminal);
  }

  // A listener is up once its port is; bounded like every other step.
  static void AwaitListener(Terminal& terminal) {
    static const std::regex port(R"((TCP-LISTEN:|127\.0\.0\.1:)(\d+))");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(terminal.block.text, found, port))
        << "a listening block names no port\n"
        << terminal.block.text;
    const int number = std::stoi(found[2]);
    const SteadyTime deadline = std::chrono::steady_clock::now() + kStepBound;
    while (!Listening(number) && std::chrono::steady_clock::now() < deadline) {
      terminal.shell.Idle(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(Listening(number)) << "nothing listens on " << number << "\n" << Describe(terminal);
  }

  // The reader's last steps: the callers still waiting play, the listeners are stopped,
  // and every other terminal has ended well.
  void Finish() {
    for (auto& terminal : terminals_) {
      if (terminal->block.Has("call") && !terminal->played) Play(*terminal);
    }
    for (auto& terminal : terminals_) {
      if (terminal->block.Has("listen") && !terminal->block.Has("call")) {
        ::kill(-terminal->shell.Pid(), SIGTERM);
        terminal->shell.WaitExit();
      } else {
        EXPECT_EQ(terminal->shell.WaitExit(), 0) << Describe(*terminal);
      }
    }
  }

  void Run(const std::vector<Block>& blocks) {
    for (const Block& block : blocks) {
      Terminal& terminal = Open(block);
      if (block.Has("listen")) {
        AwaitListener(terminal);
      } else if (block.Has("call")) {
        Play(terminal);
        EXPECT_EQ(terminal.shell.WaitExit(), 0) << Describe(terminal);
      } else if (!block.Has("bg")) {
        ASSERT_EQ(terminal.shell.WaitExit(), 0) << Describe(terminal);
      }
      if (::testing::Test::HasFailure()) return;
    }
    Finish();
  }

  TempDir prefix_;
  TempDir scratch_;
  const std::string home_ = scratch_ / "home";
  std::vector<std::unique_ptr<Terminal>> terminals_;
};

TEST_P(TryIt, RunsAsWrittenAndTheCallerPlaysToTheGoodbye) {
  const std::vector<Block> blocks = RunBlocks(GetParam());
  const bool hasCaller =
      std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.Has("call"); });
  ASSERT_TRUE(hasCaller) << GetParam() << " has no try-it block a caller plays in";
  Run(blocks);
}

std::string GuideCaseName(const ::testing::TestParamInfo<std::string>& info) {
  return fs::path(info.param).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Guides, TryIt, ::testing::ValuesIn(GuideNames()), GuideCaseName);

}  // namespace
}  // namespace trivarch::testing
