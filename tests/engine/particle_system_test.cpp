/*
 * Drives particle systems from property-list text to live particles. Helpers build the text from a
 * key map and, for embedded pictures, chain PNG, gzip and base64 encoding, which loading has to
 * undo. The fixture puts the text in the Director's in-memory file system, creates the system from
 * it, and adds it to a layer in the running scene; stepping frames then emits and moves particles.
 * Loading tests check values, fallbacks and log lines, while the later ones compare counts and
 * positions with arithmetic on frames of a sixtieth of a second.
 */
#include "engine/node/particle_system.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/node/layer.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// The time one runFrames step advances. The expected positions, speeds and ages below are computed
// from it.
constexpr float kFrame = 1.0f / 60.0f;

using Keys = std::map<std::string, std::string>;

// A particle-designer property list; every value is written as a real unless it is text.
std::string plistText(const Keys& keys) {
  // The map sorts its keys, so the file lists them alphabetically whatever order a test sets them
  // in. Names and values go in unescaped and must not contain XML markup characters.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : keys) {
    // Only digits, minus and point count as numeric, so an exponent such as 1e30 would be written
    // as a string; tests needing huge numbers spell out their digits. An empty value is also
    // written as a string.
    const bool numeric = !value.empty() && value.find_first_not_of("-0123456789.") == std::string::npos;
    xml += "  <key>" + key + "</key>";
    xml += numeric ? "<real>" + value + "</real>\n" : "<string>" + value + "</string>\n";
  }
  return xml + "</dict>\n</plist>\n";
}

// A calm gravity-mode system: no variance, so nothing depends on the random source.
Keys gravityKeys() {
  // Ten particles living 2 s give 5 per second, or one every 12 frames. Many expected counts below
  // rest on these numbers, so changing one here shifts them. The duration of -1 means emission
  // never ends by itself.
  return {{"maxParticles", "10"},          {"duration", "-1"},
          {"particleLifespan", "2"},       {"particleLifespanVariance", "0"},
          {"angle", "90"},                 {"angleVariance", "0"},
          {"speed", "100"},                {"speedVariance", "0"},
          {"gravityx", "0"},               {"gravityy", "-60"},
          {"radialAcceleration", "0"},     {"tangentialAcceleration", "0"},
          {"startParticleSize", "16"},     {"finishParticleSize", "4"},
          {"rotationStart", "0"},          {"rotationEnd", "180"},
          {"startColorRed", "1"},          {"startColorGreen", "0.5"},
          {"startColorBlue", "0"},         {"startColorAlpha", "1"},
          {"finishColorRed", "0"},         {"finishColorGreen", "0.5"},
          {"finishColorBlue", "1"},        {"finishColorAlpha", "0"},
          {"blendFuncSource", "770"},      {"blendFuncDestination", "1"},
          {"emitterType", "0"},            {"textureFileName", "spark.png"}};
}

Keys radiusKeys() {
  // Starts from the gravity keys, which stay in the map; the emitter type is what selects radius
  // mode. Particles go from radius 100 to 40 while turning 90 degrees per second from angle 0.
  Keys k = gravityKeys();
  k["emitterType"] = "1";
  k["angle"] = "0";
  k["maxRadius"] = "100";
  k["maxRadiusVariance"] = "0";
  k["minRadius"] = "40";
  k["rotatePerSecond"] = "90";
  k["rotatePerSecondVariance"] = "0";
  return k;
}

// A valid PNG of the given size: signature, header chunk, an empty image chunk, end chunk.
std::vector<std::uint8_t> pngOfSize(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // PNG stores integers with the highest byte first, so 65535 is written as 00 00 ff ff.
  auto put32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(v >> s));
  };
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    put32(static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's checksum covers its type and data but
    // not its length. The length in turn counts the data alone.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
  };
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<std::uint8_t>(v >> s));
  // Completes the 13-byte header: 8 bits per channel, colour with alpha, then the standard
  // compression and filter methods and no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  // With no pixel data behind it, the header can declare any size at the same small cost, even
  // 65535 x 65535.
  chunk("IDAT", {});
  chunk("IEND", {});
  return png;
}

