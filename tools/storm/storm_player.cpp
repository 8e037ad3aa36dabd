/*
 * Feeds events into the game and judges each frame that follows. play() counts the line and sends
 * it on: a wait runs frames, an enter line goes to LevelNavigator, which works through this same
 * player, and other input goes to send(). runFrames() hands each frame's cost to afterFrame(),
 * which updates the statistics and may call fail(). Fingers, the background flag and the back key
 * countdown carry over from one event to the next.
 */
#include "storm_player.h"

#include <cstdio>

#include "engine/services/audio.h"
#include "engine/time/director.h"
#include "level_navigator.h"
#include "storm_game.h"

namespace storm {
namespace {

std::string milliseconds(double ms) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f ms", ms);
  return buffer;
}

}  // namespace

StormPlayer::StormPlayer(StormGame& game, PlayerOptions options) : game_(game), options_(options) {
  // The recorder belongs to the engine and the callback holds this player, so the destructor must
  // take the observer out again.
  engine::Director::instance().audio().recorder().setObserver([this](const engine::AudioCall& call) {
    if (call.what == engine::AudioOp::PlayEffect) stats_[currentScreen().name()].effects.insert(call.file);
  });
}

StormPlayer::~StormPlayer() { engine::Director::instance().audio().recorder().setObserver({}); }

bool StormPlayer::play(const Event& event) {
  if (failed()) return false;
  // Counted before the line is played, so a failure during it carries its own 1-based number.
  ++lines_;
  switch (event.kind) {
    case EventKind::Seed:
      break;
    case EventKind::Wait:
      runFrames(event.number);
      break;
    case EventKind::Enter:
      LevelNavigator(*this).enter(static_cast<int>(event.number));
      break;
    default:
      send(event);
      break;
  }
  return !failed();
}

void StormPlayer::send(const Event& input) {
  if (failed() || !input.isInput()) return;
  ++inputs_;
  std::vector<int> ids;
  std::vector<engine::Point> points;
  for (const FingerAt& f : input.fingers) {
    ids.push_back(f.finger);
    points.push_back(f.at);
  }
  switch (input.kind) {
    case EventKind::Down:
      // Remembered because a later cancel needs the last point of each finger.
      for (const FingerAt& f : input.fingers) fingers_[f.finger] = f.at;
      game_.touchesBegin(ids, points);
      break;
    case EventKind::Move:
      for (const FingerAt& f : input.fingers) fingers_[f.finger] = f.at;
      game_.touchesMove(ids, points);
      break;
    case EventKind::Up:
      for (const FingerAt& f : input.fingers) fingers_.erase(f.finger);
      game_.touchesEnd(ids, points);
      break;
    case EventKind::Cancel:
      // Takes in every finger still down, at its last known point. With no ids at all, the game
      // gets no call.
      for (const auto& [id, at] : fingers_) {
        ids.push_back(id);
        points.push_back(at);
      }
      fingers_.clear();
      if (!ids.empty()) game_.touchesCancel(ids, points);
      break;
    case EventKind::Back: {
      const Screen screen = currentScreen();
      // The countdown starts only in a level, in the foreground and when none is running, so
      // pressing back again does not extend the deadline.
      if (screen.kind == ScreenKind::Level && !background_ && backFramesLeft_ == 0) {
        backFramesLeft_ = options_.backKeyFrames;
        backLevel_ = screen.level;
      }
      game_.backKey();
      break;
    }
    case EventKind::Background:
      background_ = true;
      game_.enterBackground();
      break;
    case EventKind::Foreground:
      background_ = false;
      game_.enterForeground();
      break;
    case EventKind::ScaleMyView:
      game_.scaleMyView(input.text);
      break;
    case EventKind::AdAvailable:
      game_.adColonyAdAvailable();
      break;
    case EventKind::VideoShown:
      game_.adColonyVideoShown();
      break;
    default:
      break;
  }
}

void StormPlayer::runFrames(long long n) {
  // Checks for failure before each frame, so the run stops right after the frame that failed; n of
  // zero or less runs nothing.
  for (long long i = 0; i < n && !failed(); ++i) {
    const FrameCost cost = game_.frame();
    if (frameObserver_) frameObserver_(cost);
    afterFrame(cost.cpuMs, cost.wallMs);
  }
}

void StormPlayer::afterFrame(double cpuMs, double wallMs) {
  const Screen screen = currentScreen();
  const std::string name = screen.name();
  ScreenStats& stats = stats_[name];
  ++stats.frames;
  stats.maxCpuMs = std::max(stats.maxCpuMs, cpuMs);
  stats.maxWallMs = std::max(stats.maxWallMs, wallMs);
  if (cpuMs > slowestMs_) {
    slowestMs_ = cpuMs;
    slowestScreen_ = name;
  }

  // Only processor time is judged, so a frame delayed by other load on the machine passes. With a
  // budget of 50, exactly 50 ms is still allowed.
  if (cpuMs > options_.frameBudgetMs) {
    fail("frame over budget", "a frame took " + milliseconds(cpuMs) + " of processor time (" + milliseconds(wallMs) +
                                  " on the clock)");
    return;
  }
  // Having no running scene at all is not a fault; only a scene without a recognised screen is.
  if (engine::Director::instance().runningScene() && screen.kind == ScreenKind::None) {
    fail("empty scene", "the running scene holds no layer: its build failed");
    return;
  }
  // Frames in the background do not switch scenes; they do not count.
  if (backFramesLeft_ > 0 && engine::Director::instance().isAnimating()) {
    // Reaching the chooser ends the countdown. With backKeyFrames at 2, a first frame still in the
    // level leaves 1, and a second one reaches 0 and fails.
    if (screen.kind == ScreenKind::Chooser) {
      backFramesLeft_ = 0;
    } else if (--backFramesLeft_ == 0) {
      fail("back key does not leave",
           "level " + std::to_string(backLevel_) + " still runs " + std::to_string(options_.backKeyFrames) +
               " frames after the back key");
    }
  }
}

void StormPlayer::fail(std::string kind, std::string detail) {
  if (failure_) return;
  failure_ = Failure{std::move(kind), std::move(detail), currentScreen().name(), lines_};
}

}  // namespace storm

