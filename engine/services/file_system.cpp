/*
 * Turns asset names into files and reads them, and replaces files on disk in one step. A lookup
 * checks the in-memory overlay first, then takes an absolute name as it is, then tries the search
 * folders in order; the readers and sizeOf follow that same order, so they agree on which file a
 * name means. Reads give nullopt on failure, which keeps an empty file distinct from a missing
 * one. Writes bypass the lookup and take their path as given, without adding the writable folder.
 */
#include "engine/services/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The error_code overload keeps a failed query from throwing; a missing path or a folder comes out
// as false.
bool isRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  // The bare name is then resolved against the current directory. Otherwise "a" and "a/" both give
  // "a/x" for "x".
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

bool writeAll(int fd, const std::uint8_t* data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop advances past what was taken until
    // nothing is left. On failure errno still holds the cause for the caller to log.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

FileSystem::FileSystem() = default;
FileSystem::~FileSystem() = default;

void FileSystem::addSearchPath(const std::string& folder) { searchPaths_.push_back(folder); }

void FileSystem::setSearchPaths(std::vector<std::string> folders) {
  searchPaths_ = std::move(folders);
}

void FileSystem::addMemoryFile(const std::string& name, std::vector<std::uint8_t> bytes) {
  memoryFiles_.insert_or_assign(name, std::move(bytes));
}

void FileSystem::addMemoryFile(const std::string& name, std::string_view text) {
  addMemoryFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool FileSystem::removeMemoryFile(const std::string& name) { return memoryFiles_.erase(name) > 0; }

void FileSystem::clearMemoryFiles() { memoryFiles_.clear(); }

std::string FileSystem::fullPathFor(const std::string& name) const {
  if (name.empty()) return {};
  if (memoryFiles_.count(name)) return name;
  // An absolute name never falls through to the search folders, even when it is missing.
  if (fs::path(name).is_absolute()) return isRegularFile(name) ? name : std::string();
  for (const auto& folder : searchPaths_) {
    std::string candidate = joinPath(folder, name);
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

bool FileSystem::exists(const std::string& name) const { return !fullPathFor(name).empty(); }

std::optional<std::vector<std::uint8_t>> FileSystem::readBytes(const std::string& name) const {
  // This must come before fullPathFor, which returns the bare name for an overlay file; fopen
  // would then look for it on disk.
  if (auto it = memoryFiles_.find(name); it != memoryFiles_.end()) return it->second;
  const std::string path = fullPathFor(name);
  if (path.empty()) return std::nullopt;

  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    engine::log("file system: cannot open '%s': %s", path.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[64 * 1024];
  size_t n;
  // fread returns 0 both at the end and on an error, so ferror after the loop tells them apart; a
  // partly read file is discarded.
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    engine::log("file system: cannot read '%s'", path.c_str());
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> FileSystem::readText(const std::string& name) const {
  auto bytes = readBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::uintmax_t> FileSystem::sizeOf(const std::string& name) const {
  if (auto it = memoryFiles_.find(name); it != memoryFiles_.end()) return it->second.size();
  const std::string path = fullPathFor(name);
  if (path.empty()) return std::nullopt;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

bool FileSystem::setWritableFolder(const std::string& folder) {
  if (folder.empty()) {
    writableFolder_.clear();
    return true;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  // When create_directories fails, the short circuit keeps its error in ec for the log instead of
  // letting is_directory overwrite it.
  if (ec || !fs::is_directory(folder, ec)) {
    engine::log("file system: cannot create writable folder '%s': %s", folder.c_str(),
                ec ? ec.message().c_str() : "not a folder");
    return false;
  }
  writableFolder_ = folder.back() == '/' ? folder : folder + '/';
  return true;
}

bool FileSystem::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path.empty() || path.back() == '/') {
    engine::log("file system: cannot write '%s': not a file name", path.c_str());
    return false;
  }
  // A unique temporary name, so two writers of the same file never share one.
  static std::atomic<unsigned> counter{0};
  // The temporary file sits beside path because rename cannot cross file systems. The process id
  // separates processes and the counter separates calls: "a.json" in process 41 starts with
  // "a.json.tmp.41.0".
  const std::string temp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));

  // O_EXCL makes an existing file of that name an error rather than opening it.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::log("file system: cannot write '%s': %s", path.c_str(), std::strerror(errno));
    return false;
  }
  // fsync before rename: otherwise a crash could leave the new name with no content.
  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved at once, since close and unlink below may change errno. A later close error is recorded
  // only if nothing failed before, so the first cause is logged.
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // Whichever step failed, the temporary file still exists under its own name and has to be
  // removed.
  if (!ok) {
    ::unlink(temp.c_str());
    engine::log("file system: cannot write '%s': %s", path.c_str(), std::strerror(error));
  }
  return ok;
}

bool FileSystem::writeFileAtomically(const std::string& path, std::string_view text) {
  return writeFileAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool FileSystem::logOnce(const std::string& line) {
  // The set keeps each distinct text until this object is destroyed, so lines should not contain
  // values that change from call to call.
  if (!loggedLines_.insert(line).second) return false;
  // Passed through "%s" so that a percent sign in line is not read as a format.
  engine::log("%s", line.c_str());
  return true;
}

}  // namespace engine