std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& in) {
  z_stream z{};
  // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own
  // wrapper.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer must hold the whole result, because deflate is called just once with Z_FINISH and
  // there is no loop to supply more room.
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
  // The cast only satisfies zlib's non-const pointer type; deflate reads the input and does not
  // write to it.
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts the buffer from its upper bound down to the bytes really produced, so no zero padding
  // follows the gzip trailer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string base64(const std::vector<std::uint8_t>& in) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each step packs up to three bytes into 24 bits and emits four digits, with = standing in for
  // absent bytes. The single byte 0x4d gives the six-bit groups 19 and 16, hence TQ==. A line
  // break follows every 57 input bytes, that is, every 76 digits.
  for (size_t i = 0; i < in.size(); i += 3) {
    std::uint32_t v = std::uint32_t{in[i]} << 16;
    if (i + 1 < in.size()) v |= std::uint32_t{in[i + 1]} << 8;
    if (i + 2 < in.size()) v |= in[i + 2];
    // Shift binds tighter than &, so this is (v >> 18) & 63.
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < in.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < in.size() ? digits[v & 63] : '=';
    // Designer files wrap their data; the decoder must skip the line breaks.
    if (i % 57 == 54) out += '\n';
  }
  return out;
}

class RecordingRenderer : public Renderer {
 public:
  void drawParticles(const ParticleSystem& system, const AffineTransform&) override {
    // The count is copied at draw time because the system goes on changing in later frames.
    drawn.push_back({&system, system.particleCount()});
  }
  std::vector<std::pair<const ParticleSystem*, int>> drawn;
};

class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::instance().reset();
    // A fixed seed makes each run draw the same numbers. It comes after the reset so that the
    // reset cannot undo it.
    Director::instance().random().seed(7);
    // Lets the default texture name resolve without a picture file. The 8 x 8 size also tells this
    // image apart from those the tests supply themselves.
    Director::instance().textureCache().registerImage("spark.png", {8, 8});
    scene_ = Scene::create();
    layer_ = Layer::create();
    scene_->addChild(layer_);
    Director::instance().runWithScene(scene_);
  }
  void TearDown() override {
    // A test's renderer is a local of its body and is already gone here, so the Director must drop
    // the pointer before anything else is done with it.
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
  }

  void addFile(const std::string& name, const std::string& text) {
    Director::instance().fileSystem().addMemoryFile(name, text);
  }
  RefPtr<ParticleSystem> load(const Keys& keys, const std::string& name = "fx.plist") {
    // The file stays available under its name after loading, so a test can create a second system
    // from it without writing it again.
    addFile(name, plistText(keys));
    return ParticleSystem::create(name);
  }
  // Adds system to the running layer, as a level adds a burst.
  ParticleSystem* show(RefPtr<ParticleSystem> system) {
    // The layer's reference keeps the returned raw pointer valid once the parameter is gone. A
    // test whose system may remove itself must hold its own reference.
    layer_->addChild(system);
    return system.get();
  }

  RefPtr<Scene> scene_;
  RefPtr<Layer> layer_;
};

