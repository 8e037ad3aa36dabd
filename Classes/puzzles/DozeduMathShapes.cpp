/*
 * Builds one set of shape sprites at the start and reuses it in every round, moving shapes between
 * a parking point and the places the round tables give. Level_Complete lays out the round in
 * round_. touchesBegan picks a piece, touchesMoved drags it and calls snap on contact, and snap
 * ends in Level_Change, which advances round_ and schedules the loader again once all pieces are
 * placed. drag_ and selected_ carry a drag from one touch event to the next, while the file-scope
 * Zorder and pos hold what a released piece returns to.
 */
#include "DozeduMathShapes.h"

#include <cstdio>
#include <string>

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

// A writable copy of the constant table. roundShape reads from this copy, so changing it changes
// the rounds in play.
SandRoundRows arr = kSandRoundShapes;
std::array<std::array<int, 2>, kSandShapes + 1> Zorder{};
// Homes stay in design points and go through designPoint only when used. At file scope they
// outlive the layer, until a round using the shape overwrites its pair.
std::array<std::array<int, 2>, kSandShapes + 1> pos{};

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// The format must take exactly one int. A result longer than 63 characters is cut by snprintf.
std::string formatted(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// Both steps go through the plain elastic ease, which passes time through unchanged.
engine::RefPtr<engine::Action> pulse(float seconds, float scale) {
  using engine::EaseElastic;
  using engine::ScaleTo;
  const float period = DozeduMathShapes::kPulsePeriod;
  const float stretch = DozeduMathShapes::kPulseStretch;
  // With seconds 1 and scale 1, the node takes 1 s to reach scale 1, then 1.1 s to reach 1.1, so a
  // cycle lasts 2.1 s.
  return engine::RepeatForever::create(engine::Sequence::create(
      {EaseElastic::create(ScaleTo::create(seconds, scale), period),
       EaseElastic::create(ScaleTo::create(stretch * seconds, stretch * scale), period)}));
}

}  // namespace

engine::RefPtr<DozeduMathShapes> DozeduMathShapes::create() { return engine::createNode<DozeduMathShapes>(); }

engine::RefPtr<engine::Scene> DozeduMathShapes::scene() { return makeLevelScene<DozeduMathShapes>(); }

DozeduMathShapes::DozeduMathShapes() : LevelLayer(11) {}

bool DozeduMathShapes::init() {
  round_ = 1;
  drag_ = DragState::Idle;
  if (!LevelLayer::init()) return false;
  scheduleOnce(&DozeduMathShapes::ViewEnabled, kTouchOnDelay);
  scheduleOnce(&DozeduMathShapes::StartingVocal, kInstructionDelay);

  const float mean = screenFactorMean();
  engine::RefPtr<engine::Sprite> background = engine::Sprite::create(kBackgroundPicture);
  background->setPosition(My_ScreenSize.width / 2, My_ScreenSize.height / 2);
  background->setScale(mean);
  addChild(background, kBackdropZ);
  engine::RefPtr<engine::Sprite> sandShadow = engine::Sprite::create(kSandShadowPicture);
  sandShadow->setPosition(designPoint(kSandShadowAt.x, kSandShadowAt.y));
  sandShadow->setScale(mean);
  addChild(sandShadow, kBackdropZ);

  addShells();
  addShapes();
  // Must follow addShapes, because the loader uses the shape sprites without null checks, and
  // needs round_ already set to 1.
  Level_Complete();

  engine::RefPtr<engine::Sprite> hint = engine::Sprite::create(kHintPicture);
  hint->setPosition(designPoint(kHintAt.x, kHintAt.y));
  hint->setScale(screenFactorX(), screenFactorY());
  addChild(hint, kHintZ, kHintTag);

  finishBuild();
  return true;
}

void DozeduMathShapes::addShells() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (int j = 1; j <= kShellCount; ++j) {
    engine::RefPtr<engine::Sprite> shell = engine::Sprite::create(kShellPicture);
    shell->setScale(sx, sy);
    const float x = j <= 6 ? kShellLeftX : kShellRightX;
    // Both columns share the six heights: shell 8 gives (8 - 1) % 6 = 1, so 545 at the right x.
    shell->setPosition(designPoint(x, kShellHeights[(j - 1) % 6]));
    shell->runAction(pulse(sx, sy));
    addChild(shell, kShellZ);
    shells_[j] = shell.get();

    const engine::Point centre{shell->contentSize().width / 2, shell->contentSize().height / 2};
    engine::RefPtr<engine::Sprite> badge = engine::Sprite::create(kBadgePicture);
    badge->setPosition(centre);
    // Stays hidden until Level_Change finishes round j. The visibility of the last badge is also
    // the end-of-level test there.
    badge->setVisible(false);
    badge->runAction(pulse(1.0f, 1.0f));
    shell->addChild(badge, kBadgeZ);
    badges_[j] = badge.get();

    engine::RefPtr<engine::Label> number = engine::Label::create(formatted("%d", j), kShellFont, kShellFontSize);
    number->setColor(engine::Color3B::black());
    number->setPosition(centre);
    shell->addChild(number, kLabelZ);
  }
}

