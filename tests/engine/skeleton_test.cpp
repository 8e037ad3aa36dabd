/*
 * Checks skeletal animation from loading to drawing: skeleton JSON and atlas text go in as
 * in-memory files, a skeleton is built from them, and the resulting bones, slots, quads and log
 * messages are compared with hand-computed values. Playback tests put the skeleton in a running
 * scene, start or queue animations on numbered tracks, then advance the Director, whose default
 * frame counts as 1/60 s in the expected numbers. Parameterized suites run one test body over
 * tables of skin forms, broken inputs, poses and queue timings. The Director is a singleton shared
 * by the skeleton tests, so their fixture resets it around each one.
 */
#include "engine/node/skeleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/node/atlas.h"
#include "engine/node/layer.h"
#include "engine/node/renderer.h"
#include "engine/node/scene.h"
#include "engine/services/file_system.h"
#include "engine/services/texture_cache.h"
#include "engine/time/director.h"

namespace engine {
namespace {

// root at the origin; body at (10, 20) turned 90 degrees; head 50 along the body, so at
// (10, 70) in the node's space.
const char* kSkinsAsObject = R"("skins": {"default": {
    "body": {"body": {"x": 25, "width": 50, "height": 30}},
    "eyes": {"eyes_open": {"width": 10, "height": 4}, "eyes_closed": {"width": 10, "height": 2}},
    "mesh": {"cape": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0]}}
  }})";
// The same default skin in list form. Its attachments must stay equal to those of the object form,
// since one set of expected quads is checked against both. The mesh entry is there to show that a
// non-region attachment loads but yields no quad.
const char* kSkinsAsList = R"("skins": [{"name": "default", "attachments": {
    "body": {"body": {"x": 25, "width": 50, "height": 30}},
    "eyes": {"eyes_open": {"width": 10, "height": 4}, "eyes_closed": {"width": 10, "height": 2}},
    "mesh": {"cape": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0]}}
  }}])";

// Splices a skin section into an otherwise fixed skeleton. The argument must be a complete "skins"
// member without a trailing comma, because the text after it starts with the comma that leads into
// "animations". Changing a bone, key or time here shifts the expected numbers of many tests below.
std::string skeletonJson(const char* skins = kSkinsAsObject) {
  return std::string(R"({
  "skeleton": {"hash": "x", "spine": "3.6.53", "width": 100, "height": 200},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "length": 50, "x": 10, "y": 20, "rotation": 90},
    {"name": "head", "parent": "body", "length": 20, "x": 50}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "eyes", "bone": "head", "attachment": "eyes_open", "color": "ff0000ff"},
    {"name": "mesh", "bone": "root", "attachment": "cape"}
  ],
)") + skins + R"(,
  "animations": {
    "idle": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "blink": {"slots": {"eyes": {
      "attachment": [{"time": 0, "name": "eyes_closed"}, {"time": 0.5, "name": "eyes_open"}],
      "color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "00ff00ff"}]}}},
    "jump": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": 100}]}},
             "events": [{"time": 2.5, "name": "land"}]},
    "spin": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 350}]}}},
    "hold": {"bones": {"body": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 90}]}}},
    "grow": {"bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 2, "y": 3}]}}},
    "late": {"bones": {"head": {"rotate": [{"time": 0.5, "angle": 30}, {"time": 1, "angle": 60}]}}}
  }
})";
}

// Has regions for body and eyes_open but none for eyes_closed, so the first key of "blink" shows
// an attachment without a picture. eyes_open is stored rotated, which lets a test tell the two
// regions apart by that flag. The text begins with a blank line, which the parser has to accept.
const char* kAtlas = R"(
monkey.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 50, 30
  orig: 50, 30
  offset: 0, 0
  index: -1
eyes_open
  rotate: true
  xy: 50, 0
  size: 10, 4
  orig: 10, 4
  offset: 0, 0
  index: -1
)";

// Compares with a tolerance, as turning by 90 degrees in floating point leaves tiny remainders
// where the exact result would be a whole number.
void expectPoint(Point p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
}

// Notes which skeletons were drawn, in call order, and draws nothing. The stored pointers don't
// keep the skeletons alive, so they may be followed only while the nodes exist.
class RecordingRenderer : public Renderer {
 public:
  void drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform&) override {
    drawn.push_back(&skeleton);
  }
  std::vector<const SkeletonAnimation*> drawn;
};

// Gives each test a running scene with one layer to hang skeletons on. The two RefPtr members keep
// scene and layer alive for the length of the test.
class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that the scene started below is not affected by what an earlier
    // test left in the singleton.
    Director::instance().reset();
    scene_ = Scene::create();
    layer_ = Layer::create();
    scene_->addChild(layer_);
    Director::instance().runWithScene(scene_);
  }
  void TearDown() override {
    // A test may have installed a renderer that lives on its own stack. That object is already
    // destroyed when TearDown runs, so the pointer is dropped before anything else is done with
    // the Director.
    Director::instance().setRenderer(nullptr);
    Director::instance().reset();
  }

  void addFile(const std::string& name, const std::string& text) {
    Director::instance().fileSystem().addMemoryFile(name, text);
  }
  // The fixture skeleton with its atlas and picture, shown in the running scene.
  SkeletonAnimation* monkey(float scale = 1) {
    addFile("monkey.json", skeletonJson());
    addFile("monkey.atlas", kAtlas);
    // The image name has to equal the page name on the first line of the atlas text, since that is
    // how a region finds its texture.
    Director::instance().textureCache().registerImage("monkey.png", {64, 64});
    auto s = SkeletonAnimation::create("monkey.json", "monkey.atlas", scale);
    layer_->addChild(s);
    // The raw pointer stays valid because the layer holds a reference after the local RefPtr is
    // gone. A test that removes the skeleton from its parent must take its own reference first.
    return s.get();
  }
  // The bone has to exist in the skeleton, as the lookup result is used without a null check.
  float rotationOf(SkeletonAnimation* s, const char* bone) { return s->findBone(bone)->rotation; }

  RefPtr<Scene> scene_;
  RefPtr<Layer> layer_;
};

