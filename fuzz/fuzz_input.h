// What the fuzz targets share: libFuzzer's entry point, a scratch directory for the
// readers that take a path, and an input cut into the several files of one board.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace trivarch::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A directory of the process's own, made at the first call and removed at exit: the
// board directory (and the start directory) of the targets' doors and records.
const std::string& ScratchDir();
// `name` inside ScratchDir.
std::string ScratchPath(const std::string& name);
void WriteScratchFile(const std::string& name, std::string_view bytes);
// The file's bytes; empty when it is missing.
std::string ReadScratchFile(const std::string& name);
void RemoveScratchFile(const std::string& name);

// Where one file of an input ends and the next begins.
inline constexpr std::string_view kPartBreak = "\n=====\n";
// The input's first `count` parts (the last takes the rest); missing parts are empty.
std::vector<std::string_view> Parts(std::string_view input, std::size_t count);
// The parts joined again: what a seed of several files holds.
std::string JoinParts(const std::vector<std::string>& parts);

}  // namespace trivarch::fuzz