void DozeduMathShapes::addShapes() {
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  for (int s = 1; s <= kSandShapes; ++s) {
    engine::RefPtr<engine::Sprite> shadow = engine::Sprite::create(formatted(kSandShadowFormat, s));
    shadow->setPosition(kParkingPoint);
    shadow->setScale(sx, sy);
    addChild(shadow, kPieceZ);
    shadows_[s] = shadow.get();
  }
  for (int s = 1; s <= kSandShapes; ++s) {
    engine::RefPtr<engine::Sprite> piece = engine::Sprite::create(formatted(kSandPieceFormat, s));
    piece->setPosition(kParkingPoint);
    piece->setScale(sx, sy);
    // The tag is the shape number, which touchesEnded reads back to index Zorder and pos.
    addChild(piece, kPieceZ, s);
    pieces_[s] = piece.get();
  }
  for (const SandDecoration& d : kSandDecorations) {
    engine::RefPtr<engine::Sprite> decoration = engine::Sprite::create(d.picture);
    decoration->setPosition(static_cast<float>(d.at.x), static_cast<float>(d.at.y));
    // The pieces must already exist here. As a child, the decoration is placed in the piece's own
    // space and follows its moves and scale.
    pieces_[d.piece]->addChild(decoration, kPieceZ);
  }
  for (int s = 1; s <= kSandShapes; ++s) {
    engine::RefPtr<engine::Sprite> marker = engine::Sprite::create(kMarkerPicture);
    marker->setPosition(kParkingPoint);
    marker->setScale(sx, sy);
    // Markers are hit boxes for touchesMoved, so they need a position and size but no visibility.
    marker->setVisible(false);
    addChild(marker, kPieceZ);
    markers_[s] = marker.get();
  }
}

// Rounds ---------------------------------------------------------------------------------------

int DozeduMathShapes::roundShape(int i) const {
  // Returns 0 for a bad index or for round 13 after the end; validShape rejects 0, so callers skip
  // it.
  if (round_ < 1 || round_ > kSandRounds || i < 0 || i >= kRoundWidth) return 0;
  return arr[round_][i];
}

void DozeduMathShapes::Level_Complete(float) {
  // Clears the last round's leftovers: shadows hidden by snap show again, and the probe marker
  // leaves the last touch point.
  for (int s = 1; s <= kSandShapes; ++s) {
    shadows_[s]->setVisible(true);
    shadows_[s]->setPosition(kParkingPoint);
    pieces_[s]->setPosition(kParkingPoint);
    markers_[s]->setPosition(kParkingPoint);
  }
  // After the twelfth round round_ is 13, so the shapes are parked and touches stay off until the
  // chooser opens.
  if (round_ < 1 || round_ > kSandRounds) return;

  setTouchEnabled(true);
  const float homeScale = static_cast<float>(static_cast<double>(screenFactorMean()) / kHomeScaleDivisor);
  int shapes = 0;
  for (int i = 0; i < kRoundWidth; ++i) {
    const int s = roundShape(i);
    const SandPlacement* p = validShape(s) ? findSandPlacement(round_, s) : nullptr;
    if (!p) continue;
    ++shapes;
    const engine::Point target = designPoint(p->target.x, p->target.y);
    shadows_[s]->setPosition(target);
    markers_[s]->setPosition(target);
    pieces_[s]->setPosition(designPoint(p->home.x, p->home.y));
    pieces_[s]->setScale(homeScale);
    Zorder[s][0] = p->restingZ;
    pos[s] = {p->home.x, p->home.y};
  }
  // Three shapes give 2. touchesBegan scans entries 0 to lastIndex_, so a row's shapes must
  // precede its zeros and each needs a placement.
  lastIndex_ = shapes - 1;
}

void DozeduMathShapes::Level_Change() {
  if (placedCount_ == lastIndex_ + 1) {
    // Cleared before the next layout loads; switching touches off below keeps the finished pieces
    // from being picked during that wait.
    placed_.fill(0);
    audio().stopAllEffects();
    Appriciation();
    setTouchEnabled(false);
    // Must run before round_ is advanced, since the badge belongs to the round just finished.
    if (engine::Sprite* done = badge(round_)) done->setVisible(true);
    ++round_;
    // Comes after Appriciation, which stops all effects and would cut off the done sound.
    Screen_Particle();
    scheduleOnce(&DozeduMathShapes::Level_Complete, kNextRoundDelay);
    placedCount_ = 0;
    if (badges_[kShellCount]->isVisible()) {
      setTouchEnabled(false);
      runUnlockStep();
      scheduleOnce(&DozeduMathShapes::LevelCall, kEndDelay);
    }
  }
  drag_ = DragState::Idle;
}

