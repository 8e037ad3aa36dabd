#include "ScreenFactors.h"

#include <algorithm>
#include <climits>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/node/layer.h"

engine::Size My_ScreenSize{0, 0};
std::atomic<float> ScalePixels{100.0f};
std::atomic<bool> IsScaleWithAnimation{false};

float screenFactorX() {
  const engine::Size s = My_ScreenSize;
  return s.width / (s.width < s.height ? 768.0f : 1024.0f);
}

float screenFactorY() {
  const engine::Size s = My_ScreenSize;
  return s.height / (s.width > s.height ? 768.0f : 1024.0f);
}

float screenFactorMean() { return (screenFactorX() + screenFactorY()) / 2.0f; }

engine::Point designPoint(float x, float y) { return {x * screenFactorX(), y * screenFactorY()}; }

int parseScaleText(std::string_view text) {
  size_t i = 0;
  // The C library's blanks: space, \t, \n, \v, \f, \r.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated in a wider type and stopped at the first step past the int range.
  long long magnitude = 0;
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude >= limit) {
      magnitude = limit;
      break;
    }
  }
  return static_cast<int>(negative ? -magnitude : magnitude);
}

void receiveViewScaleRequest(std::string_view text) {
  const int n = parseScaleText(text);
  // Wider than int, so n = INT_MAX does not overflow.
  const long long asked = static_cast<long long>(n) + 1;
  const long long percent = std::clamp<long long>(asked, kViewScaleMinPercent, kViewScaleMaxPercent);
  ScalePixels.store(static_cast<float>(percent), std::memory_order_release);
  IsScaleWithAnimation.store(true, std::memory_order_release);
  engine::log("%d View Scale", n);
  // Below 1 % the view would vanish or turn upside down; above 100 % it would be stretched.
  if (percent != asked)
    engine::log("ScaleMyView: %lld percent is outside %d..%d; %lld used", asked,
                kViewScaleMinPercent, kViewScaleMaxPercent, percent);
}

void applyViewScaleAtBuild(engine::Layer& layer) {
  // The flag goes down before the percentage is read: a request landing in between
  // raises it again and is animated next frame instead of being lost.
  IsScaleWithAnimation.exchange(false, std::memory_order_acq_rel);
  layer.setAnchorPoint({0.5f, 1.0f});
  layer.setScaleY(ScalePixels.load(std::memory_order_acquire) / 100.0f);
}

void applyViewScaleRequest(engine::Layer& layer) {
  if (!IsScaleWithAnimation.exchange(false, std::memory_order_acq_rel)) return;
  layer.setAnchorPoint({0.5f, 1.0f});
  const float scaleY = ScalePixels.load(std::memory_order_acquire) / 100.0f;
  layer.runAction(engine::ScaleTo::create(kViewScaleSeconds, 1.0f, scaleY));
  engine::log("View Scale");
}
