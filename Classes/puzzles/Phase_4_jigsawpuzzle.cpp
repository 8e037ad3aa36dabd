/*
 * Runs the level as a chain of rebuilds: view_change clears the layer, buildPuzzle fills it from
 * the record that puzzle_ selects, and completePuzzle advances puzzle_ and schedules the next
 * view_change. Between rebuilds, a press selects a loose piece, moves drag it, and a release
 * either swaps it for its fitted twin or sends it back to its start point. The sprite arrays use
 * index piece - 1, while selected_ and the loose sprites' tags use the piece number itself.
 * Touches are switched off while pieces fly out, while a hint is shown and after completion, so
 * handlers and timers do not overlap.
 */
#include "Phase_4_jigsawpuzzle.h"

#include <cstdio>
#include <string>

#include "LevelScreen.h"
#include "ParticleSetup.h"
#include "ScreenFactors.h"
#include "engine/actions/actions.h"
#include "engine/services/audio.h"
#include "engine/time/director.h"

namespace {

engine::AudioEngine& audio() { return engine::Director::instance().audio(); }

// plusX is added after scaling, so it stays the same size on every screen: {389, 514, 4} at
// factors 2 and 1.5 gives x = 389 * 2 + 4 = 782 and y = 514 * 1.5 = 771.
engine::Point pointOf(phase4::PiecePoint p) {
  return {p.x * screenFactorX() + static_cast<float>(p.plusX), p.y * screenFactorY()};
}

engine::Point pointOf(phase4::DesignPoint p) { return designPoint(p.x, p.y); }

// Piece numbers in file names start at 1, so callers pass i + 1. The buffer holds 63 characters
// and the terminator; snprintf cuts a longer name instead of overrunning.
std::string pieceFile(const char* format, int piece) {
  char name[64];
  std::snprintf(name, sizeof name, format, piece);
  return name;
}

void applyScale(engine::Node& node, phase4::ScaleKind kind, float factor = 1) {
  if (kind == phase4::ScaleKind::Mean) {
    node.setScale(factor * screenFactorMean());
  } else {
    node.setScale(factor * screenFactorX(), factor * screenFactorY());
  }
}

}  // namespace

engine::RefPtr<Phase_4_jigsawpuzzle> Phase_4_jigsawpuzzle::create() {
  return engine::createNode<Phase_4_jigsawpuzzle>();
}

engine::RefPtr<engine::Scene> Phase_4_jigsawpuzzle::scene() { return makeLevelScene<Phase_4_jigsawpuzzle>(); }

Phase_4_jigsawpuzzle::Phase_4_jigsawpuzzle() : LevelLayer(4) {}

bool Phase_4_jigsawpuzzle::init() {
  // kNoPiece matches no piece number, so a release before the first pick finds nothing to drop.
  selected_ = kNoPiece;
  if (!LevelLayer::init()) return false;
  finishBuild();
  return true;
}

void Phase_4_jigsawpuzzle::ownBuildStep(int) {
  audio().playEffect(kStartVoice, false);
  puzzle_ = 0;
  view_change();
}

// Building a puzzle --------------------------------------------------------------------------

void Phase_4_jigsawpuzzle::view_change(float) {
  removeAllChildren();
  // The layer's child list owned these sprites, so the raw pointers must not outlive
  // removeAllChildren. Clearing all slots also keeps those past the new puzzle's count null:
  // puzzle 1 fills 7 of 14.
  picture_ = board_ = nullptr;
  for (PieceSprites* family : {&silhouettes_, &loosePieces_, &fittedPieces_, &markers_}) family->fill(nullptr);

  switch (puzzle_) {
    case 0: Puzzle1_init(); break;
    case 1: Puzzle2_init(); break;
    case 2: Puzzle3_init(); break;
    case 3: Puzzle4_init(); break;
    case 4: Puzzle5_init(); break;
  }
  // Must follow the build, because buildPuzzle switches touches on. The 5.0 s wait matches the
  // longest fly-out: 3.0 s of delay plus a 2 s flight.
  setTouchEnabled(false);
  scheduleOnce(&Phase_4_jigsawpuzzle::ViewEnabled, kTouchOnDelay);
  addPanel();
  addCelebration();
}

