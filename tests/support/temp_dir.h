#pragma once
// A new empty folder for one test, removed with everything in it when the object dies.

#include <string>

namespace engine::test {

class TempDir {
 public:
  /// Makes a folder named prefix plus a random suffix under the system's temporary folder
  /// (TMPDIR, else /tmp). On failure it logs and path() is empty.
  explicit TempDir(const std::string& prefix = "tovimarel-");
  /// Removes the folder and its content; errors are logged, never thrown.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The folder's absolute path without a trailing '/'; empty when it could not be made.
  const std::string& path() const { return path_; }
  /// True when the folder was made.
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

}  // namespace engine::test
