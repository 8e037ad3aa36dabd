// Drawing one 1024 x 768 frame offscreen with the software renderer: an opaque background,
// 36 sprites of 128 x 128 with alpha and two labels. "upright": every sprite drawn as it is;
// "mixed": one in six each turned, mirrored, faded and scaled, which SDL's software renderer
// would draw through a temporary turned copy or its generic blitter, and the offscreen
// renderer blends itself. Target: under 4 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "GameGlobals.h"
#include "ScreenFactors.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/node/label.h"
#include "engine/node/render_texture.h"
#include "engine/node/scene.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "engine/services/file_system.h"
#include "engine/input/input_events.h"
#include "engine/time/director.h"
#include "action/Phase10_Removeshapes.h"
#include "action/Zq_Phase_2_File.h"
#include "action/phase12_train.h"
#include "puzzles/DozeduMathShapes.h"
#include "matching/phase3_find_the_shape.h"
#include "matching/phase8_playing_view.h"
#include "action/Phase1_DancingShape.h"
#include "puzzles/Phase_4_jigsawpuzzle.h"
#include "puzzles/phase9_puzzle.h"
#include "tracing/Phase5_JoinTheDots.h"
#include "tracing/Phase6_MakeShape.h"

namespace {

using namespace engine;

Image picture(int w, int h, bool round) {
  Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const bool inside = !round || dx * dx + dy * dy < 0.25f;
      image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(x * 255 / w),
                                           static_cast<std::uint8_t>(y * 255 / h),
                                           static_cast<std::uint8_t>(inside ? 200 : 0),
                                           static_cast<std::uint8_t>(inside ? 255 : 0)});
    }
  return image;
}

void buildScene(Director& d, bool mixed) {
  FileSystem& files = d.fileSystem();
  files.addMemoryFile("bench_background.png", encodePng(picture(1024, 768, false)));
  files.addMemoryFile("bench_shape.png", encodePng(picture(128, 128, true)));
  auto scene = Scene::create();
  auto background = Sprite::create("bench_background.png");
  background->setPosition(512, 384);
  scene->addChild(background);
  for (int i = 0; i < 36; ++i) {
    auto shape = Sprite::create("bench_shape.png");
    shape->setPosition(static_cast<float>(80 + (i % 9) * 110),
                       static_cast<float>(100 + (i / 9) * 160));
    const int pose = mixed ? i % 6 : 0;
    if (pose == 1) shape->setRotation(static_cast<float>(15 * i));
    if (pose == 2) shape->setFlipX(true);
    if (pose == 3) shape->setOpacity(160);
    if (pose == 4) shape->setScale(0.8f);
    scene->addChild(shape);
  }
  auto title = Label::create("Shapes", "DejaVuSans", 48);
  title->setPosition(512, 720);
  scene->addChild(title);
  auto counter = Label::create("12", "DejaVuSans", 32);
  counter->setPosition(950, 40);
  scene->addChild(counter);
  d.runWithScene(scene);
}