void Phase_4_jigsawpuzzle::Puzzle1_init() { buildPuzzle(0); }
void Phase_4_jigsawpuzzle::Puzzle2_init() { buildPuzzle(1); }
void Phase_4_jigsawpuzzle::Puzzle3_init() { buildPuzzle(2); }
void Phase_4_jigsawpuzzle::Puzzle4_init() { buildPuzzle(3); }
void Phase_4_jigsawpuzzle::Puzzle5_init() { buildPuzzle(4); }

void Phase_4_jigsawpuzzle::buildPuzzle(int puzzle) {
  const phase4::PuzzleRecord& rec = phase4::kPuzzles[puzzle];
  const float sx = screenFactorX();
  const float sy = screenFactorY();
  setTouchEnabled(true);
  // Puzzle 0 is skipped because ownBuildStep has already played the voice for it.
  if (puzzle > 0) audio().playEffect(kStartVoice, false);

  // The returned raw pointer stays valid after the local reference ends because the layer holds
  // the sprite as its child. Every sprite starts with per-axis scale; fitted pieces and markers
  // replace it below.
  auto add = [this](const std::string& file, engine::Point at, int z) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    sprite->setPosition(at);
    sprite->setScale(screenFactorX(), screenFactorY());
    addChild(sprite, z);
    return sprite.get();
  };
  const engine::Point centre = designPoint(512, 384);
  // The frame's tag equals kNoPiece, so a lookup of the selected piece before any pick would find
  // the frame. Marking it placed keeps puzzleTouchMoved from dragging it.
  engine::Sprite* frame = add(kFramePicture, centre, 0);
  frame->setTag(kFrameTag);
  markPlaced(*frame);
  add(kBackgroundPicture, centre, 1);
  board_ = add(kBoardPicture, centre, 1);
  picture_ = add(rec.picture, pointOf(rec.picturePoint), kPictureZ);
  if (rec.picturePop == phase4::ScaleKind::PerAxis) {
    reset_bg2();
  } else {
    reset_bg();
  }
  add(kHintPicture, designPoint(kHintAt.x, kHintAt.y), kHintZ)->setTag(kHintTag);

  const int n = rec.pieces;
  // Kept for missed drops, and not always where the fly-out lands: piece 3 of puzzle 1 flies to
  // (91, 260) but returns to (91, 253).
  for (int i = 0; i < n; ++i) startPoints_[i] = pointOf(rec.rows[i].start);
  for (int i = 0; i < n; ++i)
    silhouettes_[i] = add(pieceFile(rec.silhouetteFiles, i + 1), pointOf(rec.rows[i].silhouette), rec.silhouetteZ);
  for (int i = 0; i < n; ++i) {
    engine::Point origin;
    switch (rec.looseOrigin) {
      case phase4::LooseOrigin::OwnSilhouette: origin = pointOf(rec.rows[i].silhouette); break;
      case phase4::LooseOrigin::DesignOrigin: origin = designPoint(0, 0); break;
      case phase4::LooseOrigin::Centre: origin = centre; break;
    }
    engine::Sprite* loose = add(pieceFile(rec.looseFiles, i + 1), origin, kLooseZ);
    // The tag is the piece number, which lets puzzleTouchMoved find the dragged piece from
    // selected_ alone.
    loose->setTag(i + 1);
    loose->setVisible(false);
    loosePieces_[i] = loose;
  }
  for (int i = 0; i < n; ++i) {
    // The pieces stay hidden through the picture's pop, which sinks at 2.0 s, and appear at 3.0 s
    // as their flight begins.
    loosePieces_[i]->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFlyOutDelay), engine::Show::create(),
         engine::EaseBounceOut::create(engine::MoveTo::create(phase4::kFlyOutSeconds[i], pointOf(rec.rows[i].flyTo)))}));
  }
  for (int i = 0; i < n; ++i) {
    engine::Sprite* fitted = add(pieceFile(rec.fittedFiles, i + 1), pointOf(rec.rows[i].fitted), rec.fittedZ);
    applyScale(*fitted, rec.fittedScale);
    fitted->setVisible(false);
    fittedPieces_[i] = fitted;
  }
  for (int i = 0; i < n; ++i) {
    engine::Sprite* marker = add(pieceFile(rec.markerFiles, i + 1), pointOf(rec.rows[i].marker), rec.markerZ);
    // Scale 0 means the marker draws nothing even when visible. Its position is what counts, since
    // dropSquare is built from it.
    marker->setScale(0 * sx, 0 * sy);
    marker->setVisible(false);
    markers_[i] = marker;
  }
}