// Loading ---------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, ReadsDesignerKeysAndDerivesEmissionRate) {
  auto s = load(gravityKeys());
  EXPECT_TRUE(s->isActive());
  EXPECT_EQ(s->totalParticles(), 10);
  EXPECT_FLOAT_EQ(s->duration(), ParticleSystem::kDurationInfinity);
  EXPECT_FLOAT_EQ(s->life(), 2);
  EXPECT_FLOAT_EQ(s->emissionRate(), 5);  // maxParticles / particleLifespan
  EXPECT_EQ(s->emitterMode(), ParticleSystem::EmitterMode::Gravity);
  EXPECT_EQ(s->gravity(), (Point{0, -60}));
  EXPECT_FLOAT_EQ(s->startSize(), 16);
  EXPECT_FLOAT_EQ(s->endSize(), 4);
  EXPECT_EQ(s->startColor(), (Color4F{1, 0.5f, 0, 1}));
  EXPECT_EQ(s->endColor(), (Color4F{0, 0.5f, 1, 0}));
  EXPECT_EQ(s->blendFunc(), (BlendFunc{770, 1}));
  EXPECT_EQ(s->textureFileName(), "spark.png");
  EXPECT_FALSE(s->textureFromEmbeddedData());
  // Loading alone emits nothing, although the system is already active.
  EXPECT_EQ(s->particleCount(), 0);
}

TEST_F(ParticleSystemTest, TextureBesideThePlistIsFoundThroughItsFolder) {
  auto& files = Director::instance().fileSystem();
  const auto png = pngOfSize(12, 8);
  // The file names only spark.png, which the fixture has also registered at 8 x 8. Getting 12 x 8
  // proves that the picture in the plist's own folder was chosen.
  files.addMemoryFile("particles/spark.png", png);
  auto s = load(gravityKeys(), "particles/fx.plist");
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_FALSE(s->texture()->isPlaceholder());
  EXPECT_EQ(s->texture()->pixelSize(), (Size{12, 8}));
}

TEST_F(ParticleSystemTest, EmbeddedGzipPngIsDecodedAndRegisteredUnderItsName) {
  Keys keys = gravityKeys();
  keys["textureFileName"] = "embedded_star.png";
  // The unusual 7 x 5 size can only come from this data, so it shows that the picture was decoded
  // and not replaced by a placeholder.
  keys["textureImageData"] = base64(gzip(pngOfSize(7, 5)));
  auto s = load(keys);
  EXPECT_TRUE(s->textureFromEmbeddedData());
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_FALSE(s->texture()->isPlaceholder());
  EXPECT_EQ(s->texture()->pixelSize(), (Size{7, 5}));
  Texture* cached = Director::instance().textureCache().textureForKey("embedded_star.png");
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->pixelSize(), (Size{7, 5}));
  // A second system from the same file shares the picture instead of decoding a new one.
  auto again = ParticleSystem::create("fx.plist");
  EXPECT_EQ(again->texture(), s->texture());
}

// The reason is a fragment of the expected log line. It differs per case, so a failure noticed at
// the wrong stage of decoding is caught too.
struct BadImageCase {
  const char* name;
  std::string data;
  const char* reason;
};

class EmbeddedImageErrorTest : public ParticleSystemTest,
                               public ::testing::WithParamInterface<BadImageCase> {};

TEST_P(EmbeddedImageErrorTest, FallsBackToPlaceholderWithOneLogLine) {
  // Must exist before the load, since the line is logged while the system is being created.
  LogCapture log;
  Keys keys = gravityKeys();
  keys["textureFileName"] = "broken.png";
  keys["textureImageData"] = GetParam().data;
  auto s = load(keys);
  ASSERT_NE(s->texture(), nullptr);
  EXPECT_TRUE(s->texture()->isPlaceholder());
  EXPECT_FALSE(s->textureFromEmbeddedData());
  EXPECT_EQ(log.count(GetParam().reason), 1);
  EXPECT_TRUE(s->isActive());  // the particles still run
}