void DozeduMathShapes::Appriciation() {
  audio().stopAllEffects();
  audio().playEffect(pickVoice(kRoundVoices), false);
}

void DozeduMathShapes::Screen_Particle() {
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, kRoundParticlesDelay);
  audio().playEffect(kRoundDoneSound, false);
}

void DozeduMathShapes::StartingVocal(float) {
  audio().stopAllEffects();
  audio().playEffect(frameRow().hintVoice, false);
}

void DozeduMathShapes::ViewEnabled(float) { setTouchEnabled(true); }

void DozeduMathShapes::LevelCall(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

void DozeduMathShapes::Vocal() { playSnapPraise(); }

void DozeduMathShapes::playSnapPraise() {
  const char* voice = pickVoice(kSnapVoices);
  audio().stopAllEffects();
  audio().playEffect(voice, false);
}

// Touches --------------------------------------------------------------------------------------

void DozeduMathShapes::takeTouch(const std::vector<engine::Touch*>& touches) {
  touchPoint_ = convertToNodeSpace(touches.front()->location());
}

void DozeduMathShapes::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);
  tryHintPress(touches.front()->location());

  for (int i = 0; i <= lastIndex_; ++i) {
    const int s = roundShape(i);
    if (!validShape(s)) continue;
    // The first match in row order wins when boxes overlap, and the Idle test keeps a second touch
    // from taking another piece.
    if (!pieces_[s]->boundingBox().containsPoint(touchPoint_) || drag_ != DragState::Idle || placed_[s]) continue;
    audio().playEffect(kPickSound, false);
    drag_ = DragState::Dragging;
    selected_ = s;
    pieces_[s]->setPosition(touchPoint_);
    break;
  }
}

void DozeduMathShapes::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);
  if (drag_ != DragState::Dragging || !validShape(selected_)) return;

  const int s = selected_;
  pieces_[s]->setPosition(touchPoint_);
  reorderChild(pieces_[s], kDraggedPieceZ);
  reorderChild(shadows_[s], kDraggedShadowZ);
  // The marker of kProbeShape becomes a box centred on the finger, so a snap needs two marker
  // boxes to overlap, whatever the piece's own size.
  engine::Sprite* probe = markers_[kProbeShape];
  probe->setPosition(touchPoint_);
  if (probe->boundingBox().intersectsRect(markers_[s]->boundingBox()) && !placed_[s]) snap(s);
}

void DozeduMathShapes::snap(int s) {
  placed_[s] = 1;
  // Leaving Dragging makes later moves of this touch do nothing and stops touchesEnded from
  // sending the piece home.
  drag_ = DragState::Snapped;
  ++placedCount_;
  shadows_[s]->setVisible(false);
  engine::Sprite* piece = pieces_[s];
  // Three turns of 0.05 s out and 0.05 s back take 0.3 s and end at 0 degrees.
  piece->runAction(engine::Repeat::create(
      engine::Sequence::create({engine::RotateTo::create(kWiggleStepSeconds, kWiggleDegrees),
                                engine::RotateTo::create(kWiggleStepSeconds, 0)}),
      kWiggleTimes));
  // Replaces the smaller home scale; Level_Complete sets that again when a round reuses the shape.
  piece->setScale(screenFactorX(), screenFactorY());
  reorderChild(piece, kDraggedPieceZ);
  audio().playEffect(kSnapSound, false);
  piece->setPosition(markers_[s]->position());
  playSnapPraise();
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(false, shadows_[s]->position(), kSnapBurstDelay);
  // Runs last because it may clear placed_ and advance round_, and it sets drag_ back to Idle.
  Level_Change();
}

void DozeduMathShapes::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return;
  takeTouch(touches);
  // selected_ is kept after a drop, so a touch that picks nothing just gives the last piece its
  // resting z again.
  if (!validShape(selected_)) return;

  engine::Sprite* piece = pieces_[selected_];
  const int s = piece->tag();
  if (!validShape(s)) return;
  reorderChild(piece, Zorder[s][0]);
  reorderChild(shadows_[s], kPieceZ);
  if (drag_ == DragState::Dragging) {
    drag_ = DragState::Idle;
    audio().playEffect(kFallSound, false);
    piece->setPosition(designPoint(static_cast<float>(pos[s][0]), static_cast<float>(pos[s][1])));
  }
}