// The picture pop and sink -------------------------------------------------------------------

void Phase_4_jigsawpuzzle::reset_bg() { popPicture(false); }

void Phase_4_jigsawpuzzle::reset_bg2() { popPicture(true); }

void Phase_4_jigsawpuzzle::popPicture(bool perAxis) {
  if (!picture_) return;
  reorderChild(picture_, kPopZ);
  const phase4::ScaleKind kind = perAxis ? phase4::ScaleKind::PerAxis : phase4::ScaleKind::Mean;
  auto scaleTo = [kind](float factor) {
    return kind == phase4::ScaleKind::Mean
               ? engine::ScaleTo::create(kPopStepSeconds, factor * screenFactorMean())
               : engine::ScaleTo::create(kPopStepSeconds, factor * screenFactorX(), factor * screenFactorY());
  };
  picture_->runAction(engine::Sequence::create(
      {engine::Show::create(), scaleTo(kPopGrowth), scaleTo(1), engine::DelayTime::create(kPopStepSeconds)}));
  // The sink at 2.0 s falls when both scale steps of 1.0 s are done, so the picture drops back at
  // its normal size. Only puzzle 5 takes the board along.
  if (record().sinkReordersBoard) {
    scheduleOnce(&Phase_4_jigsawpuzzle::setorder_bgp5, kSinkDelay);
  } else {
    scheduleOnce(&Phase_4_jigsawpuzzle::set_order, kSinkDelay);
  }
}

void Phase_4_jigsawpuzzle::set_order(float) {
  if (picture_) reorderChild(picture_, kPictureZ);
}

void Phase_4_jigsawpuzzle::sinkOverBoard() {
  if (!picture_ || !board_) return;
  picture_->setVisible(true);
  // Both end on the same z, so the order of the calls decides: the picture goes last to lie over
  // the board.
  reorderChild(board_, kPictureZ);
  reorderChild(picture_, kPictureZ);
}

void Phase_4_jigsawpuzzle::setorder_bgp5(float) { sinkOverBoard(); }
void Phase_4_jigsawpuzzle::setOrder(float) { sinkOverBoard(); }
void Phase_4_jigsawpuzzle::setorder_bgp2(float) { sinkOverBoard(); }
void Phase_4_jigsawpuzzle::setorder_bgp3(float) { sinkOverBoard(); }
void Phase_4_jigsawpuzzle::setorder_bgp4(float) { sinkOverBoard(); }

void Phase_4_jigsawpuzzle::ViewEnabled(float) { setTouchEnabled(true); }

// Touches ------------------------------------------------------------------------------------

bool Phase_4_jigsawpuzzle::takeTouch(const std::vector<engine::Touch*>& touches) {
  if (touches.empty() || !touches.front()) return false;
  // Only the first finger counts. The point is stored in layer space, the space in which the
  // pieces' boxes and positions are compared with it.
  touchPoint_ = convertToNodeSpace(touches.front()->location());
  return true;
}

void Phase_4_jigsawpuzzle::touchesBegan(const std::vector<engine::Touch*>& touches) {
  if (!takeTouch(touches)) return;
  tryHintPress(touches.front()->location());
  switch (puzzle_) {
    case 0: Puzzle1_touchbegan(); break;
    case 1: Puzzle2_touchbegan(); break;
    case 2: Puzzle3_touchbegan(); break;
    case 3: Puzzle4_touchbegan(); break;
    case 4: Puzzle5_touchbegan(); break;
  }
}

void Phase_4_jigsawpuzzle::touchesMoved(const std::vector<engine::Touch*>& touches) {
  if (!takeTouch(touches)) return;
  switch (puzzle_) {
    case 0: Puzzle1_touchmoved(); break;
    case 1: Puzzle2_touchmoved(); break;
    case 2: Puzzle3_touchmoved(); break;
    case 3: Puzzle4_touchmoved(); break;
    case 4: Puzzle5_touchmoved(); break;
  }
}

