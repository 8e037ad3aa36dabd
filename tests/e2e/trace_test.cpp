// The trace writer in-process: HTTP traffic through the runner's guarded transport, the
// settings store, log lines from any thread, and particle systems and skeleton animations
// that start again.

#include "trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/curl/curl_transport.h"
#include "engine/base/log.h"
#include "engine/node/layer.h"
#include "engine/node/particle_system.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/services/file_system.h"
#include "engine/services/http_client.h"
#include "engine/services/settings.h"
#include "engine/time/director.h"
#include "http_guard.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Gives each test a trace file in a temporary folder and a running scene with one layer. The
// director is a shared singleton, so it is reset on both sides of a test.
class TraceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    director().reset();
    ASSERT_TRUE(dir_.ok());
    std::string error;
    trace_ = TraceWriter::open(dir_.path() + "/trace.jsonl", error);
    ASSERT_TRUE(trace_) << error;
    scene_ = engine::Scene::create();
    layer_ = engine::Layer::create();
    scene_->addChild(layer_);
    director().runWithScene(scene_);
    trace_->attach();
  }

  // Also runs when an assertion in SetUp failed, hence the check for a null trace_. The writer is
  // detached before it is freed, so nothing attached can outlive it.
  void TearDown() override {
    if (trace_) trace_->detach();
    trace_.reset();
    layer_ = nullptr;
    scene_ = nullptr;
    director().reset();
  }

  static engine::Director& director() { return engine::Director::instance(); }

  // The writer looks at the scene after the director has moved it on, so what starts in a frame is
  // traced with that frame's time.
  void frame() {
    director().mainLoop();
    trace_->afterFrame();
  }

  // The events written so far whose "event" is kind.
  std::vector<json> events(const std::string& kind) {
    // Each call reads the whole file again from its start, so events returned by an earlier call
    // come back too.
    trace_->afterFrame();  // flushes
    std::vector<json> out;
    std::ifstream in(dir_.path() + "/trace.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      // A line that is not complete JSON throws here and fails the test.
      json e = json::parse(line);
      if (e["event"] == kind) out.push_back(e);
    }
    return out;
  }

  engine::test::TempDir dir_;
  std::unique_ptr<TraceWriter> trace_;
  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<engine::Layer> layer_;
};

TEST_F(TraceWriterTest, HttpIsTracedAndOnlyTheAnalyticsHostIsReached) {
  engine::test::HttpTestServer server;
  ASSERT_TRUE(server.ok());
  // The guard lets through one host and port, those of the local test server.
  director().http().setTransport(makeGuardedTransport(
      engine::makeCurlTransport(), AnalyticsHost{"127.0.0.1", server.port()}));
  const std::string allowed = server.url("/collect?v=1");
  // The same host and path on a port where nobody listens, so the port alone decides that this
  // request is refused.
  const std::string other =
      "http://127.0.0.1:" + std::to_string(engine::test::HttpTestServer::closedPort()) + "/collect";
  for (const std::string& url : {allowed, other}) {
    engine::HttpRequest request;
    request.url = url;
    director().http().send(std::move(request));
  }
  // Both requests must be finished before the frame, so that their answers are in the trace when
  // it is read.
  ASSERT_TRUE(director().http().waitUntilFinished(10));
  frame();

  EXPECT_EQ(server.requests().size(), 1u);
  // The refused request is traced as sent too; the difference shows in its answer.
  const auto sent = events("http_request");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["url"], allowed);
  EXPECT_EQ(sent[1]["url"], other);
  const auto answers = events("http_response");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["url"], allowed);
  EXPECT_EQ(answers[0]["status"], 200);
  EXPECT_FALSE(answers[0].contains("error"));
  EXPECT_EQ(answers[1]["status"], 0);
  // A failed connection would also give status 0. The option's name in the error tells a refusal
  // by the guard from an attempt that failed.
  EXPECT_NE(answers[1].value("error", "").find("--analytics-host"), std::string::npos);
}