// Loading ----------------------------------------------------------------------------------

TEST_F(SkeletonTest, LoadsBonesSlotsAndAnimationDurations) {
  SkeletonAnimation* s = monkey();
  ASSERT_TRUE(s->isLoaded());
  EXPECT_TRUE(s->hasAtlas());
  ASSERT_EQ(s->bones().size(), 3u);
  EXPECT_EQ(s->bones()[2].name, "head");
  // The parent is an index into the bone list, not a name: body is the second bone, so 1.
  EXPECT_EQ(s->bones()[2].parent, 1);
  ASSERT_EQ(s->slots().size(), 3u);
  EXPECT_EQ(s->findSlot("eyes")->attachment, "eyes_open");
  // Colours are written as red, green, blue, alpha in hex pairs, so "ff0000ff" is opaque red.
  EXPECT_EQ(s->findSlot("eyes")->color, (Color4F{1, 0, 0, 1}));
  EXPECT_EQ(s->animationNames().size(), 7u);
  // "jump" shows the rule: its translate keys end at 2 s but its event sits at 2.5 s, so it lasts
  // 2.5 s.
  struct Duration {
    const char* name;
    float seconds;
  };
  // The longest key of any timeline, the skipped ones (events) included.
  for (const Duration& d : {Duration{"idle", 1}, Duration{"blink", 0.5f}, Duration{"jump", 2.5f},
                            Duration{"late", 1}}) {
    SCOPED_TRACE(d.name);
    EXPECT_FLOAT_EQ(s->animationDuration(d.name), d.seconds);
  }
  // An unknown name gives -1, which can't be mistaken for an animation of zero length.
  EXPECT_FLOAT_EQ(s->animationDuration("nope"), -1);
}

// No frame runs and no animation is set here, so the bone transforms must already be worked out
// when create returns.
TEST_F(SkeletonTest, SetupPoseChainsBoneTransforms) {
  SkeletonAnimation* s = monkey();
  expectPoint(s->findBone("head")->toNode.apply({0, 0}), 10, 70);
  // The body points up (90 degrees counter-clockwise); its tip is the head.
  expectPoint(s->findBone("body")->toNode.apply({50, 0}), 10, 70);
}

// A skeleton of n bones in a chain, a slot and a region per bone, one animation keying
// every bone and slot, and an atlas region per attachment.
struct ManyParts {
  std::string json;
  std::string atlas;
};

// Builds the texts by appending one piece per index. The first bone gets neither a leading comma
// nor a parent; for i = 1 the piece is {"name": "b1", "parent": "b0", "x": 1} after a comma. Each
// bone therefore follows its parent in the list.
ManyParts manyParts(int n) {
  std::string bones, slots, skin, boneTimelines, slotTimelines, atlas = "many.png\nsize: 64,64\n";
  for (int i = 0; i < n; ++i) {
    const std::string b = "b" + std::to_string(i);
    const std::string sep = i ? "," : "";
    bones += sep + R"({"name": ")" + b + (i ? R"(", "parent": "b)" + std::to_string(i - 1) : std::string()) +
             R"(", "x": 1})";
    slots += sep + R"({"name": "s)" + std::to_string(i) + R"(", "bone": ")" + b + R"(", "attachment": "r)" +
             std::to_string(i) + R"("})";
    skin += sep + R"("s)" + std::to_string(i) + R"(": {"r)" + std::to_string(i) + R"(": {"width": 2, "height": 2}})";
    boneTimelines += sep + "\"" + b + R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]})";
    slotTimelines += sep + R"("s)" + std::to_string(i) + R"(": {"color": [{"time": 0, "color": "ffffffff"}]})";
    // The regions all cover the same 2 x 2 corner of the page. That is enough here, because what
    // counts is finding each of them by name.
    atlas += "r" + std::to_string(i) + "\n  xy: 0, 0\n  size: 2, 2\n";
  }
  return {R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
              R"(}}, "animations": {"all": {"bones": {)" + boneTimelines + R"(}, "slots": {)" + slotTimelines +
              "}}}}",
          atlas};
}

