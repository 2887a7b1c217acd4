// Directories for one test or one scripted call: a fresh one under the temporary
// directory, removed with everything in it afterwards. A test hands it to the door and
// the game as their start or board directory; nothing changes the process's working
// directory, so tests run side by side.
#pragma once

#include <filesystem>
#include <string>

namespace trivarch::testing {

class TempDir {
 public:
  // A fresh directory inside `parent` (the system's temporary directory by default).
  TempDir();
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes `bytes` exactly as given to `name` inside the directory; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  // The whole file, or nothing when it is missing.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Copies a file in under its own name.
  void CopyIn(const std::filesystem::path& source) const;

 private:
  std::string path_;
};

}  // namespace trivarch::testing
