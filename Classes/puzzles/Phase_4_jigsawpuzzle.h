#pragma once
// Level 4: five jigsaw puzzles in a row inside one scene. For each, the solved picture pops
// up and sinks back, white silhouettes mark where the pieces belong, the loose pieces fly out
// to the edges and the child drags each back onto its silhouette. One algorithm plays every
// puzzle from its record (Phase_4_puzzle_records.h); the numbered members are the game's
// entry points by puzzle and all lead to it. Timer callbacks keep the names the game gives
// them. Main thread only.

#include <array>
#include <vector>

#include "LevelFrame.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/node/scene.h"
#include "engine/node/sprite.h"
#include "puzzles/Phase_4_puzzle_records.h"

class Phase_4_jigsawpuzzle : public LevelLayer {
 public:
  // Pictures and sounds.
  static constexpr const char* kFramePicture = "ipad.png";
  static constexpr const char* kBackgroundPicture = "image_bg.png";
  static constexpr const char* kBoardPicture = "popup.png";
  static constexpr const char* kHintPicture = "Phase_2_hint.png";
  static constexpr const char* kStartVoice = "let's play jigshaw puzzle and learn about shapes.mp3";
  static constexpr const char* kPickSound = "tap button.mp3";
  static constexpr const char* kPlaceSound = "joint tap.mp3";
  /// Praise voices, by the lowest three bits of a fresh random number.
  static constexpr const char* kPraiseVoices[8] = {
      "absolutely correct .mp3", "you're so intelligent .mp3", "awesome .mp3", "correct 1 .mp3",
      "doing great .mp3",        "good job .mp3",              "nice .mp3",    "great job .mp3"};

  // Layout.
  static constexpr int kFrameTag = 100;
  static constexpr engine::Point kHintAt{82, 700};
  static constexpr int kHintZ = 500;
  static constexpr int kPictureZ = 1;
  /// Z of the picture while it pops (above all but the hint button and the gear panel) and
  /// while a hint shows it (above the loose pieces, below a picked one).
  static constexpr int kPopZ = 100;
  static constexpr int kHintPictureZ = 10;
  static constexpr int kLooseZ = 10;
  static constexpr int kPickedZ = 20;
  /// Side of a piece's drop square, in design points (scaled by the screen factors).
  static constexpr float kDropSquareSide = 100;
  /// The selected piece number before any pick (also the frame picture's tag).
  static constexpr int kNoPiece = 100;
  static constexpr float kPopGrowth = 1.1f;

  // Timings, seconds.
  static constexpr float kTouchOnDelay = 5.0f;
  static constexpr float kPopStepSeconds = 1.0f;
  static constexpr float kSinkDelay = 2.0f;
  static constexpr float kFlyOutDelay = 3.0f;
  static constexpr float kHintShowSeconds = 1.0f;
  static constexpr float kHintSinkDelay = 1.5f;
  static constexpr float kHintTouchOnDelay = 1.6f;
  static constexpr float kPraiseGuardSeconds = 2.0f;
  static constexpr float kBurstDelay = 0.1f;
  static constexpr float kNextPuzzleDelay = 4.0f;
  static constexpr float kRedirectDelay = 2.0f;

  /// A built layer, or null when its build fails.
  static engine::RefPtr<Phase_4_jigsawpuzzle> create();
  /// A new scene holding a new layer (what the level chooser opens).
  static engine::RefPtr<engine::Scene> scene();

  Phase_4_jigsawpuzzle();

  /// The frame's duties, the start voice, puzzle 1 and the view scale. False when the
  /// engine layer fails.
  bool init() override;

  /// Hint voice, then the current puzzle's touch began.
  void touchesBegan(const std::vector<engine::Touch*>& touches) override;
  /// The current puzzle's drag.
  void touchesMoved(const std::vector<engine::Touch*>& touches) override;
  /// The current puzzle's drop.
  void touchesEnded(const std::vector<engine::Touch*>& touches) override;