// Names were looked up by walking the lists: 100,000 bones took 22 s to load. Measured
// against reading the same JSON text alone, which is linear, so the bound holds in any
// build on any machine: here the walk made loading twenty times slower than that.
TEST_F(SkeletonTest, ManyBonesSlotsAndTimelinesLoadAndPlayInLinearTime) {
  // Large enough for a walk to stand out: finding 20,000 names by stepping through a list takes
  // about 10,000 steps each, or 200 million for one kind of lookup. The names ending in 19999
  // below depend on this value.
  constexpr int kParts = 20000;
  const ManyParts parts = manyParts(kParts);
  addFile("many.json", parts.json);
  addFile("many.atlas", parts.atlas);
  Director::instance().textureCache().registerImage("many.png", {64, 64});
  using Clock = std::chrono::steady_clock;
  auto secondsSince = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };

  // The baseline is taken in the same run on the same text, so a slow machine or an unoptimized
  // build raises both sides of the comparison.
  auto start = Clock::now();
  ASSERT_FALSE(nlohmann::json::parse(parts.json).is_discarded());
  const double jsonAlone = secondsSince(start);

  // The timed part covers loading, starting the animation, two frames and building the quads, so a
  // slow lookup in any of these steps counts against the limit.
  start = Clock::now();
  auto s = SkeletonAnimation::create("many.json", "many.atlas");
  ASSERT_TRUE(s->isLoaded());
  ASSERT_TRUE(s->setAnimation(0, "all", true));
  layer_->addChild(s);
  Director::instance().runFrames(2);
  const auto quads = s->attachmentQuads();
  const double loadAndPlay = secondsSince(start);

  EXPECT_EQ(s->bones().size(), static_cast<size_t>(kParts));
  EXPECT_EQ(quads.size(), static_cast<size_t>(kParts));
  ASSERT_NE(s->findBone("b19999"), nullptr);
  // Bone b19999 hangs on b19998, which has index 19998 in a list that starts at 0.
  EXPECT_EQ(s->findBone("b19999")->parent, kParts - 2);
  EXPECT_EQ(s->findSlot("s19999")->attachment, "r19999");
  // If the JSON alone takes 0.1 s, loading and playing may take 1.05 s. The fixed 0.05 s keeps
  // timer noise from deciding the result when the baseline is very small.
  EXPECT_LT(loadAndPlay, 10 * jsonAlone + 0.05) << "reading the JSON alone took " << jsonAlone << " s";
}

TEST_F(SkeletonTest, ScaleMultipliesLengthsAndPositions) {
  SkeletonAnimation* s = monkey(2);
  // At scale 2 the body bone sits at (20, 40) and the head 100 along it, hence (20, 140).
  expectPoint(s->findBone("head")->toNode.apply({0, 0}), 20, 140);
  const auto quads = s->attachmentQuads();
  ASSERT_FALSE(quads.empty());
  // In the bone's space the scaled top right corner is (100, 30). Turned by 90 degrees it is (-30,
  // 100), and adding the bone's position (20, 40) gives (-10, 140).
  expectPoint(quads[0].corners[2], -10, 140);  // body quad top right, twice as far out
}

// The parameter is the skin section to splice into the skeleton JSON.
class SkinFormTest : public SkeletonTest, public ::testing::WithParamInterface<const char*> {};

