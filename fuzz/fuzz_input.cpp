/*
 * Keeps the fuzz targets' files in one scratch directory and splits or joins inputs made of
 * several files. The file helpers reach the directory through ScratchPath, while Parts and
 * JoinParts share kPartBreak, so both ends agree on the format.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/temp_dir.h"

namespace trivarch::fuzz {

const std::string& ScratchDir() {
  static const auto dir = std::make_unique<testing::TempDir>();
  return dir->path();
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

void WriteScratchFile(const std::string& name, std::string_view bytes) {
  std::ofstream file(ScratchPath(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadScratchFile(const std::string& name) {
  std::ifstream file(ScratchPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void RemoveScratchFile(const std::string& name) { std::remove(ScratchPath(name).c_str()); }

std::vector<std::string_view> Parts(std::string_view input, std::size_t count) {
  std::vector<std::string_view> parts;
  // Stops one short of `count`, so the last part keeps later breaks: with count 2, a, b and c
  // joined by breaks give a, then b and c still joined.
  while (parts.size() + 1 < count) {
    const std::size_t end = input.find(kPartBreak);
    if (end == std::string_view::npos) break;
    parts.push_back(input.substr(0, end));
    input.remove_prefix(end + kPartBreak.size());
  }
  parts.push_back(input);
  // Targets index up to count unchecked, so short input is padded. The views point into the input,
  // which must outlive them.
  parts.resize(count);
  return parts;
}

std::string JoinParts(const std::vector<std::string>& parts) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += kPartBreak;
    joined += parts[i];
  }
  return joined;
}

}  // namespace trivarch::fuzz
