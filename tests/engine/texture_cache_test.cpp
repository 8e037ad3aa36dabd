/*
 * Checks how the texture cache finds a picture's size, what it gives for bad pictures, and which
 * objects survive emptying, reloading and a Director reset. Small PNG files are built in memory
 * with correct checksums, then put on disk or into the file system's overlay, and some are damaged
 * byte by byte to reach one particular refusal. Pointer comparisons tell a reused texture from a
 * new one, and captured log lines show that a bad picture is reported once per name. The fixture
 * resets the shared Director around its tests, so no cached texture carries over.
 */
#include "engine/services/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/node/sprite.h"
#include "engine/services/file_system.h"
#include "engine/time/director.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores numbers with the highest byte first. 300 is 0x12c and becomes 00 00 01 2c; the cast
// keeps just the low byte of each shifted value.
void putBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The stored length counts the data alone, while the checksum covers type and data, which is why
// the two are joined before the CRC is taken. The type must have at least four characters, since
// four are read.
void putChunk(Bytes& out, const char* type, const Bytes& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  const uLong crc = crc32(0L, typed.data(), static_cast<uInt>(typed.size()));
  putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// A complete grey 8-bit PNG, decodable by any reader.
Bytes makePng(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  putBigEndian32(header, width);
  putBigEndian32(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});  // depth 8, grey, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  Bytes rows;
  // The grey value wraps at 256, so row 37 gets 259 - 256 = 3. The tests look at sizes and not at
  // pixels, so the repeat does not matter.
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);  // filter: none
    rows.insert(rows.end(), width, static_cast<std::uint8_t>(y * 7));
  }
  // compressBound gives the worst-case size for the buffer. compress then overwrites packedSize
  // with the length really used, and the buffer must be cut to it or the IDAT chunk would end in
  // stray zeros.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  Bytes packed(packedSize);
  // Also used to build test parameters, before any test runs: no EXPECT here.
  if (compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size())) != Z_OK)
    return {};
  packed.resize(packedSize);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", {});
  return png;
}

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::instance().reset(); }
  void TearDown() override { Director::instance().reset(); }

  // Asked from the Director on each call, not stored, so a test that resets the Director midway
  // goes on with the cache it has afterwards.
  TextureCache& cache() { return Director::instance().textureCache(); }
  FileSystem& files() { return Director::instance().fileSystem(); }
};

TEST_F(TextureCacheTest, SizeComesFromThePngHeaderOfAFileOnDisk) {
  const Bytes png = makePng(37, 21);
  // The test's picture must be a real one, not just a header that fits our reader.
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  // The loader leaves the stream open, so it is closed here. The stream reads straight from png
  // without a copy, so that buffer must outlive it; the decoded surface has its own pixels and is
  // freed separately.
  SDL_Surface* decoded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  ASSERT_NE(decoded, nullptr) << IMG_GetError();
  EXPECT_EQ(decoded->w, 37);
  EXPECT_EQ(decoded->h, 21);
  SDL_FreeSurface(decoded);

  // The process id in the folder name keeps test processes that run at the same time from deleting
  // each other's files.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("texture_cache_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // The inner scope closes the stream, so all bytes are on disk before the cache reads the file.
    // Binary mode stops any translation of the newline bytes in the PNG signature.
    std::ofstream out(folder / "ball.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  files().addSearchPath(folder.string());

  LogCapture logs;
  RefPtr<Texture> tex = cache().addImage("ball.png");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->pixelSize(), (Size{37, 21}));
  EXPECT_FALSE(tex->isPlaceholder());
  EXPECT_EQ(tex->fileName(), "ball.png");
  EXPECT_TRUE(logs.lines().empty());

  // Loaded once: the file is not read again while it is cached.
  std::filesystem::remove_all(folder);
  // The file is gone by now, so a second read would end in a placeholder; the same pointer shows
  // the cache answered.
  EXPECT_EQ(cache().addImage("ball.png").get(), tex.get());
  EXPECT_EQ(cache().count(), 1u);
}

TEST_F(TextureCacheTest, SizeComesFromThePngHeaderOfAnOverlayFile) {
  // A width of 300 needs two bytes of the header field, so reading just the last byte would give
  // 44.
  files().addMemoryFile("wide.png", makePng(300, 2));
  EXPECT_EQ(cache().addImage("wide.png")->pixelSize(), (Size{300, 2}));
}