// Builds its own skeleton because monkey() has the object form fixed. The skeleton is never added
// to a layer: quads are in its own space and need neither a parent nor a frame.
TEST_P(SkinFormTest, RegionAttachmentsOfTheDefaultSkinAreDrawnInSlotOrder) {
  addFile("m.json", skeletonJson(GetParam()));
  addFile("m.atlas", kAtlas);
  Director::instance().textureCache().registerImage("monkey.png", {64, 64});
  auto s = SkeletonAnimation::create("m.json", "m.atlas");
  const auto quads = s->attachmentQuads();
  ASSERT_EQ(quads.size(), 2u);  // the mesh is not drawn
  const auto& body = quads[0];
  EXPECT_EQ(body.slot, "body");
  EXPECT_EQ(body.region, "body");
  // 50 x 30 centred 25 along the upright body bone at (10, 20).
  expectPoint(body.corners[0], 25, 20);
  // Corners run bottom left, bottom right, top right, top left as seen in the bone's space. This
  // one is (50, -15) there, which turns into (15, 50) and lands on (25, 70) once (10, 20) is
  // added.
  expectPoint(body.corners[1], 25, 70);
  expectPoint(body.corners[2], -5, 70);
  expectPoint(body.corners[3], -5, 20);
  ASSERT_NE(body.texture, nullptr);
  EXPECT_EQ(body.texture->fileName(), "monkey.png");
  EXPECT_EQ(body.textureRect, (Rect{0, 0, 50, 30}));
  EXPECT_FALSE(body.rotated);
  EXPECT_EQ(quads[1].attachment, "eyes_open");
  EXPECT_TRUE(quads[1].rotated);
  EXPECT_EQ(quads[1].color, (Color4F{1, 0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Forms, SkinFormTest, ::testing::Values(kSkinsAsObject, kSkinsAsList),
                         [](const auto& info) {
                           // Comparing pointers is enough, since the parameter is the very
                           // constant passed to Values. The result becomes part of the test name,
                           // so it has to be unique and free of spaces.
                           return std::string(info.param == kSkinsAsObject ? "ObjectByName" : "ListOfNamedSkins");
                         });

TEST_F(SkeletonTest, StrippedRegionCoversOnlyItsPartOfTheAttachment) {
  addFile("m.json", skeletonJson());
  // 10 pixels of whitespace were cut from the 50 x 30 picture: 5 on each side.
  addFile("m.atlas", "m.png\nsize: 64,64\nbody\n  rotate: false\n  xy: 0, 0\n  size: 40, 20\n"
                     "  orig: 50, 30\n  offset: 5, 5\n  index: -1\n");
  Director::instance().textureCache().registerImage("m.png", {64, 64});
  auto s = SkeletonAnimation::create("m.json", "m.atlas");
  const auto quads = s->attachmentQuads();
  ASSERT_FALSE(quads.empty());
  // The full picture spans 0 to 50 and -15 to 15 in the bone's space, so the kept part spans 5 to
  // 45 and -10 to 10. Its bottom left (5, -10) turns into (10, 5) and lands on (20, 25); its top
  // right (45, 10) lands on (0, 65).
  expectPoint(quads[0].corners[0], 20, 25);
  expectPoint(quads[0].corners[2], 0, 65);
}

// Covers two ways of writing a region: separate xy, size, orig and offset lines, or bounds and
// offsets with four numbers each. A blank line ends a page. Regions of both pages share one list
// and point back to their page by index.
TEST(Atlas, ReadsPagesRegionsAndBothValueStyles) {
  const char* text =
      "\na.png\nsize: 128,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
      "one\n  rotate: true\n  xy: 2, 4\n  size: 10, 20\n  orig: 12, 22\n  offset: 1, 1\n  index: 3\n"
      "two\n  xy: 0, 0\n  size: 5, 5\n"
      "\nb.png\nsize: 32,32\npma: true\n"
      "three\n  bounds: 1, 2, 3, 4\n  offsets: 1, 1, 5, 6\n  rotate: 90\n";
  std::string problem;
  auto atlas = Atlas::parse(text, problem);
  ASSERT_TRUE(atlas) << problem;
  ASSERT_EQ(atlas->pages().size(), 2u);
  EXPECT_EQ(atlas->pages()[1].name, "b.png");
  EXPECT_EQ(atlas->pages()[0].size, (Size{128, 64}));
  ASSERT_EQ(atlas->regions().size(), 3u);
  const AtlasRegion* one = atlas->findRegion("one");
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->rotated);
  EXPECT_EQ(one->bounds, (Rect{2, 4, 10, 20}));
  EXPECT_EQ(one->original, (Size{12, 22}));
  EXPECT_EQ(one->index, 3);
  EXPECT_EQ(atlas->findRegion("two")->original, (Size{5, 5}));  // not stripped
  const AtlasRegion* three = atlas->findRegion("three");
  EXPECT_EQ(three->page, 1);
  // "rotate: 90" means the same as "rotate: true".
  EXPECT_TRUE(three->rotated);
  EXPECT_EQ(three->bounds, (Rect{1, 2, 3, 4}));
  // The last two of the four "offsets" numbers are the size before stripping, here 5 x 6.
  EXPECT_EQ(three->original, (Size{5, 6}));
  EXPECT_EQ(atlas->findRegion("four"), nullptr);
}

// The index was cast as it was: undefined behaviour beyond int's range.
TEST(Atlas, IndexBeyondIntsRangeSaturates) {
  std::string problem;
  // Neither the page size nor the region bounds are given; parsing succeeds without them.
  auto atlas = Atlas::parse("a.png\nhigh\n  index: 1e30\nlow\n  index: -1e30\n", problem);
  ASSERT_TRUE(atlas) << problem;
  EXPECT_EQ(atlas->findRegion("high")->index, std::numeric_limits<int>::max());
  EXPECT_EQ(atlas->findRegion("low")->index, std::numeric_limits<int>::min());
}

TEST(Atlas, MalformedTextSaysWhere) {
  // In order: no text, blank lines alone, a size that is not a number, a value line with no page
  // above it, and an xy with one number instead of two. Each must fail and also fill in the
  // problem text.
  for (const char* text : {"", "\n\n", "a.png\nsize: 64,x\n", "size: 1,1\n", "a.png\nr\n  xy: 1\n"}) {
    SCOPED_TRACE(text);
    std::string problem;
    EXPECT_FALSE(Atlas::parse(text, problem));
    EXPECT_FALSE(problem.empty());
  }
}

// Bad files -------------------------------------------------------------------------------

struct BadSkeletonCase {
  const char* name;
  const char* json;  // null: no file
};

// Each case is a skeleton text that must be refused as a whole, or a file that doesn't exist.
class BadSkeletonTest : public SkeletonTest, public ::testing::WithParamInterface<BadSkeletonCase> {};

TEST_P(BadSkeletonTest, GivesAnEmptySkeletonThatOnlyLogs) {
  // Capturing has to start before create, because the message about the file is logged while
  // loading.
  LogCapture log;
  if (GetParam().json) addFile("bad.json", GetParam().json);
  addFile("monkey.atlas", kAtlas);
  auto s = SkeletonAnimation::create("bad.json", "monkey.atlas");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->isLoaded());
  // Loading is all or nothing. Several cases contain a valid bone "a" and fail later, at a slot or
  // an animation, yet no bone may be left behind.
  EXPECT_TRUE(s->bones().empty());
  EXPECT_TRUE(s->animationNames().empty());
  EXPECT_EQ(log.count("bad.json"), 1);
  layer_->addChild(s);
  EXPECT_FALSE(s->setAnimation(0, "idle", true));
  EXPECT_FALSE(s->addAnimation(0, "idle", true, 0));
  // One message from setAnimation and one from addAnimation. The calls after this check that an
  // empty skeleton can still be reset, updated and asked for its quads.
  EXPECT_EQ(log.count("no animation \"idle\""), 2);
  s->setToSetupPose();
  Director::instance().runFrames(10);
  EXPECT_EQ(s->current(0), nullptr);
  EXPECT_TRUE(s->attachmentQuads().empty());
}

// An empty bone list counts as an error just like broken JSON, so a loaded skeleton has at least
// one bone. References to unknown parents, bones or slots' bones, and values of the wrong type,
// are refused instead of being replaced by defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSkeletonTest,
    ::testing::Values(
        BadSkeletonCase{"Missing", nullptr}, BadSkeletonCase{"NotJson", "{\"bones\": [ {\"name\": "},
        BadSkeletonCase{"TopLevelList", "[1, 2, 3]"}, BadSkeletonCase{"NoBones", "{\"bones\": []}"},
        BadSkeletonCase{"UnknownParent", R"({"bones": [{"name": "a", "parent": "ghost"}]})"},
        BadSkeletonCase{"BoneIsItsOwnParent", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "b"}]})"},
        BadSkeletonCase{"BoneListedTwice", R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})"},
        BadSkeletonCase{"SlotOnUnknownBone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})"},
        BadSkeletonCase{"NumberAsText", R"({"bones": [{"name": "a", "x": "ten"}]})"},
        BadSkeletonCase{"BadColour", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})"},
        BadSkeletonCase{"AnimationOnUnknownBone",
                        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {"rotate": []}}}}})"},
        BadSkeletonCase{"KeysNotAList",
                        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": 5}}}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AtlasTroubleCase {
  const char* name;
  const char* atlas;  // null: no atlas file
  // Whether the texture cache knows monkey.png before the skeleton is created.
  bool registerPicture;
  // Expected answer of hasAtlas. It tells whether the atlas text was read, not whether its
  // pictures are there: with the picture missing it is still true.
  bool hasAtlas;
  // Text that must turn up exactly once in the log after loading and one request for the quads.
  const char* logged;
};