std::vector<BadImageCase> badImageCases() {
  std::vector<std::uint8_t> huge = pngOfSize(4, 4);
  // A valid start followed by zeros, 1024 bytes past the bound. The zeros compress to very little,
  // so the encoded text is short and only a check on the inflated size can reject it.
  huge.resize(ParticleSystem::kMaxEmbeddedImageBytes + 1024, 0);
  auto corrupt = gzip(pngOfSize(4, 4));
  // Leaves the gzip header at the front and the 8-byte trailer at the end intact, so the data is
  // still recognised as gzip and fails inside the compressed stream. XOR with a nonzero value
  // changes every byte it touches.
  for (size_t i = 12; i < corrupt.size() - 8; ++i) corrupt[i] ^= 0x5a;
  auto truncated = gzip(pngOfSize(4, 4));
  // Half of the stream is well formed but its end is never reached, which must be reported
  // differently from damaged data.
  truncated.resize(truncated.size() / 2);
  return {
      {"NotBase64", "@@@@not*base64", "not base64"},
      {"NotAPicture", base64(gzip({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'})), "not a PNG"},
      {"CorruptGzip", base64(corrupt), "corrupt compressed data"},
      {"TruncatedGzip", base64(truncated), "truncated compressed data"},
      {"InflatesBeyondTheBound", base64(gzip(huge)), "larger than"},
      // A few bytes that would take 17 GB once decoded.
      {"DeclaresTooManyPixels", base64(gzip(pngOfSize(65535, 65535))),
       "picture of 65535 x 65535 pixels, more than 8192 per side"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, EmbeddedImageErrorTest, ::testing::ValuesIn(badImageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
  const char* name;
  const char* text;  // null: no file at all
};

class BadParticleFileTest : public ParticleSystemTest,
                            public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadParticleFileTest, GivesAnEmptyInactiveSystemAndOneLogLine) {
  LogCapture log;
  // The case with null text adds no file, so create has to cope with a name that does not exist.
  if (GetParam().text) addFile("bad.plist", GetParam().text);
  auto s = ParticleSystem::create("bad.plist");
  // A failed load still yields an object, so callers can add it to a layer without a null check.
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isActive());
  EXPECT_EQ(log.count("bad.plist"), 1);
  show(s);
  s->resetSystem();  // a level starting the system must not bring an empty one to life
  Director::instance().runFrames(120);
  EXPECT_FALSE(s->isActive());
  EXPECT_EQ(s->particleCount(), 0);
  // Being empty and inactive does not count as finishing: the system stays in its layer.
  EXPECT_EQ(s->parent(), layer_.get());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadParticleFileTest,
    ::testing::Values(
        BadFileCase{"Missing", nullptr},
        BadFileCase{"NotXml", "this is not a property list"},
        BadFileCase{"TruncatedXml", "<?xml version=\"1.0\"?><plist><dict><key>maxParticles</key>"},
        BadFileCase{"RootIsAnArray", "<plist version=\"1.0\"><array><real>1</real></array></plist>"},
        BadFileCase{"NoParticleKeys", "<plist version=\"1.0\"><dict><key>a</key><real>1</real></dict></plist>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Emission and duration -----------------------------------------------------------------------

TEST_F(ParticleSystemTest, EmitsAtTheRateUntilThePoolIsFull) {
  ParticleSystem* s = show(load(gravityKeys()));  // 5 per second, at most 10, 2 s each
  Director::instance().runFrames(60);
  EXPECT_EQ(s->particleCount(), 5);
  // The first particle is born in frame 12 and lives 120 frames, so by frame 120 none has died and
  // the tenth has just filled the pool.
  Director::instance().runFrames(60);
  EXPECT_EQ(s->particleCount(), 10);
  for (int frame = 0; frame < 240; ++frame) {
    Director::instance().runFrames(1);
    ASSERT_LE(s->particleCount(), 10);  // never above the pool
    ASSERT_GE(s->particleCount(), 9);   // a death is refilled in the next frame
  }
}

TEST_F(ParticleSystemTest, OnePerFrameRateEmitsOneEachFrame) {
  Keys keys = gravityKeys();
  keys["maxParticles"] = "600";
  keys["particleLifespan"] = "10";  // 60 per second at 60 frames per second
  ParticleSystem* s = show(load(keys));
  // With 600 particles over 10 s the rate matches the frame rate exactly. Checking every frame
  // catches rounding in the accumulated time that would skip one frame and emit two in the next,
  // which a final total would hide.
  for (int frame = 1; frame <= 30; ++frame) {
    Director::instance().runFrames(1);
    ASSERT_EQ(s->particleCount(), frame);
  }
}

TEST_F(ParticleSystemTest, DoesNotEmitBeforeItJoinsTheRunningScene) {
  auto kept = load(gravityKeys());  // a level may keep a system aside until it is needed
  // These two seconds must not be saved up: once shown, the system emits 5 in its first second and
  // no burst on top.
  Director::instance().runFrames(120);
  EXPECT_EQ(kept->particleCount(), 0);
  show(kept);
  Director::instance().runFrames(60);
  EXPECT_EQ(kept->particleCount(), 5);
}

// Automatic removal can be requested by the setter or by the file; the cases try each alone,
// neither, and a file that says 0.
struct FinishCase {
  const char* name;
  bool autoRemove;            // asked for by setAutoRemoveOnFinish()
  const char* fileAutoRemove;  // the file's "autoRemoveOnFinish", or null for none
  bool staysChild;
};

class FinishTest : public ParticleSystemTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, DurationEndsEmissionThenParticlesRunOut) {
  Keys keys = gravityKeys();
  keys["duration"] = "0.5";
  keys["maxParticles"] = "100";
  keys["particleLifespan"] = "1";  // 100 per second
  if (GetParam().fileAutoRemove) keys["autoRemoveOnFinish"] = GetParam().fileAutoRemove;
  // This reference outlives a removal from the layer, which keeps s usable in the checks after the
  // system has finished.
  auto system = load(keys);
  if (GetParam().autoRemove) system->setAutoRemoveOnFinish(true);
  ParticleSystem* s = show(system);
  // Frame 29 is at 0.483 s and frame 31 at 0.517 s. Frame 30 falls right on the 0.5 s limit, where
  // float rounding could go either way, so it is stepped over.
  Director::instance().runFrames(29);
  EXPECT_TRUE(s->isActive());
  Director::instance().runFrames(2);
  EXPECT_FALSE(s->isActive());
  const int emitted = s->particleCount();
  // 100 per second for 0.5 s makes 50; the margin allows for the frame in which emission ends.
  EXPECT_NEAR(emitted, 50, 2);
  Director::instance().runFrames(20);
  EXPECT_EQ(s->particleCount(), emitted);  // none born after the end, none dead yet
  // Now at frame 101, or 1.68 s, past the last possible death at about 0.5 + 1 s.
  Director::instance().runFrames(50);
  EXPECT_EQ(s->particleCount(), 0);
  EXPECT_EQ(system->parent() == layer_.get(), GetParam().staysChild);
  EXPECT_EQ(layer_->childrenCount(), GetParam().staysChild ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, FinishTest,
                         ::testing::Values(FinishCase{"FinishedSystemStaysAChildByDefault", false, nullptr, true},
                                           FinishCase{"AutoRemoveTakesItOutOfItsParent", true, nullptr, false},
                                           FinishCase{"AFileAskingForAutoRemoveTakesItOut", false, "1", false},
                                           FinishCase{"AFileWithAutoRemoveZeroKeepsIt", false, "0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, StopAndResetControlEmission) {
  ParticleSystem* s = show(load(gravityKeys()));
  Director::instance().runFrames(60);
  s->stopSystem();
  EXPECT_FALSE(s->isActive());
  Director::instance().runFrames(60);
  // At frame 120 even the oldest particle, born in frame 12, is younger than 2 s.
  EXPECT_EQ(s->particleCount(), 5);  // no new ones; the old ones live 2 s
  s->resetSystem();
  EXPECT_TRUE(s->isActive());
  // The reset discards the old particles at once, before any frame runs, so the 5 counted a second
  // later are all new.
  EXPECT_EQ(s->particleCount(), 0);
  Director::instance().runFrames(60);
  EXPECT_EQ(s->particleCount(), 5);
}

TEST_F(ParticleSystemTest, SmallerTotalDropsExtraParticlesAndCapsEmission) {
  ParticleSystem* s = show(load(gravityKeys()));
  Director::instance().runFrames(120);
  ASSERT_EQ(s->particleCount(), 10);
  s->setTotalParticles(3);
  EXPECT_EQ(s->particleCount(), 3);
  // Twice the 2 s lifespan, so the three survivors have died and been replaced: emission goes on,
  // but only up to the new total.
  Director::instance().runFrames(240);
  EXPECT_EQ(s->particleCount(), 3);
}

TEST_F(ParticleSystemTest, HugeParticleCountIsClampedAndLogged) {
  LogCapture log;
  Keys keys = gravityKeys();
  keys["maxParticles"] = "100000000";
  auto s = load(keys);
  EXPECT_EQ(s->totalParticles(), ParticleSystem::kMaxTotalParticles);
  EXPECT_EQ(log.count("particles"), 1);
}

// Numbers beyond int's range were cast as they were: undefined behaviour.
TEST_F(ParticleSystemTest, TypeAndBlendFactorsBeyondIntsRangeSaturate) {
  LogCapture log;
  Keys keys = gravityKeys();
  // Written out in digits so that it reaches the file as a number. An unusable type falls back to
  // gravity, while the blend factors are limited to the ends of int's range. The log shows six
  // significant digits, which turns 99999999999 into 1e+11.
  keys["emitterType"] = "99999999999";
  keys["blendFuncSource"] = "1000000000000000000000000000000";
  keys["blendFuncDestination"] = "-1000000000000000000000000000000";
  auto s = load(keys);
  EXPECT_EQ(s->emitterMode(), ParticleSystem::EmitterMode::Gravity);
  EXPECT_EQ(log.count("has emitter type 1e+11; using gravity"), 1);
  EXPECT_EQ(s->blendFunc(), (BlendFunc{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
}

// Such fields read as 0 or blank without a word.
TEST_F(ParticleSystemTest, WrongTypedFieldsAreLoggedOnceAndReadAsMissing) {
  Keys keys = gravityKeys();
  // The good entries are taken out first, so the wrongly typed ones inserted below are the only
  // entries for their keys.
  for (const char* key : {"speed", "duration", "finishParticleSize", "textureFileName"}) keys.erase(key);
  std::string xml = plistText(keys);
  // At this point the text holds a single closing dict tag, the root's, so the new entries land at
  // the end of the top-level dictionary.
  xml.insert(xml.find("</dict>"),
             "  <key>speed</key><dict><key>x</key><real>1</real></dict>\n"
             "  <key>duration</key><array><real>2</real></array>\n"
             "  <key>finishParticleSize</key><string>big</string>\n"
             "  <key>textureFileName</key><data>AAEC</data>\n");
  addFile("typed.plist", xml);
  LogCapture log;
  auto s = ParticleSystem::create("typed.plist");
  EXPECT_TRUE(s->isActive());
  // Each field gets the value it would have if absent: speed 0, endless duration, a finish size
  // equal to the start size, and no texture name.
  EXPECT_FLOAT_EQ(s->speed(), 0);
  EXPECT_FLOAT_EQ(s->duration(), ParticleSystem::kDurationInfinity);
  EXPECT_FLOAT_EQ(s->endSize(), ParticleSystem::kStartSizeEqualToEndSize);
  EXPECT_EQ(s->textureFileName(), "");
  EXPECT_EQ(log.count("\"typed.plist\" has a dictionary for \"speed\", not a number; using 0"), 1);
  EXPECT_EQ(log.count("\"typed.plist\" has an array for \"duration\", not a number; using -1"), 1);
  EXPECT_EQ(log.count("\"typed.plist\" has a string for \"finishParticleSize\", not a number; using -1"), 1);
  EXPECT_EQ(log.count("\"typed.plist\" has data for \"textureFileName\", not a text; using none"), 1);
  // A level loads the same file for every burst: the lines are not repeated.
  ParticleSystem::create("typed.plist");
  EXPECT_EQ(log.count("not a number"), 3);
  EXPECT_EQ(log.count("not a text"), 1);
}

TEST_F(ParticleSystemTest, NumbersWrittenAsTextAreNotWrongTyped) {
  Keys keys = gravityKeys();
  keys["speed"] = "12.5 points";  // written as a string, read leniently
  LogCapture log;
  auto s = load(keys);
  EXPECT_FLOAT_EQ(s->speed(), 12.5f);
  // No line about a particle system at all may appear; reading the leading number of a string is
  // accepted silently.
  EXPECT_EQ(log.count("particle system"), 0);
}

// Motion -------------------------------------------------------------------------------------

TEST_F(ParticleSystemTest, GravityModeMovesAlongTheAngleAndFallsWithGravity) {
  Keys keys = gravityKeys();
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";  // one particle in the first frame
  ParticleSystem* s = show(load(keys));
  // The newborn particle already moves and ages by a full frame in the frame of its birth, so the
  // values below are one step on from the start values.
  Director::instance().runFrames(1);
  ASSERT_EQ(s->particleCount(), 1);
  const auto& p = s->particles()[0];
  // Straight up at 100 points per second, slowed by gravity -60 during the frame.
  const float vy = 100 - 60 * kFrame;
  // Velocity is updated before position: 100 - 60 / 60 = 99 first, then 99 / 60 = 1.65 points
  // upwards. Moving first would give 1.667 and fail the position check.
  EXPECT_NEAR(p.direction.x, 0, 1e-3);
  EXPECT_NEAR(p.direction.y, vy, 1e-3);
  EXPECT_NEAR(p.position.x, 0, 1e-3);
  EXPECT_NEAR(p.position.y, vy * kFrame, 1e-3);
  // Size, colour and spin move from start to finish over the particle's life.
  EXPECT_NEAR(p.size, 16 + (4 - 16) / 1.0f * kFrame, 1e-3);
  EXPECT_NEAR(p.color.r, 1 - kFrame, 1e-3);
  EXPECT_NEAR(p.color.b, kFrame, 1e-3);
  EXPECT_NEAR(p.rotation, 180 * kFrame, 1e-3);
  EXPECT_NEAR(p.timeToLive, 1 - kFrame, 1e-4);
}

TEST_F(ParticleSystemTest, FinishSizeMinusOneKeepsTheStartSize) {
  Keys keys = gravityKeys();
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";
  keys["finishParticleSize"] = "-1";
  ParticleSystem* s = show(load(keys));
  // Halfway through its life a particle really shrinking towards -1 would be at 7.5, so -1 must be
  // taken as a marker and not as a size.
  Director::instance().runFrames(30);
  EXPECT_FLOAT_EQ(s->particles()[0].size, 16);
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesAwayFromTheEmitter) {
  Keys keys = gravityKeys();
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";
  keys["angle"] = "0";
  keys["gravityy"] = "0";
  keys["radialAcceleration"] = "600";
  ParticleSystem* s = show(load(keys));
  // A particle exactly at the emitter has no outward direction, so the push needs a second frame,
  // when it has moved away.
  Director::instance().runFrames(2);
  ASSERT_GE(s->particleCount(), 1);
  // The first particle started at the emitter heading +x; now it is out there it is pushed on.
  const auto& first = s->particles()[0];
  // One frame of the push adds 600 / 60 = 10. The check asks for more than half of that, a speed
  // above 105.
  EXPECT_GT(first.direction.x, 100 + 600 * kFrame * 0.5f);
  EXPECT_NEAR(first.direction.y, 0, 1e-3);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesFromMaxToMinRadius) {
  Keys keys = radiusKeys();
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";
  auto system = load(keys);
  EXPECT_EQ(system->emitterMode(), ParticleSystem::EmitterMode::Radius);
  EXPECT_FLOAT_EQ(system->startRadius(), 100);
  EXPECT_FLOAT_EQ(system->endRadius(), 40);
  ParticleSystem* s = show(system);
  Director::instance().runFrames(30);
  // Index 0 is still the first particle because nothing has died in half a second of a 1 s life.
  const auto& p = s->particles()[0];  // the first one, born 30 frames ago
  const float age = 30 * kFrame;
  // At age 0.5 the radius is 100 - 60 * 0.5 = 70. The emitter is at the origin, so the position's
  // length is the radius itself.
  EXPECT_NEAR(p.position.length(), 100 + (40 - 100) * age, 0.01);
  // The file gives degrees but the particle keeps radians: 45 degrees is about 0.785.
  EXPECT_NEAR(p.angle, 90 * age * 3.14159265f / 180, 1e-3);
}

struct LifeCase {
  const char* name;
  int scripted;  // the first random draw, which sets the first particle's life
  float life;
};

class LifeVarianceTest : public ParticleSystemTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeVarianceTest, DrawsLifeFromTheEngineRandomSource) {
  Keys keys = gravityKeys();
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";
  keys["particleLifespanVariance"] = "0.5";
  ParticleSystem* s = show(load(keys));
  // Scripted only after loading and showing, so the next draw is the one made when the first
  // particle is born. The lowest draw gives 1 - 0.5 s of life and the highest 1 + 0.5 s.
  Director::instance().random().script(GetParam().scripted);
  Director::instance().runFrames(1);
  ASSERT_EQ(s->particleCount(), 1);
  // One frame is subtracted because the particle ages in its birth frame: 0.5 s leaves about
  // 0.483.
  EXPECT_NEAR(s->particles()[0].timeToLive, GetParam().life - kFrame, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifeVarianceTest,
                         ::testing::Values(LifeCase{"LowestDrawShortens", 0, 0.5f},
                                           LifeCase{"HighestDrawLengthens", Random::max(), 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleSystemTest, FreeParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
  Keys keys = gravityKeys();
  keys["speed"] = "0";
  keys["gravityy"] = "0";
  keys["maxParticles"] = "60";
  keys["particleLifespan"] = "1";
  ParticleSystem* s = show(load(keys));
  // Set before the first frame, since the particle remembers where the emitter was at birth. With
  // no speed or gravity it stays there.
  s->setPosition(100, 100);
  Director::instance().runFrames(1);
  ASSERT_EQ(s->particleCount(), 1);
  s->setPosition(150, 100);
  const Point free = s->particlePositionInNode(s->particles()[0]);
  // Born at x = 100 and seen from an emitter now at 150, the particle is at -50.
  EXPECT_NEAR(free.x, -50, 1e-3);
  // The type is applied when the position is asked for, so it also affects particles already
  // alive: a grouped one moves with the emitter and is back at 0.
  s->setPositionType(ParticleSystem::PositionType::Grouped);
  EXPECT_NEAR(s->particlePositionInNode(s->particles()[0]).x, 0, 1e-3);
}

TEST_F(ParticleSystemTest, DrawHandsLiveParticlesToTheRenderer) {
  RecordingRenderer renderer;
  // Installed before any frame runs, so that a draw call made for an empty system in frames 1 to
  // 11 would be recorded and break the final count.
  Director::instance().setRenderer(&renderer);
  ParticleSystem* s = show(load(gravityKeys()));
  Director::instance().runFrames(12);  // the first particle is born in frame 12
  ASSERT_FALSE(renderer.drawn.empty());
  EXPECT_EQ(renderer.drawn.back().first, s);
  EXPECT_EQ(renderer.drawn.back().second, 1);
  EXPECT_EQ(renderer.drawn.size(), 1u);  // nothing to draw before
}

}  // namespace
}  // namespace engine
