/*
 * Checks FileSystem against real files: looking names up, the in-memory overlay, the writable
 * folder and atomic writes. A relative name is sought in the overlay first and then in the search
 * paths in order, while an absolute name needs no search path. The disk tests each get their own
 * temporary folder and FileSystem from the fixture. The last two work without it, and the final
 * one uses the Director's shared instance, so it removes what it adds.
 */
#include "engine/services/file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/time/director.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FileSystemOnDisk : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards holds the
  // real folder name. root_ is set only once that has worked.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovimarel-fs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    // With an error code remove_all reports trouble without throwing, so a failed cleanup does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Creates the folder as well as naming it. The result has no trailing slash, so callers add
  // their own.
  std::string folder(const std::string& name) {
    fs::create_directories(root_ / name);
    return (root_ / name).string();
  }
  // Creates missing parent folders first. The stream is a temporary that closes at the end of its
  // statement, so the content is written out before the caller goes on.
  static void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A file that cannot be opened also reads as "", so an empty result alone does not prove that
  // the file exists.
  static std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
  FileSystem files_;
};

TEST_F(FileSystemOnDisk, SearchPathsAreTriedInOrderAndFirstHitWins) {
  const std::string first = folder("first"), second = folder("second");
  writeFile(fs::path(first) / "both.txt", "from first");
  writeFile(fs::path(second) / "both.txt", "from second");
  writeFile(fs::path(second) / "only_second.txt", "second only");
  files_.addSearchPath(first);
  files_.addSearchPath(second + "/");  // a trailing slash joins the same way

  EXPECT_EQ(files_.readText("both.txt"), "from first");
  EXPECT_EQ(files_.fullPathFor("only_second.txt"), second + "/only_second.txt");
  EXPECT_EQ(files_.readText("only_second.txt"), "second only");

  // Replaces the whole list instead of adding to it, so "first" drops out and its copy of both.txt
  // no longer hides the other.
  files_.setSearchPaths({second});
  EXPECT_EQ(files_.readText("both.txt"), "from second");
}

TEST_F(FileSystemOnDisk, NamesAreUsedExactlyAsGiven) {
  const std::string assets = folder("assets");
  // The blank before the dot belongs to the name; lookup must neither trim it nor match the name
  // without it.
  writeFile(fs::path(assets) / "circle .mp3", "blank in name");
  writeFile(fs::path(assets) / "sub" / "deep.plist", "nested");
  files_.addSearchPath(assets);

  EXPECT_TRUE(files_.exists("circle .mp3"));
  EXPECT_FALSE(files_.exists("circle.mp3"));
  EXPECT_FALSE(files_.exists("Circle .mp3"));  // case-sensitive
  EXPECT_EQ(files_.readText("sub/deep.plist"), "nested");
}