void BM_DrawFrame1024x768Offscreen(benchmark::State& state) {
  Director& d = Director::instance();
  d.reset();
  d.setFonts(makeSdlFonts());
  auto renderer = SdlRenderer::createOffscreen(1024, 768);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  buildScene(d, state.range(0) != 0);
  d.setRenderer(renderer.get());
  d.runFrames(1);  // decodes the pictures and renders the text once
  for (auto _ : state) d.mainLoop();
  d.setRenderer(nullptr);
  d.reset();
}
BENCHMARK(BM_DrawFrame1024x768Offscreen)
    ->ArgName("mixed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The busiest frame of a level, played with the asset pack: the level is played up to that
// frame, then the frame is drawn again and again, frozen.

void drag(Point from, Point to) {
  Director& d = Director::instance();
  touchesBegin({0}, {d.convertToView(from)});
  d.runFrames(1);
  for (int step = 1; step <= 6; ++step) {
    touchesMove({0}, {d.convertToView(from + (to - from) * (step / 6.0f))});
    d.runFrames(1);
  }
  touchesEnd({0}, {d.convertToView(to)});
  d.runFrames(1);
}

void drawFrozen(benchmark::State& state, SdlRenderer& renderer) {
  Director& d = Director::instance();
  Scene* scene = d.runningScene();
  renderer.beginFrame();  // decodes the pictures once
  scene->visit(renderer, AffineTransform::identity());
  renderer.endFrame();
  for (auto _ : state) {
    renderer.beginFrame();
    scene->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
  }
}

std::unique_ptr<SdlRenderer> startWithPack(benchmark::State& state) {
  Director& d = Director::instance();
  d.reset();
  d.setFonts(makeSdlFonts());
  d.fileSystem().addSearchPath(TOVIMAREL_ASSET_PACK);
  My_ScreenSize = {1024, 768};
  auto renderer = SdlRenderer::createOffscreen(1024, 768);
  if (!renderer) state.SkipWithError("no offscreen renderer");
  return renderer;
}

// Level 9, round 1, 1.4 s after the twelfth fill: every shape on its shadow, the dimmed
// buttons and the done particles at their thickest before the next round.
void BM_Level9BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  phs9_level = 1;
  d.runWithScene(phase9_puzzle::scene());
  d.advance(2.1);
  auto* level = dynamic_cast<phase9_puzzle*>(d.runningScene()->children().front().get());
  for (int s = 1; s <= 3; ++s)
    for (int k = 1; k <= 4; ++k) drag(level->button(s)->position(), level->shadow(s, k)->position());
  d.advance(1.4);
  if (level->totalPlaced() != 12) state.SkipWithError("the round was not filled");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level9BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 4, puzzle 4 (14 pieces) 1.8 s after its last piece: the whole picture with its
// fitted pieces and the done particles at their thickest.
void BM_Level4BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(Phase_4_jigsawpuzzle::scene());
  auto* level = dynamic_cast<Phase_4_jigsawpuzzle*>(d.runningScene()->children().front().get());
  for (int puzzle = 0; puzzle < 4; ++puzzle) {
    d.advance(5.1);
    for (int i = 14; i >= 1; --i) {  // the higher pieces first, so none lies over another's pick
      Sprite* piece = level->loosePiece(i);
      if (piece) drag(piece->position(), level->silhouette(i)->position());
    }
    if (puzzle < 3) d.advance(4.0);
  }
  d.advance(1.8);
  if (level->puzzleNumber() != 4 || level->placedCount(3) != 14) state.SkipWithError("puzzle 4 was not solved");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level4BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 11, round 11 (its four pieces the largest) 1.4 s after its last snap: every piece on
// its shadow, eleven badges and the done particles at their thickest before the next round.
void BM_Level11BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(DozeduMathShapes::scene());
  auto* level = dynamic_cast<DozeduMathShapes*>(d.runningScene()->children().front().get());
  for (int round = 1; round <= 11; ++round) {
    for (int i = 0; i <= level->lastIndex(); ++i) {
      const int s = arr[round][i];
      drag(level->piece(s)->position(), level->marker(s)->position());
    }
    d.advance(round < 11 ? 1.6 : 1.4);
  }
  if (level->round() != 12 || !level->badge(11)->isVisible()) state.SkipWithError("round 11 was not finished");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level11BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 12, view 3 (the most pictures) 2.8 s after the 24th placement: the filled scenery,
// the icon column and the last done particles at their thickest before the chooser.
void BM_Level12BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(phase12_train::scene());
  auto* level = dynamic_cast<phase12_train*>(d.runningScene()->children().front().get());
  for (int view = 1; view <= 3; ++view) {
    for (const TrainZoneBlock& block : trainViewBlocks(view)) {
      drag(level->icon(block.copy)->position(), level->zone(block.zone)->position());
      d.advance(1.1);
    }
    if (view < 3) d.advance(5.2);
  }
  d.advance(1.7);
  if (level->totalPlaced() != kTrainPlacements) state.SkipWithError("the sceneries were not filled");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level12BusiestFrame)->Unit(benchmark::kMillisecond);
