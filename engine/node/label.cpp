/*
 * Keeps a text, its font and a content size that matches them: init() resolves the font file once,
 * each change of text or font size runs measure(), and draw() passes the label itself to the
 * renderer.
 */
#include "engine/node/label.h"

#include "engine/base/log.h"
#include "engine/node/renderer.h"
#include "engine/services/fonts.h"
#include "engine/time/director.h"

namespace engine {

RefPtr<Label> Label::create(const std::string& text, const std::string& fontName,
                            float fontSize) {
  return createNode<Label>(text, fontName, fontSize);
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

bool Label::init(const std::string& text, const std::string& fontName, float fontSize) {
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize;
  fontFile_ = Director::instance().fonts().resolveFontFile(fontName);
  measure();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  measure();
}

void Label::setFontSize(float size) {
  fontSize_ = size;
  measure();
}

void Label::measure() {
  // The negated comparison also catches NaN, which a plain "<= 0" would let through.
  if (!(fontSize_ > 0))
    log("label: font size %g of \"%s\" is not positive; nothing shown", fontSize_, text_.c_str());
  setContentSize(Director::instance().fonts().measure(fontFile_, fontSize_, text_));
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
  renderer.drawLabel(*this, toWorld);
}

}  // namespace engine