void Phase_4_jigsawpuzzle::touchesEnded(const std::vector<engine::Touch*>& touches) {
  if (!takeTouch(touches)) return;
  switch (puzzle_) {
    case 0: Puzzle1_touchend(); break;
    case 1: Puzzle2_touchend(); break;
    case 2: Puzzle3_touchend(); break;
    case 3: Puzzle4_touchend(); break;
    case 4: Puzzle5_touchend(); break;
  }
}

void Phase_4_jigsawpuzzle::Puzzle1_touchbegan() { puzzleTouchBegan(); }
void Phase_4_jigsawpuzzle::Puzzle2_touchbegan() { puzzleTouchBegan(); }
void Phase_4_jigsawpuzzle::Puzzle3_touchbegan() { puzzleTouchBegan(); }
void Phase_4_jigsawpuzzle::Puzzle4_touchbegan() { puzzleTouchBegan(); }
void Phase_4_jigsawpuzzle::Puzzle5_touchbegan() { puzzleTouchBegan(); }
void Phase_4_jigsawpuzzle::Puzzle1_touchmoved() { puzzleTouchMoved(); }
void Phase_4_jigsawpuzzle::Puzzle2_touchmoved() { puzzleTouchMoved(); }
void Phase_4_jigsawpuzzle::Puzzle3_touchmoved() { puzzleTouchMoved(); }
void Phase_4_jigsawpuzzle::Puzzle4_touchmoved() { puzzleTouchMoved(); }
void Phase_4_jigsawpuzzle::Puzzle5_touchmoved() { puzzleTouchMoved(); }
void Phase_4_jigsawpuzzle::Puzzle1_touchend() { puzzleTouchEnded(); }
void Phase_4_jigsawpuzzle::Puzzle2_touchend() { puzzleTouchEnded(); }
void Phase_4_jigsawpuzzle::Puzzle3_touchend() { puzzleTouchEnded(); }
void Phase_4_jigsawpuzzle::Puzzle4_touchend() { puzzleTouchEnded(); }
void Phase_4_jigsawpuzzle::Puzzle5_touchend() { puzzleTouchEnded(); }

void Phase_4_jigsawpuzzle::puzzleTouchBegan() {
  // Each press allows one spoken reaction, which the release then uses up.
  praisePending_ = true;
  engine::Node* hint = hintButton();
  if (hint && picture_ && hint->boundingBox().containsPoint(touchPoint_)) {
    picture_->runAction(engine::Sequence::create({engine::Show::create(), engine::DelayTime::create(kHintShowSeconds)}));
    reorderChild(picture_, kHintPictureZ);
    // The picture sinks at 1.5 s and touches return at 1.6 s, so nothing can be picked while it
    // still covers the pieces.
    scheduleOnce(&Phase_4_jigsawpuzzle::set_order, kHintSinkDelay);
    setTouchEnabled(false);
    scheduleOnce(&Phase_4_jigsawpuzzle::ViewEnabled, kHintTouchOnDelay);
  }
  // No early exit: every piece under the finger clicks and rises; the last one is selected.
  for (int i = 0; i < record().pieces; ++i) {
    engine::Sprite* loose = loosePieces_[i];
    if (!loose || !loose->boundingBox().containsPoint(touchPoint_)) continue;
    audio().playEffect(kPickSound, false);
    selected_ = i + 1;
    reorderChild(loose, kPickedZ);
    markers_[i]->setVisible(true);
    dragging_[puzzle_] = true;
  }
}

void Phase_4_jigsawpuzzle::puzzleTouchMoved() {
  // The flag stays set after a successful drop, so the placed check below is what holds that piece
  // still. A miss clears the flag, and a later drag that starts on no piece moves nothing.
  if (!dragging_[puzzle_]) return;
  engine::Node* piece = childByTag(selected_);
  if (piece && !isPlaced(*piece)) piece->setPosition(touchPoint_);
}