  // Timer callbacks and entry points.
  /// Clears the screen and builds the current puzzle, its gear panel and celebration layer.
  void view_change(float dt = 0);
  /// Build puzzle 1..5 from its record.
  void Puzzle1_init();
  void Puzzle2_init();
  void Puzzle3_init();
  void Puzzle4_init();
  void Puzzle5_init();
  /// The picture pop: uniformly (puzzles 1, 3, 4, 5) or per axis (puzzle 2).
  void reset_bg();
  void reset_bg2();
  /// Puts the current puzzle's picture back to z 1.
  void set_order(float dt = 0);
  /// Picture 5 visible, board to z 1, picture 5 to z 1.
  void setorder_bgp5(float dt = 0);
  /// As setorder_bgp5 for puzzles 1 to 4; run by nothing.
  void setOrder(float dt = 0);
  void setorder_bgp2(float dt = 0);
  void setorder_bgp3(float dt = 0);
  void setorder_bgp4(float dt = 0);
  /// Touches on.
  void ViewEnabled(float dt = 0);
  /// Touch handlers of puzzles 1..5.
  void Puzzle1_touchbegan();
  void Puzzle2_touchbegan();
  void Puzzle3_touchbegan();
  void Puzzle4_touchbegan();
  void Puzzle5_touchbegan();
  void Puzzle1_touchmoved();
  void Puzzle2_touchmoved();
  void Puzzle3_touchmoved();
  void Puzzle4_touchmoved();
  void Puzzle5_touchmoved();
  void Puzzle1_touchend();
  void Puzzle2_touchend();
  void Puzzle3_touchend();
  void Puzzle4_touchend();
  void Puzzle5_touchend();
  /// A praise voice unless the praise guard is up; raises the guard for 2.0 s.
  void setappreciation();
  /// Clears the praise guard.
  void VocalTap(float dt = 0);
  /// Does nothing.
  void setwrong_appreciation();
  /// The unlock step, then the level chooser in 2.0 s.
  void LevelCompleted(float dt = 0);
  /// The level chooser, at once, without a transition.
  void redirect(float dt = 0);

  // State, for tests.
  /// The current puzzle, 0..4.
  int puzzleNumber() const { return puzzle_; }
  /// The piece picked last, 1..14, or kNoPiece before any pick.
  int selectedPiece() const { return selected_; }
  /// Pieces placed in puzzle 0..4.
  int placedCount(int puzzle) const;
  /// The current puzzle's sprites (piece 1..n), or null. The layer owns them.
  engine::Sprite* picture() const { return picture_; }
  engine::Sprite* board() const { return board_; }
  engine::Sprite* silhouette(int piece) const { return pieceSprite(silhouettes_, piece); }
  engine::Sprite* loosePiece(int piece) const { return pieceSprite(loosePieces_, piece); }
  engine::Sprite* fittedPiece(int piece) const { return pieceSprite(fittedPieces_, piece); }
  engine::Sprite* targetMarker(int piece) const { return pieceSprite(markers_, piece); }
  /// Piece 1..n's drop square now (layer space); empty without its marker.
  engine::Rect dropSquare(int piece) const;

 protected:
  /// The '+' of the frame's duties: the start voice and the first puzzle.
  void ownBuildStep(int index) override;

 private:
  using PieceSprites = std::array<engine::Sprite*, phase4::kMaxPieces>;

  const phase4::PuzzleRecord& record() const { return phase4::kPuzzles[puzzle_]; }
  void buildPuzzle(int puzzle);
  void popPicture(bool perAxis);
  void sinkOverBoard();
  void puzzleTouchBegan();
  void puzzleTouchMoved();
  void puzzleTouchEnded();
  void completePuzzle();
  bool takeTouch(const std::vector<engine::Touch*>& touches);
  engine::Sprite* pieceSprite(const PieceSprites& family, int piece) const;

  engine::Point touchPoint_;
  int puzzle_ = 0;
  int selected_ = kNoPiece;
  bool praisePending_ = false;
  int praiseGuard_ = 0;
  std::array<bool, phase4::kPuzzleCount> dragging_{};
  std::array<int, phase4::kPuzzleCount> placed_{};
  std::array<engine::Point, phase4::kMaxPieces> startPoints_{};
  engine::Sprite* picture_ = nullptr;
  engine::Sprite* board_ = nullptr;
  PieceSprites silhouettes_{};
  PieceSprites loosePieces_{};
  PieceSprites fittedPieces_{};
  PieceSprites markers_{};
};