class AtlasTroubleTest : public SkeletonTest, public ::testing::WithParamInterface<AtlasTroubleCase> {};

TEST_P(AtlasTroubleTest, SkeletonStillAnimatesAndDrawsPlaceholders) {
  LogCapture log;
  const auto& c = GetParam();
  addFile("monkey.json", skeletonJson());
  if (c.atlas) addFile("monkey.atlas", c.atlas);
  if (c.registerPicture) Director::instance().textureCache().registerImage("monkey.png", {64, 64});
  auto s = SkeletonAnimation::create("monkey.json", "monkey.atlas");
  EXPECT_TRUE(s->isLoaded());
  EXPECT_EQ(s->hasAtlas(), c.hasAtlas);
  const auto quads = s->attachmentQuads();
  EXPECT_EQ(log.count(c.logged), 1);
  ASSERT_EQ(quads.size(), 2u);
  // A null texture marks a placeholder. The quad is still listed, so the number and order of quads
  // don't depend on the atlas.
  for (const auto& q : quads) EXPECT_EQ(q.texture, nullptr) << q.attachment;
  // Placeholders take the attachment's own size.
  expectPoint(quads[0].corners[0], 25, 20);
  expectPoint(quads[0].corners[2], -5, 70);
  layer_->addChild(s);
  EXPECT_TRUE(s->setAnimation(0, "idle", true));
  Director::instance().runFrames(30);
  // 30 frames are 0.5 s, half of the 90 degree turn, added to the setup rotation of 90.
  EXPECT_NEAR(rotationOf(s.get(), "body"), 135, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasTroubleTest,
    ::testing::Values(AtlasTroubleCase{"MissingAtlas", nullptr, false, false, "atlas \"monkey.atlas\""},
                      AtlasTroubleCase{"MalformedAtlas", "monkey.png\nsize: big\n", false, false, "malformed"},
                      AtlasTroubleCase{"MissingPicture", kAtlas, false, true, "monkey.png"},
                      AtlasTroubleCase{"RegionNotInAtlas", "monkey.png\nsize: 64,64\nother\n  xy: 0, 0\n  size: 4, 4\n",
                                       true, true, "no region \"body\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Playing -----------------------------------------------------------------------------------

struct PoseCase {
  const char* name;
  const char* animation;
  bool loop;
  int frames;
  const char* bone;
  float expected;
  // Picks the one value of the pose to compare, so that rotation, position and scale cases can
  // share a test body.
  std::function<float(const SkeletonAnimation::BonePose&)> read;
};

class PoseTest : public SkeletonTest, public ::testing::WithParamInterface<PoseCase> {};

// Plays one animation on track 0 for a number of frames and reads one value of one bone. Rotation
// and translation keys are added to the setup pose, scale keys multiply it.
TEST_P(PoseTest, KeysAreInterpolatedOverSetupValues) {
  const auto& c = GetParam();
  SkeletonAnimation* s = monkey();
  ASSERT_TRUE(s->setAnimation(0, c.animation, c.loop));
  Director::instance().runFrames(c.frames);
  EXPECT_NEAR(c.read(*s->findBone(c.bone)), c.expected, 0.5);
}

float rotation(const SkeletonAnimation::BonePose& b) { return b.rotation; }

// "LoopWrapsTime" runs 90 frames, 1.5 s, which wraps to 0.5 s of the 1 s loop and gives 45
// degrees. "spin" goes from 0 to 350, taken as -10, so halfway is -5. "late" has its first key at
// 0.5 s: at 0.25 s the head keeps its setup value, and at 0.75 s it is halfway from 30 to 60.
// "grow" takes y from 1 to 3, so 2 at half time.
INSTANTIATE_TEST_SUITE_P(
    Cases, PoseTest,
    ::testing::Values(
        PoseCase{"RotateHalfway", "idle", false, 30, "body", 90 + 45, rotation},
        PoseCase{"LoopWrapsTime", "idle", true, 90, "body", 90 + 45, rotation},
        PoseCase{"NonLoopHoldsLastKey", "idle", false, 90, "body", 90 + 90, rotation},
        PoseCase{"RotationTakesTheShortWay", "spin", false, 30, "body", 90 - 5, rotation},
        PoseCase{"SteppedKeyHolds", "hold", false, 30, "body", 90, rotation},
        PoseCase{"BeforeFirstKeyLeavesThePose", "late", false, 15, "head", 0, rotation},
        PoseCase{"AfterFirstKeyTakesIt", "late", false, 45, "head", 30 + 15, rotation},
        PoseCase{"TranslateAddsToSetup", "jump", false, 60, "root", 50,
                 [](const SkeletonAnimation::BonePose& b) { return b.y; }},
        PoseCase{"ScaleMultipliesSetup", "grow", false, 30, "root", 2,
                 [](const SkeletonAnimation::BonePose& b) { return b.scaleY; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonTest, SetAnimationReportsNameLoopAndElapsedTime) {
  SkeletonAnimation* s = monkey();
  EXPECT_EQ(s->current(0), nullptr);
  ASSERT_TRUE(s->setAnimation(0, "idle", true));
  ASSERT_NE(s->current(0), nullptr);
  EXPECT_EQ(s->currentAnimationName(0), "idle");
  EXPECT_TRUE(s->current(0)->loop);
  Director::instance().runFrames(30);
  EXPECT_NEAR(s->current(0)->time, 0.5, 1e-4);
  EXPECT_FALSE(s->current(0)->complete);
}

TEST_F(SkeletonTest, TimeScaleSlowsTrackTime) {
  SkeletonAnimation* s = monkey();
  s->setTimeScale(0.5f);
  EXPECT_FLOAT_EQ(s->timeScale(), 0.5f);
  s->setAnimation(0, "idle", false);
  Director::instance().runFrames(30);
  // 30 frames at half speed move the track by 0.25 s, a quarter of the way to 90 degrees, hence
  // 22.5 below.
  EXPECT_NEAR(s->current(0)->time, 0.25, 1e-4);
  EXPECT_NEAR(rotationOf(s, "body"), 90 + 22.5, 0.5);
  // A time scale of zero is allowed and freezes the track where it is.
  s->setTimeScale(0);
  Director::instance().runFrames(30);
  EXPECT_NEAR(s->current(0)->time, 0.25, 1e-4);
}

TEST_F(SkeletonTest, NonLoopingEntryCompletesAndStaysCurrent) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "blink", false);  // 0.5 s
  // 29 frames are just short of 0.5 s and 31 just past it. Frame 30 itself is not checked, since
  // summed frame times may fall on either side of the end there. The queue cases check around a
  // switch for the same reason.
  Director::instance().runFrames(29);
  EXPECT_FALSE(s->current(0)->complete);
  Director::instance().runFrames(2);
  EXPECT_TRUE(s->current(0)->complete);
  EXPECT_EQ(s->currentAnimationName(0), "blink");
}

struct QueueCheck {
  int frames;            // frames to run before the check
  const char* current;   // expected current animation ("" for none)
};

struct QueueCase {
  const char* name;
  // Sets up the track before the first check. It may also let time pass itself, as the title
  // screen case does.
  std::function<void(SkeletonAnimation&)> play;
  std::vector<QueueCheck> checks;
};

class QueueTest : public SkeletonTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueTest, QueuedEntryStartsWhenItsDelayHasPassed) {
  SkeletonAnimation* s = monkey();
  GetParam().play(*s);
  int total = 0;
  // Frame counts add up from check to check: {59, ...}, {2, ...} looks after frames 59 and 61. A
  // count of 0 looks at the state without running a frame.
  for (const QueueCheck& check : GetParam().checks) {
    Director::instance().runFrames(check.frames);
    total += check.frames;
    EXPECT_EQ(s->currentAnimationName(0), check.current) << "after " << total << " frames";
  }
}

void runFor(float seconds) { Director::instance().advance(seconds); }

// A delay of zero means the previous entry's duration, a positive one counts from the previous
// entry's start, and a negative one counts back from its end. "jump" lasts 2.5 s, so -0.5 switches
// at 2 s, between frames 119 and 121. On an empty track a zero delay starts the entry within the
// call itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueTest,
    ::testing::Values(
        QueueCase{"ZeroDelayWaitsForThePreviousDuration",
                  [](SkeletonAnimation& s) { s.setAnimation(0, "idle", false); s.addAnimation(0, "blink", false, 0); },
                  {{59, "idle"}, {2, "blink"}}},
        QueueCase{"ZeroDelayCutsALoopAfterOnePass",
                  [](SkeletonAnimation& s) { s.setAnimation(0, "idle", true); s.addAnimation(0, "blink", false, 0); },
                  {{59, "idle"}, {2, "blink"}}},
        QueueCase{"PositiveDelayCountsFromThePreviousStart",
                  [](SkeletonAnimation& s) { s.setAnimation(0, "idle", true); s.addAnimation(0, "blink", false, 0.5f); },
                  {{29, "idle"}, {2, "blink"}}},
        QueueCase{"NegativeDelayStartsBeforeThePreviousEnds",
                  [](SkeletonAnimation& s) { s.setAnimation(0, "jump", false); s.addAnimation(0, "idle", false, -0.5f); },
                  {{119, "jump"}, {2, "idle"}}},
        QueueCase{"EmptyTrackStartsAtOnce", [](SkeletonAnimation& s) { s.addAnimation(0, "blink", false, 0); },
                  {{0, "blink"}}},
        QueueCase{"EmptyTrackWaitsForAPositiveDelay",
                  [](SkeletonAnimation& s) { s.addAnimation(0, "blink", false, 0.5f); },
                  {{0, ""}, {29, ""}, {2, "blink"}}},
        QueueCase{"ChainedEntriesCountFromTheirOwnStart",
                  [](SkeletonAnimation& s) {
                    s.setAnimation(0, "blink", false);         // 0.5 s
                    s.addAnimation(0, "idle", false, 0);       // at 0.5 s
                    s.addAnimation(0, "jump", false, 0.25f);   // 0.25 s into idle
                  },
                  {{29, "blink"}, {2, "idle"}, {13, "idle"}, {2, "jump"}}},
        QueueCase{"TimeScaleStretchesTheDelay",
                  [](SkeletonAnimation& s) {
                    // Delays are in track time. At half speed the 0.5 s of "blink" take 1 s, so
                    // the switch falls at frame 60.
                    s.setTimeScale(0.5f);
                    s.setAnimation(0, "blink", false);
                    s.addAnimation(0, "idle", true, 0);
                  },
                  {{59, "blink"}, {2, "idle"}}},
        // The title screen's pattern: a long loop, back to the setup pose, then an expression
        // queued with no delay plays at once, and an idle queued after it follows it.
        QueueCase{"ExpressionQueuedAfterALongLoopStartsNextFrame",
                  [](SkeletonAnimation& s) {
                    s.setAnimation(0, "idle", true);
                    runFor(7);
                    // This resets the pose but leaves "idle" running on its track. The entry
                    // queued next is due 1 s after "idle" began, which is long past after 7 s, so
                    // it starts with the next frame.
                    s.setToSetupPose();
                    s.addAnimation(0, "blink", false, 0);
                  },
                  {{1, "blink"}, {0, "blink"}}},
        QueueCase{"SetAnimationDropsTheQueue",
                  [](SkeletonAnimation& s) {
                    s.setAnimation(0, "idle", false);
                    s.addAnimation(0, "blink", false, 0);
                    // "blink" would have been due at 1 s. The check at 90 frames, 1.5 s, lies
                    // beyond that and still inside the 2.5 s of "jump", so a queue left in place
                    // would show.
                    s.setAnimation(0, "jump", false);
                  },
                  {{90, "jump"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkeletonTest, LongFrameCarriesTimeThroughSeveralQueuedEntries) {
  SkeletonAnimation* s = monkey();
  Director::instance().setAnimationInterval(0.4);
  s->setAnimation(0, "blink", false);      // 0.5 s
  s->addAnimation(0, "idle", false, 0);    // at 0.5 s
  s->addAnimation(0, "jump", false, 0.1f); // 0.1 s into idle
  Director::instance().runFrames(2);       // 0.8 s: passes both switches
  EXPECT_EQ(s->currentAnimationName(0), "jump");
  // "blink" ends at 0.5 s and "idle" gives way at 0.6 s, both within the second frame. The time
  // left over passes on to "jump": 0.8 - 0.6 = 0.2 s. Starting each entry at zero would lose it.
  EXPECT_NEAR(s->current(0)->time, 0.2, 1e-4);
  EXPECT_TRUE(s->queue(0).empty());
}

TEST_F(SkeletonTest, QueueListsWaitingEntriesWithTheirDelays) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "jump", false);
  s->addAnimation(0, "idle", true, 0);
  s->addAnimation(0, "blink", false, 0.3f);
  // The running entry is not part of the queue, so the two added ones are expected. A zero delay
  // is listed as what it was resolved to, the 2.5 s of "jump"; a positive delay is listed as
  // given.
  const auto q = s->queue(0);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].animation, "idle");
  EXPECT_TRUE(q[0].loop);
  EXPECT_FLOAT_EQ(q[0].delay, 2.5f);
  EXPECT_EQ(q[1].animation, "blink");
  EXPECT_FLOAT_EQ(q[1].delay, 0.3f);
}

TEST_F(SkeletonTest, ExpressionThenIdleOnTheTitleScreen) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "idle", true);
  runFor(7);
  s->setToSetupPose();
  s->addAnimation(0, "blink", false, 0);
  // "blink" is over after 0.5 s but stays current, so the entry added next still has a predecessor
  // to count its delay from.
  runFor(5);
  s->addAnimation(0, "idle", true, 0);  // queued after the finished expression: starts next frame
  Director::instance().runFrames(1);
  EXPECT_EQ(s->currentAnimationName(0), "idle");
  EXPECT_TRUE(s->current(0)->loop);
  EXPECT_TRUE(s->queue(0).empty());
}

TEST_F(SkeletonTest, HigherTrackWinsWhereBothKeyTheSameBone) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "idle", true);
  s->setAnimation(1, "hold", true);
  Director::instance().runFrames(30);
  // At 0.5 s track 0 alone would give 135 degrees. "hold" on track 1 keeps its stepped key of 0,
  // and as the higher track it replaces that value rather than adding to it.
  EXPECT_NEAR(rotationOf(s, "body"), 90, 0.5);
  EXPECT_EQ(s->currentAnimationName(1), "hold");
}