// Level 3, the box (the last picture) 3.2 s after its right answer: the whole picture, the
// board, the buttons and the done particles at their thickest.
void BM_Level3BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  phase3_find_shape_level = kPhase3LastPicture;
  d.runWithScene(phase3_find_the_shape::scene());
  d.advance(1.1);
  auto* level = dynamic_cast<phase3_find_the_shape*>(d.runningScene()->children().front().get());
  MenuItem* right = level->choice(kPhase3Pictures[kPhase3LastPicture].right);
  if (!right) {
    state.SkipWithError("the box was not built");
    return;
  }
  const Point at = right->convertToWorldSpace(Point{right->contentSize().width / 2, right->contentSize().height / 2});
  touchesBegin({0}, {d.convertToView(at)});
  d.runFrames(1);
  touchesEnd({0}, {d.convertToView(at)});
  d.runFrames(1);
  d.advance(3.2);
  if (!level->answered()) state.SkipWithError("the box was not answered");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level3BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 8, 8.2 s after the fifth right drop: the landscape, the monkey, five toys in the air
// and the done particles at their thickest.
void BM_Level8BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(phase8_playing_view::scene());
  d.advance(1.0);
  auto* level = dynamic_cast<phase8_playing_view*>(d.runningScene()->children().front().get());
  for (int tag : {1, 4, 7, 2, 5}) drag(level->toy(tag)->position(), level->marker(level->currentSlot())->position());
  if (level->currentSlot() != kPhase8SlotCount) {
    state.SkipWithError("the five slots were not filled");
    return;
  }
  d.advance(8.2);
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level8BusiestFrame)->Unit(benchmark::kMillisecond);
// A finger down at the first point, moved along the polyline a few points a frame, lifted.
void stroke(const std::vector<Point>& path) {
  Director& d = Director::instance();
  touchesBegin({0}, {d.convertToView(path.front())});
  d.runFrames(1);
  for (size_t i = 1; i < path.size(); ++i) {
    const int steps = std::max(1, static_cast<int>(path[i - 1].distance(path[i]) / 6));
    for (int s = 1; s <= steps; ++s) {
      touchesMove({0}, {d.convertToView(path[i - 1] + (path[i] - path[i - 1]) * (static_cast<float>(s) / steps))});
      d.runFrames(1);
    }
  }
  touchesEnd({0}, {d.convertToView(path.back())});
  d.runFrames(1);
}

// Level 5, the star (ten dots and sides) 1.5 s after its loop closed: every dot, number and
// side fading out over the light outline while the dark outline bounces in and the name
// pops; arg 1: 4.5 s after, the done particles at their thickest over the finished star.
void BM_Level5BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  shapeCounter = 4;
  d.runWithScene(Phase5_JoinTheDots::scene());
  d.advance(0.5);
  auto* level = dynamic_cast<Phase5_JoinTheDots*>(d.runningScene()->children().front().get());
  std::vector<Point> path;
  for (int i = 1; i <= level->dotCount(); ++i) path.push_back(level->dot(i)->position());
  path.push_back(path.front());
  stroke(path);
  if (level->dragState() != Phase5_JoinTheDots::kShapeDone) state.SkipWithError("the loop did not close");
  d.advance(state.range(0) ? 4.5 : 1.5);
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level5BusiestFrame)->ArgName("done")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Level 6: arg 0, the star (ten parts) 0.4 s after it was traced: every part lit over its
// highlight, the whole star and the star burst; arg 1, the triangle, the last shape, 0.6 s
// after the level's end: the whole screen's done particles over the finished triangle.
void BM_Level6BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  const int number = state.range(0) ? 9 : 8;
  phs6_shapeNo = number;
  d.runWithScene(Phase6_MakeShape::scene());
  d.advance(2.1);
  auto* level = dynamic_cast<Phase6_MakeShape*>(d.runningScene()->children().front().get());
  const Phase6_MakeShape::ShapeSet& set = level->currentSet();
  const int parts = kPhase6Shapes[number - 1].parts;
  for (int k = 0; k < parts; ++k) {
    // Each part from where the leaf waits, lifting at its end as a child does.
    if (k > 0) d.advance(0.6);
    const Phase6PartRange range = kPhase6PartRanges[number - 1][static_cast<size_t>(k)];
    std::vector<Point> path{set.leaf->convertToWorldSpaceAR({})};
    for (int i = range.first; i <= range.threshold; ++i)
      path.push_back(set.checkpoints[static_cast<size_t>(i)]->convertToWorldSpaceAR({}));
    stroke(path);
  }
  if (!set.full || set.full->opacity() != 255) state.SkipWithError("the shape was not traced");
  d.advance(state.range(0) ? 7.6 : 0.4);
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level6BusiestFrame)->ArgName("end")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Level 10, 3.2 s after the last blast, just before the chooser: the road at the goal, the
// monkey jumping and the done particles flying.
void BM_Level10BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(Phase10_Removeshapes::scene());
  d.advance(4.1);
  auto* level = dynamic_cast<Phase10_Removeshapes*>(d.runningScene()->children().front().get());
  for (int kind : {1, 2, 3, 4, 5, 6}) {
    for (int before = 0; before != level->worldOffset();) {
      before = level->worldOffset();
      level->moveContain();
      d.advance(0.2);
    }
    level->Btnclick(level->button(kind));
    for (int f = 0; f < 150 && level->obstacle(kind - 1)->scaleX() != 0; ++f) d.runFrames(1);
    if (kind < 6) d.advance(2.1);
  }
  if (level->obstacle(5)->scaleX() != 0) state.SkipWithError("the pentagon was not blasted");
  d.advance(3.2);
  if (!dynamic_cast<Phase10_Removeshapes*>(d.runningScene()->children().front().get()))
    state.SkipWithError("the level has ended");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level10BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 2, 1.2 s after the end began: the garden, the tree, the set table, both pets and the
