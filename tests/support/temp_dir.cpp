/*
 * Creates a uniquely named folder and deletes it recursively on destruction; an empty path_ marks
 * a failed creation and leaves the destructor nothing to do.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace engine::test {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp() replaces the six X characters in place, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    log("TempDir: cannot make %s: %s", pattern.c_str(), std::strerror(errno));
    return;
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code error;
  fs::remove_all(path_, error);
  if (error) log("TempDir: cannot remove %s: %s", path_.c_str(), error.message().c_str());
}

}  // namespace engine::test