void Phase_4_jigsawpuzzle::puzzleTouchEnded() {
  const int n = record().pieces;
  for (int i = 0; i < n; ++i) {
    // selected_ outlives the drag, so a release that picked nothing still tests the piece selected
    // last; the placed check skips it once it is home.
    if (i + 1 != selected_) continue;
    engine::Sprite* loose = loosePieces_[i];
    if (!loose || isPlaced(*loose)) continue;
    // Any overlap of the piece's box with the drop square counts, so the piece need not be centred
    // on its marker.
    if (loose->boundingBox().intersectsRect(dropSquare(i + 1))) {
      if (praisePending_) {
        praisePending_ = false;
        setappreciation();
      }
      markPlaced(*loose);
      markers_[i]->setVisible(false);
      loose->setVisible(false);
      fittedPieces_[i]->setVisible(true);
      ++placed_[puzzle_];
      for (engine::Sprite* leaving : {loose, markers_[i], silhouettes_[i]}) parkPiece(*leaving);
      // Undoes the raise to kPickedZ from the press.
      reorderChild(loose, kLooseZ);
      audio().playEffect(kPlaceSound, false);
      if (ParticleSetup* layer = celebration()) layer->ResetParticle(false, touchPoint_, kBurstDelay);
    } else {
      silhouettes_[i]->setVisible(true);
      markers_[i]->setVisible(false);
      loose->setPosition(startPoints_[i]);
      dragging_[puzzle_] = false;
      if (praisePending_) {
        praisePending_ = false;
        setwrong_appreciation();
      }
    }
  }
  if (placed_[puzzle_] > n - 1) completePuzzle();
}

void Phase_4_jigsawpuzzle::completePuzzle() {
  // Has to run before puzzle_ advances, because record() and the piece count would then belong to
  // the next puzzle while the old sprites are still on the layer.
  if (record().completionHidesFitted) {
    if (picture_) picture_->runAction(engine::Show::create());
    for (int i = 0; i < record().pieces; ++i) fittedPieces_[i]->setVisible(false);
  }
  if (picture_) picture_->setVisible(true);
  // Indexes 0 to 3 lead to another puzzle; index 4 ends the level and leaves puzzle_ unchanged.
  if (puzzle_ < phase4::kPuzzleCount - 1) {
    ++puzzle_;
    scheduleOnce(&Phase_4_jigsawpuzzle::view_change, kNextPuzzleDelay);
  } else {
    scheduleOnce(&Phase_4_jigsawpuzzle::LevelCompleted, kNextPuzzleDelay);
  }
  // The last puzzle's count stays full, so another release would complete it again if touches were
  // still on.
  setTouchEnabled(false);
  if (ParticleSetup* layer = celebration()) layer->ResetParticle(true, engine::Point{0, 0}, 0);
}

// Voices and the end -------------------------------------------------------------------------

void Phase_4_jigsawpuzzle::setappreciation() {
  // Pieces placed within 2.0 s of a praise voice get no voice of their own, which keeps the voices
  // from talking over each other.
  if (praiseGuard_ != 0) return;
  praiseGuard_ = 1;
  scheduleOnce(&Phase_4_jigsawpuzzle::VocalTap, kPraiseGuardSeconds);
  audio().playEffect(pickVoice(kPraiseVoices), false);
}

void Phase_4_jigsawpuzzle::VocalTap(float) { praiseGuard_ = 0; }

void Phase_4_jigsawpuzzle::setwrong_appreciation() {}

void Phase_4_jigsawpuzzle::LevelCompleted(float) {
  runUnlockStep();
  // Added to the 4.0 s wait before this callback, the chooser opens 6.0 s after the last piece is
  // placed.
  scheduleOnce(&Phase_4_jigsawpuzzle::redirect, kRedirectDelay);
}

void Phase_4_jigsawpuzzle::redirect(float) { engine::Director::instance().replaceScene(LevelScreen::scene()); }

// State --------------------------------------------------------------------------------------

int Phase_4_jigsawpuzzle::placedCount(int puzzle) const {
  return puzzle >= 0 && puzzle < phase4::kPuzzleCount ? placed_[puzzle] : 0;
}

engine::Sprite* Phase_4_jigsawpuzzle::pieceSprite(const PieceSprites& family, int piece) const {
  // The limit is the current puzzle's count, not the array size: piece 8 is null in puzzle 1 and
  // valid in puzzle 2.
  return piece >= 1 && piece <= record().pieces ? family[piece - 1] : nullptr;
}

engine::Rect Phase_4_jigsawpuzzle::dropSquare(int piece) const {
  const engine::Sprite* marker = targetMarker(piece);
  if (!marker) return {};
  // Each side scales with its own axis: at factors 2 and 1.5 the area is 200 by 150.
  return {marker->position(), engine::Size{kDropSquareSide * screenFactorX(), kDropSquareSide * screenFactorY()}};
}
