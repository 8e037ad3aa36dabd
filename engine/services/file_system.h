#pragma once
// Finds and reads asset files: search paths plus an in-memory overlay for tests.
//
// Names are used exactly as given: case-sensitive, blanks allowed ("circle .mp3"), joined
// to each search path as plain text. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
 public:
  /// No search paths, no overlay files, no writable folder.
  FileSystem();
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Search paths -------------------------------------------------------------------------

  /// Appends a folder to search for relative names (searched after the earlier ones).
  void addSearchPath(const std::string& folder);
  /// Replaces the search folders, first searched first.
  void setSearchPaths(std::vector<std::string> folders);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // In-memory overlay (tests) --------------------------------------------------------------

  /// Registers a file under name; it wins over any file on disk of that name. Replaces an
  /// earlier overlay file of the same name.
  void addMemoryFile(const std::string& name, std::vector<std::uint8_t> bytes);
  /// Same, from text.
  void addMemoryFile(const std::string& name, std::string_view text);
  /// Drops one overlay file; false when there was none of that name.
  bool removeMemoryFile(const std::string& name);
  /// Drops every overlay file.
  void clearMemoryFiles();

  // Lookup and reading -----------------------------------------------------------------------

  /// Where name is found: name itself for an overlay file (read it with readBytes, not
  /// from disk) or an absolute name that exists; else the first search folder joined with
  /// name that holds a regular file. Empty when missing.
  std::string fullPathFor(const std::string& name) const;
  /// True when fullPathFor(name) finds something.
  bool exists(const std::string& name) const;
  /// The whole content of name; nullopt when missing or unreadable (an unreadable file
  /// is logged; a missing one is left to the caller to report).
  std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;
  /// readBytes() as text (bytes unchanged).
  std::optional<std::string> readText(const std::string& name) const;
  /// The size in bytes of what readBytes(name) would give, without reading it; nullopt
  /// when name is missing.
  std::optional<std::uintmax_t> sizeOf(const std::string& name) const;

  // Writing ---------------------------------------------------------------------------------

  /// The folder for settings and saved pictures, ending in '/' so a file name can be
  /// appended; empty until set (files then go to the current directory).
  const std::string& writableFolder() const { return writableFolder_; }
  /// Sets the writable folder, creating it (and its parents) when missing. False (logged,
  /// folder unchanged) when it cannot be created; an empty folder unsets it.
  bool setWritableFolder(const std::string& folder);
  /// Writes bytes to path through a temporary file in the same folder that is then
  /// renamed over path, so readers see the old content or the new, never a part.
  /// False (logged, path untouched) on any failure; the folder must exist.
  bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
  /// Same, from text.
  bool writeFileAtomically(const std::string& path, std::string_view text);

  // Reporting -------------------------------------------------------------------------------

  /// Logs line unless this file system logged the same line before, so a missing or
  /// malformed asset asked for again and again is reported once. True when it logged.
  bool logOnce(const std::string& line);

 private:
  std::vector<std::string> searchPaths_;
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> memoryFiles_;
  std::string writableFolder_;
  std::set<std::string, std::less<>> loggedLines_;
};

}  // namespace engine