TEST_F(TraceWriterTest, SettingsAndLogLinesCarryTheirTime) {
  // Two frames of 1/60 s put the clock at 2/60 s, the time expected of the setting below.
  frame();
  frame();
  // Points the store at the temporary folder before the flush writes it.
  director().settings().setFolder(dir_.path());
  director().settings().setInt("LevelNo", 3);
  ASSERT_TRUE(director().settings().flush());
  engine::log("on the main thread");
  // Off the main thread the time is the last frame's (never a racing read of the clock).
  std::thread([] { engine::log("from another thread"); }).join();

  const auto set = events("setting");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0]["key"], "LevelNo");
  // The trace holds the value as text, though it was set as an integer.
  EXPECT_EQ(set[0]["value"], "3");
  EXPECT_NEAR(set[0]["t"].get<double>(), 2.0 / 60, 1e-6);
  EXPECT_EQ(events("flush").size(), 1u);
  const auto lines = events("log");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["line"], "on the main thread");
  EXPECT_EQ(lines[1]["line"], "from another thread");
  // No frame ran between the two lines, so the other thread's line must carry the very same time.
  EXPECT_EQ(lines[1]["t"], lines[0]["t"]);
}

TEST_F(TraceWriterTest, ParticleSystemIsTracedWhenItStartsAndAgainWhenRestarted) {
  director().fileSystem().addMemoryFile("fx.plist", R"(<plist version="1.0"><dict>
    <key>maxParticles</key><real>10</real><key>duration</key><real>0.1</real>
    <key>particleLifespan</key><real>0.1</real></dict></plist>)");
  engine::RefPtr<engine::ParticleSystem> system = engine::ParticleSystem::create("fx.plist");
  system->setPosition(100, 50);
  layer_->addChild(system);
  frame();
  // The duration of 0.1 s is 6 frames, so 30 more leave ample time for it to stop.
  for (int i = 0; i < 30; ++i) frame();  // runs out its 0.1 s, stays in the tree stopped
  ASSERT_FALSE(system->isActive());
  // The same node restarts without leaving the tree, so the writer has to notice the new start
  // itself, not a new node.
  system->resetSystem();
  frame();

  const auto started = events("particles");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0]["position"], json::array({100.0, 50.0}));
  EXPECT_EQ(started[0]["parent"], "Layer");
  EXPECT_GT(started[1]["t"].get<double>(), started[0]["t"].get<double>());
}

TEST_F(TraceWriterTest, SkeletonAnimationIsTracedOnEveryStartButNotWhileItLoops) {
  director().fileSystem().addMemoryFile("pet.json", R"({"bones": [{"name": "root"}],
    "animations": {"wave": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 20}]}}},
                   "sit": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 5}]}}}}})");
  engine::RefPtr<engine::SkeletonAnimation> pet = engine::SkeletonAnimation::create("pet.json", "pet.atlas");
  // Set before the node joins the scene; this start must still be traced in the first frame.
  pet->setAnimation(0, "wave", true);
  layer_->addChild(pet);
  for (int i = 0; i < 90; ++i) frame();  // three loops of wave: one start
  pet->setAnimation(0, "wave", true);   // the same name again: a restart
  frame();
  // Another track, so wave goes on looping on track 0 and must not be reported a fourth time.
  pet->setAnimation(2, "sit", false);
  frame();

  const auto started = events("animation");
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0]["animation"], "wave");
  EXPECT_EQ(started[0]["loop"], true);
  EXPECT_EQ(started[1]["animation"], "wave");
  // The restart is seen in the frame after the 90 loop frames, the 91st, at 91/60 s.
  EXPECT_NEAR(started[1]["t"].get<double>(), 91.0 / 60, 1e-6);
  EXPECT_EQ(started[2]["animation"], "sit");
  EXPECT_EQ(started[2]["track"], 2);
  EXPECT_EQ(started[2]["loop"], false);
}

}  // namespace