TEST_F(SkeletonTest, ClearingTracksKeepsThePose) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "idle", false);
  s->setAnimation(1, "blink", true);
  s->addAnimation(0, "jump", false, 0);
  Director::instance().runFrames(30);
  // Drops both the running entry and the waiting "jump" of track 0, and leaves track 1 alone.
  s->clearTrack(0);
  EXPECT_EQ(s->current(0), nullptr);
  EXPECT_TRUE(s->queue(0).empty());
  EXPECT_EQ(s->currentAnimationName(1), "blink");
  Director::instance().runFrames(30);
  // "blink" goes on playing but keys slots only, so nothing moves the body. The pose is therefore
  // not put back to setup from frame to frame.
  EXPECT_NEAR(rotationOf(s, "body"), 135, 0.5);  // left where the cleared track put it
  s->clearTracks();
  EXPECT_EQ(s->current(1), nullptr);
}

TEST_F(SkeletonTest, SetupPoseCallsResetOnlyWhatTheyName) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "idle", false);
  s->setAnimation(1, "blink", false);
  Director::instance().runFrames(15);
  // The tracks are cleared before the resets so that no running animation can write the pose
  // again.
  s->clearTracks();
  ASSERT_EQ(s->findSlot("eyes")->attachment, "eyes_closed");
  ASSERT_NEAR(rotationOf(s, "body"), 90 + 22.5, 0.5);

  s->setSlotsToSetupPose();
  EXPECT_EQ(s->findSlot("eyes")->attachment, "eyes_open");
  EXPECT_EQ(s->findSlot("eyes")->color, (Color4F{1, 0, 0, 1}));
  EXPECT_NEAR(rotationOf(s, "body"), 90 + 22.5, 0.5);

  // The slots were just reset, so "blink" has to be played again to close the eyes. The body still
  // holds its 22.5 extra degrees from the first run, which gives the bone reset something to undo.
  s->setAnimation(1, "blink", false);
  Director::instance().runFrames(15);
  s->clearTracks();
  s->setBonesToSetupPose();
  EXPECT_FLOAT_EQ(rotationOf(s, "body"), 90);
  EXPECT_EQ(s->findSlot("eyes")->attachment, "eyes_closed");
  // Resetting the bones also updates the transforms of their children at once, without a frame in
  // between.
  expectPoint(s->findBone("head")->toNode.apply({0, 0}), 10, 70);

  s->setToSetupPose();
  EXPECT_EQ(s->findSlot("eyes")->attachment, "eyes_open");
}