// done particles at their thickest.
void BM_Level2BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  d.runWithScene(Zq_Phase_2_File::scene());
  d.advance(1.1);
  auto* level = dynamic_cast<Zq_Phase_2_File*>(d.runningScene()->children().front().get());
  const int kinds[] = {1, 1, 2, 3, 3};
  for (int t = 0; t < 5; ++t) {
    Sprite* outline = level->outline(t);
    drag(level->icon(kinds[t])->position(), outline->parent()->convertToWorldSpace(outline->position()));
  }
  d.advance(1.1);
  for (int cup = 1; cup <= 2; ++cup) {
    SkeletonAnimation* pet = cup == 1 ? level->dog() : level->cat();
    const SkeletonAnimation::BonePose* mouth = pet->findBone("mouth");
    if (!mouth) {
      state.SkipWithError("a pet without a mouth");
      return;
    }
    drag(level->cup(cup)->position(), pet->convertToWorldSpace(mouth->toNode.apply(Point{0, 0})));
    d.advance(2.1);
  }
  if (!level->dogDrank() || !level->catDrank()) state.SkipWithError("the pets did not drink");
  d.advance(5.0 - 2.1 + 1.2);
  if (!dynamic_cast<Zq_Phase_2_File*>(d.runningScene()->children().front().get()))
    state.SkipWithError("the level has ended");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level2BusiestFrame)->Unit(benchmark::kMillisecond);

// Level 1 with its six shapes out and one dragged across the board for a second: the
// thickest trail of soap bubbles (one puff per move), the blinking shapes, the pulsing menu
// button and the world's debug drawing.
void BM_Level1BusiestFrame(benchmark::State& state) {
  auto renderer = startWithPack(state);
  if (!renderer) return;
  Director& d = Director::instance();
  Running_View = 1;
  d.runWithScene(Phase1_DancingShape::scene());
  d.advance(2.1);
  const Point spots[6] = {{250, 220}, {512, 220}, {770, 220}, {250, 540}, {512, 540}, {770, 540}};
  for (Point at : spots) {
    touchesBegin({0}, {d.convertToView(at)});
    d.runFrames(1);
    touchesEnd({0}, {d.convertToView(at)});
    d.advance(1.6);
  }
  auto* level = dynamic_cast<Phase1_DancingShape*>(d.runningScene()->children().front().get());
  const Point from = level->shapeSprite(3)->position();
  touchesBegin({0}, {d.convertToView(from)});
  d.runFrames(1);
  for (int f = 1; f <= 60; ++f) {
    touchesMove({0}, {d.convertToView(from + (Point{700, 400} - from) * (f / 60.0f))});
    d.runFrames(1);
  }
  if (level->shapesShown() != 6 || level->heldShape() != 3) state.SkipWithError("the level was not played");
  drawFrozen(state, *renderer);
  d.reset();
}
BENCHMARK(BM_Level1BusiestFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