TEST_F(TextureCacheTest, PicturesOfTheLargestSideAreAccepted) {
  files().addMemoryFile("wide.png", makePng(Texture::kMaxSide, 1));
  files().addMemoryFile("tall.png", makePng(1, Texture::kMaxSide));
  EXPECT_EQ(cache().addImage("wide.png")->pixelSize(), (Size{8192, 1}));
  EXPECT_EQ(cache().addImage("tall.png")->pixelSize(), (Size{1, 8192}));
}

// Takes the bytes by value, so the good picture stays unchanged for the other cases. at() throws
// when the position lies past the end.
Bytes withByte(Bytes bytes, size_t at, std::uint8_t value) {
  bytes.at(at) = value;
  return bytes;
}

struct BadPicture {
  const char* name;
  bool present;  // false: no file at all
  Bytes bytes;
  // A part of the expected log message, which tells the reasons for refusal apart.
  const char* logged;
};

class BadPictureTest : public TextureCacheTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureTest, GivesNamedPlaceholderOfDefaultSizeLoggedOnce) {
  const BadPicture& c = GetParam();
  const std::string name = std::string(c.name) + ".png";
  if (c.present) files().addMemoryFile(name, c.bytes);

  LogCapture logs;
  RefPtr<Texture> tex = cache().addImage(name);
  ASSERT_TRUE(tex);
  EXPECT_TRUE(tex->isPlaceholder());
  EXPECT_EQ(tex->pixelSize(), TextureCache::kPlaceholderSize);
  EXPECT_EQ(tex->pixelSize(), (Size{64, 64}));
  EXPECT_EQ(tex->fileName(), name);

  // Asking again, even after the cache was emptied, does not log again.
  cache().addImage(name);
  // Emptying the cache forces a fresh attempt on the next request, so the count stays at one only
  // if reported names are remembered apart from the cached textures.
  cache().removeAll();
  cache().addImage(name);
  EXPECT_EQ(logs.count(name), 1) << ::testing::PrintToString(logs.lines());
  EXPECT_EQ(logs.count(c.logged), 1) << ::testing::PrintToString(logs.lines());
}

const Bytes kGood = makePng(10, 10);

