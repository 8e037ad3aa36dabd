#pragma once
// A line (or lines, split at '\n') of text in a TrueType font.
//
// The content size is the text's size measured through the director's font service at the
// time the text, or the font size, is set. The font name is resolved once, when the label is
// made (see FontService::resolveFontFile): a missing font falls back to DejaVu Sans. The
// text is drawn in the node's colour and opacity (white by default), lines centred.

#include <string>

#include "engine/base/ref.h"
#include "engine/node/node.h"

namespace engine {

class Label : public Node {
 public:
  /// A label of text (UTF-8) in fontName ("helsinki" or "helsinki.ttf") at fontSize points.
  static RefPtr<Label> create(const std::string& text, const std::string& fontName,
                              float fontSize);

  /// Anchor (0.5, 0.5): a label is placed by its centre.
  Label();

  using Node::init;
  /// Builds the label (see create()).
  bool init(const std::string& text, const std::string& fontName, float fontSize);

  /// The text shown.
  const std::string& string() const { return text_; }
  /// Replaces the text and measures it again.
  void setString(const std::string& text);
  /// The font name as asked for.
  const std::string& fontName() const { return fontName_; }
  /// The font file used (for the renderer); empty when no font at all was found.
  const std::string& fontFile() const { return fontFile_; }
  /// Points.
  float fontSize() const { return fontSize_; }
  /// Changes the font size and measures the text again.
  void setFontSize(float size);

  /// Hands the label to the renderer.
  void draw(Renderer& renderer, const AffineTransform& toWorld) override;

 private:
  void measure();

  std::string text_;
  std::string fontName_;
  std::string fontFile_;
  float fontSize_ = 0;
};

}  // namespace engine