TEST_F(SkeletonTest, AttachmentTimelineSwitchesTheDrawnPicture) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "blink", false);
  Director::instance().runFrames(1);
  auto quads = s->attachmentQuads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].attachment, "eyes_closed");
  EXPECT_EQ(quads[1].texture, nullptr);  // not in the atlas: a placeholder
  // That makes 31 frames, past the 0.5 s keys. The quads are fetched afresh below because the
  // earlier list is a snapshot.
  Director::instance().runFrames(30);
  EXPECT_EQ(s->attachmentQuads()[1].attachment, "eyes_open");
  EXPECT_NEAR(s->findSlot("eyes")->color.r, 0, 1e-3);  // the colour reached its last key
}

TEST_F(SkeletonTest, UnknownAnimationOrTrackIsLoggedAndChangesNothing) {
  SkeletonAnimation* s = monkey();
  s->setAnimation(0, "idle", true);
  s->addAnimation(0, "blink", false, 0);
  // Capturing starts after the two valid calls, so the counts below belong to the refused ones.
  LogCapture log;
  EXPECT_FALSE(s->setAnimation(0, "dance", false));
  EXPECT_FALSE(s->addAnimation(0, "dance", false, 0));
  EXPECT_FALSE(s->setAnimation(-1, "idle", false));
  // Tracks run from 0 to kMaxTracks - 1. Both neighbours of that range are tried with a valid
  // animation name, so the track number is what gets refused.
  EXPECT_FALSE(s->setAnimation(SkeletonAnimation::kMaxTracks, "idle", false));
  EXPECT_EQ(log.count("\"dance\""), 2);
  EXPECT_EQ(log.count("track"), 2);
  EXPECT_EQ(s->currentAnimationName(0), "idle");
  EXPECT_TRUE(s->current(0)->loop);
  ASSERT_EQ(s->queue(0).size(), 1u);
  EXPECT_EQ(s->queue(0)[0].animation, "blink");
}

TEST_F(SkeletonTest, DrawHandsTheSkeletonToTheRenderer) {
  RecordingRenderer renderer;
  // The Director gets the address of a local object, which is why TearDown takes the renderer away
  // again.
  Director::instance().setRenderer(&renderer);
  SkeletonAnimation* s = monkey();
  Director::instance().runFrames(2);
  // One skeleton in the scene is drawn once per frame, so two frames give two entries.
  ASSERT_EQ(renderer.drawn.size(), 2u);
  EXPECT_EQ(renderer.drawn[0], s);
}

TEST_F(SkeletonTest, RemovedAndReAddedSkeletonKeepsPlaying) {
  SkeletonAnimation* s = monkey();
  // Keeps the skeleton alive between removal and re-adding, when the layer's reference is gone.
  RefPtr<SkeletonAnimation> keep(s);
  s->setAnimation(0, "idle", true);
  s->removeFromParent();  // with cleanup: its update hook ends
  layer_->addChild(keep);
  Director::instance().runFrames(30);
  // The time can reach 0.5 s only if adding the node again also restarts its updates; without that
  // it would stay at 0.
  EXPECT_NEAR(s->current(0)->time, 0.5, 1e-4);
}

}  // namespace
}  // namespace engine