// After the 8-byte signature, the header's type starts at byte 12, width at 16, height at 20 and
// its CRC at 29. Setting byte 18 makes the width 0x7f0a = 32522, yet "corrupt" is expected, so the
// checksum must be tested before the size limit. Changing byte 12 breaks the checksum too, but "no
// PNG header" is expected, so the type is tested earlier still.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictureTest,
    ::testing::Values(
        BadPicture{"Missing", false, {}, "not found"},
        BadPicture{"EmptyFile", true, {}, "is not a PNG"},
        BadPicture{"Jpeg", true, {0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F', 0},
                   "is not a PNG"},
        BadPicture{"TruncatedHeader", true, Bytes(kGood.begin(), kGood.begin() + 20), "truncated"},
        BadPicture{"HeaderCrcWrong", true, withByte(kGood, 29, kGood[29] ^ 0x55), "corrupt"},
        BadPicture{"WidthBitFlipped", true, withByte(kGood, 18, 0x7f), "corrupt"},
        BadPicture{"FirstChunkNotHeader", true, withByte(kGood, 12, 'X'), "no PNG header"},
        BadPicture{"ZeroWidth", true, makePng(0, 5), "invalid PNG size"},
        // A small file can declare gigabytes of pixels: refused before any decoding.
        BadPicture{"WiderThanTheLargestSide", true, makePng(8193, 1),
                   "is 8193 x 1 pixels, more than 8192 per side"},
        BadPicture{"TallerThanTheLargestSide", true, makePng(1, 8193),
                   "is 1 x 8193 pixels, more than 8192 per side"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureCacheTest, EmptyNameGivesPlaceholder) {
  LogCapture logs;
  EXPECT_TRUE(cache().addImage("")->isPlaceholder());
  EXPECT_EQ(logs.count("empty name"), 1);
}

TEST_F(TextureCacheTest, RegisteredPictureNeedsNoFileAndOutlivesRemoveAll) {
  LogCapture logs;
  RefPtr<Texture> tex = cache().registerImage("shell.png", {120, 90});
  ASSERT_TRUE(tex);
  EXPECT_EQ(cache().addImage("shell.png").get(), tex.get());
  EXPECT_EQ(tex->pixelSize(), (Size{120, 90}));
  EXPECT_FALSE(tex->isPlaceholder());

  cache().removeAll();
  RefPtr<Texture> again = cache().addImage("shell.png");
  // tex still holds the first object, so its address cannot be reused and a different pointer
  // proves a new texture. The registered size survived removeAll even though the texture did not.
  EXPECT_NE(again.get(), tex.get());
  EXPECT_EQ(again->pixelSize(), (Size{120, 90}));
  EXPECT_TRUE(logs.lines().empty());
}

// The placeholder object itself becomes the real picture, so whoever already holds it sees the new
// size without asking the cache again.
TEST_F(TextureCacheTest, RegisteringACachedPlaceholderFixesItInPlace) {
  RefPtr<Texture> tex = cache().addImage("late.png");
  ASSERT_TRUE(tex->isPlaceholder());
  EXPECT_EQ(cache().registerImage("late.png", {5, 6}).get(), tex.get());
  EXPECT_FALSE(tex->isPlaceholder());
  EXPECT_EQ(tex->pixelSize(), (Size{5, 6}));
}

TEST_F(TextureCacheTest, RegisteringABadSizeIsRefusedAndLogged) {
  // NaN compares false with everything, so a plain "less than or equal to zero" test would let it
  // through, and infinity would pass such a test as well.
  for (Size bad : {Size{0, 10}, Size{10, -1}, Size{NAN, 10}, Size{10, INFINITY}}) {
    // A new capture for each size makes the expected count one per refusal, so a repeated refusal
    // of the same name must be logged again.
    LogCapture logs;
    EXPECT_FALSE(cache().registerImage("bad.png", bad));
    EXPECT_EQ(logs.count("bad.png"), 1);
  }
  EXPECT_EQ(cache().textureForKey("bad.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveAllEmptiesTheCacheButHeldTexturesStayUsable) {
  cache().registerImage("a.png", {10, 20});
  auto sprite = Sprite::create("a.png");
  ASSERT_EQ(cache().count(), 1u);

  cache().removeAll();
  EXPECT_EQ(cache().count(), 0u);
  EXPECT_EQ(cache().textureForKey("a.png"), nullptr);
  ASSERT_NE(sprite->texture(), nullptr);
  EXPECT_EQ(sprite->fileName(), "a.png");
  EXPECT_EQ(sprite->texture()->pixelSize(), (Size{10, 20}));
}

TEST_F(TextureCacheTest, ReloadAllKeepsTheSameObjectsWithFreshContent) {
  files().addMemoryFile("board.png", makePng(40, 30));
  RefPtr<Texture> board = cache().addImage("board.png");
  RefPtr<Texture> missing = cache().addImage("later.png");
  cache().registerImage("memory.png", {7, 8});
  // A reload must drop the backend data, because a handle made in a lost GL context is no longer
  // usable.
  board->setBackendData(std::make_shared<int>(42));
  auto sprite = Sprite::createWithTexture(board);

  // The files changed while the GL context was gone.
  files().addMemoryFile("board.png", makePng(50, 60));
  files().addMemoryFile("later.png", makePng(3, 4));
  // Covers three kinds of entry at once: a file whose size changed, a placeholder whose file has
  // since appeared, and a registered picture that has no file and keeps its size. The objects stay
  // the same, so sprites need not be told.
  cache().reloadAll();

  EXPECT_EQ(cache().textureForKey("board.png"), board.get());
  EXPECT_EQ(board->pixelSize(), (Size{50, 60}));
  EXPECT_EQ(board->backendData(), nullptr);
  EXPECT_EQ(sprite->texture(), board.get());
  EXPECT_EQ(cache().textureForKey("later.png"), missing.get());
  EXPECT_FALSE(missing->isPlaceholder());
  EXPECT_EQ(missing->pixelSize(), (Size{3, 4}));
  EXPECT_EQ(cache().textureForKey("memory.png")->pixelSize(), (Size{7, 8}));
  EXPECT_EQ(cache().count(), 3u);
}

TEST_F(TextureCacheTest, DirectorResetStartsWithAnEmptyCache) {
  cache().registerImage("a.png", {1, 1});
  Director::instance().reset();
  EXPECT_EQ(cache().count(), 0u);
  // A reset forgets registered sizes as well, unlike removeAll, so the name now leads to a
  // placeholder.
  EXPECT_TRUE(cache().addImage("a.png")->isPlaceholder());
}

}  // namespace
}  // namespace engine