TEST_F(FileSystemOnDisk, MissingNamesGiveEmptyPathAndNoContent) {
  const std::string assets = folder("assets");
  // This name exists on disk but is a folder, so it has to count as missing, just like the empty
  // name.
  fs::create_directories(fs::path(assets) / "a_folder");
  files_.addSearchPath(assets);

  for (const std::string name : {"", "nothing.png", "a_folder", "/no/such/absolute.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.fullPathFor(name), "");
    EXPECT_FALSE(files_.exists(name));
    EXPECT_FALSE(files_.readBytes(name).has_value());
    EXPECT_FALSE(files_.readText(name).has_value());
    EXPECT_FALSE(files_.sizeOf(name).has_value());
  }
}

// No search path is added, so the file can only be found through its absolute name.
TEST_F(FileSystemOnDisk, AbsoluteNameIsUsedAsIsWithoutSearchPaths) {
  const fs::path file = root_ / "elsewhere" / "x.txt";
  writeFile(file, "absolute");
  EXPECT_EQ(files_.fullPathFor(file.string()), file.string());
  EXPECT_EQ(files_.readText(file.string()), "absolute");
}

TEST_F(FileSystemOnDisk, OverlayWinsOverDiskUntilRemoved) {
  const std::string assets = folder("assets");
  writeFile(fs::path(assets) / "a.txt", "disk");
  files_.addSearchPath(assets);

  files_.addMemoryFile("a.txt", "memory");
  // The bytes 0 and 255 show that content is kept as raw bytes and does not end at a zero.
  files_.addMemoryFile("only in memory.bin", std::vector<std::uint8_t>{0, 1, 255});
  EXPECT_EQ(files_.readText("a.txt"), "memory");
  EXPECT_EQ(files_.sizeOf("a.txt"), 6u);
  // An overlay file has no place on disk, so its full path is simply its name, even though a.txt
  // also exists in the search path.
  EXPECT_EQ(files_.fullPathFor("a.txt"), "a.txt");
  EXPECT_EQ(files_.readBytes("only in memory.bin"), (std::vector<std::uint8_t>{0, 1, 255}));

  files_.addMemoryFile("a.txt", "memory again");  // replaces
  EXPECT_EQ(files_.readText("a.txt"), "memory again");

  // Removal reports whether there was an entry, so the second call gives false. The disk copy then
  // shows through again, with size 4 instead of the overlay's 6.
  EXPECT_TRUE(files_.removeMemoryFile("a.txt"));
  EXPECT_FALSE(files_.removeMemoryFile("a.txt"));
  EXPECT_EQ(files_.readText("a.txt"), "disk");
  EXPECT_EQ(files_.sizeOf("a.txt"), 4u);

  files_.clearMemoryFiles();
  EXPECT_FALSE(files_.exists("only in memory.bin"));
}

// Neither "data" nor "deeper" exists yet, so both levels must be created. The trailing slash lets
// callers append a file name directly, as the write below does.
TEST_F(FileSystemOnDisk, WritableFolderIsCreatedAndEndsInSlash) {
  EXPECT_EQ(files_.writableFolder(), "");
  const std::string data = (root_ / "data" / "deeper").string();
  ASSERT_TRUE(files_.setWritableFolder(data));
  EXPECT_TRUE(fs::is_directory(data));
  EXPECT_EQ(files_.writableFolder(), data + "/");

  ASSERT_TRUE(files_.writeFileAtomically(files_.writableFolder() + "Image_Save.png", "png"));
  EXPECT_EQ(contentOf(fs::path(data) / "Image_Save.png"), "png");
}

TEST_F(FileSystemOnDisk, WritableFolderThatCannotBeCreatedKeepsTheOldOne) {
  ASSERT_TRUE(files_.setWritableFolder(folder("good")));
  writeFile(root_ / "plain_file", "x");
  LogCapture log;
  // No folder can be created beneath a plain file, so this fails whatever the user's permissions
  // are.
  EXPECT_FALSE(files_.setWritableFolder((root_ / "plain_file" / "sub").string()));
  EXPECT_TRUE(log.contains("plain_file"));
  EXPECT_EQ(files_.writableFolder(), (root_ / "good").string() + "/");
}

TEST_F(FileSystemOnDisk, AtomicWriteReplacesWholeContentAndLeavesNoTemporary) {
  const fs::path target = root_ / "settings.xml";
  writeFile(target, "old content that is longer than the new one");
  const std::vector<std::uint8_t> bytes{'n', 0, 'w'};

  ASSERT_TRUE(files_.writeFileAtomically(target.string(), bytes));
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after "n".
  EXPECT_EQ(contentOf(target), std::string("n\0w", 3));
  ASSERT_TRUE(files_.writeFileAtomically(target.string(), std::string_view()));
  EXPECT_EQ(contentOf(target), "");

  // The single entry shows that no temporary file stayed behind, and also that the target still
  // exists after the empty write.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"settings.xml"});
}

// The paths fail for different reasons: a missing parent folder, a target that is a folder, an
// empty path and a path without a file name.
TEST_F(FileSystemOnDisk, AtomicWriteFailureIsLoggedAndTouchesNothing) {
  const fs::path existingFolder = root_ / "a_folder";
  fs::create_directories(existingFolder / "inside");
  struct Case {
    std::string path;
  } cases[] = {{(root_ / "missing" / "x.txt").string()},
               {existingFolder.string()},
               {""},
               {(root_ / "ends_in_slash").string() + "/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new capture for each path makes every failure log its own line, so an earlier message
    // cannot stand in for it.
    LogCapture log;
    EXPECT_FALSE(files_.writeFileAtomically(c.path, "data"));
    EXPECT_TRUE(log.contains("cannot write")) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(existingFolder / "inside"));
  // With only a_folder left, no failed write created the missing parent or left a temporary file
  // in the root.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"a_folder"});
}

// Repeats are recognised by the whole text, so 'b.png' is still reported after 'a.png'. Three
// calls leave two lines.
TEST(FileSystem, LogOnceReportsEachLineOnce) {
  FileSystem files;
  LogCapture log;
  EXPECT_TRUE(files.logOnce("picture not found: 'a.png'"));
  EXPECT_FALSE(files.logOnce("picture not found: 'a.png'"));
  EXPECT_TRUE(files.logOnce("picture not found: 'b.png'"));
  EXPECT_EQ(log.count("not found"), 2);
}

TEST(FileSystem, DirectorOwnsOneReachableFileSystem) {
  FileSystem& files = Director::instance().fileSystem();
  EXPECT_EQ(&files, &Director::instance().fileSystem());
  files.addMemoryFile("director_fs_probe.txt", "here");
  EXPECT_EQ(Director::instance().fileSystem().readText("director_fs_probe.txt"), "here");
  // The Director's file system outlives this test, so the probe must not stay in its overlay.
  files.removeMemoryFile("director_fs_probe.txt");
}

}  // namespace
}  // namespace engine
