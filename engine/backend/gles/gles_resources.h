#pragma once
// What every gles renderer of the process shares in the one GL context the game draws
// with: the shader cache, the GPU copies of pictures (made from the shared decoded
// pictures of sdl_picture.h, so the software renderer and this one decode a file once),
// text pictures set by the sdl font service, and the buffers a batch streams through.
//
// When the context is lost (an Android surface made again), contextLost() forgets every
// GL name without deleting it (the names went with the context); what is asked for next
// is made again in the new context. Main (GL) thread only.

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/backend/gles/gles_shader_cache.h"

namespace engine {

class SdlFonts;
class Texture;
struct SdlPicture;

class GlesResources {
 public:
  /// A GL texture and its size in texels.
  struct Drawable {
    GLuint texture = 0;  ///< 0: nothing to draw with
    int width = 0, height = 0;
  };

  /// Quads one batch holds at most (its indices are 16 bits).
  static constexpr int kMaxQuads = 4096;

  /// The resources of the process's GL context.
  static GlesResources& instance();

  GlesResources(const GlesResources&) = delete;
  GlesResources& operator=(const GlesResources&) = delete;

  GlesShaderCache& shaders() { return shaders_; }

  /// The GL texture of texture's picture, uploaded on first use and again after the cache
  /// reloaded the picture or the context was lost. No texture (0) for a placeholder, a
  /// picture that cannot be decoded, or one wider or taller than the GPU takes (logged
  /// once): those are drawn as placeholders.
  Drawable textureFor(Texture& texture);
  /// The picture of text set in fontFile at points by the director's font service when it
  /// is the sdl one (else by one of the resources' own), white with the coverage in alpha;
  /// null when nothing is drawn (empty text, an unusable font, a failure; logged).
  const Drawable* text(const std::string& fontFile, int points, const std::string& text);
  /// A 1 x 1 opaque white texture (fills take their colour from the vertices).
  GLuint whiteTexture();
  /// The buffer vertices stream through, and the index buffer of kMaxQuads quads (0, 1, 2,
  /// 0, 2, 3 for each).
  GLuint vertexBuffer();
  GLuint quadIndexBuffer();
  /// The largest texture side the GPU takes.
  int maxTextureSide();

  /// Starts a drawing pass: textures of pictures no texture holds any more are deleted,
  /// and text pictures not drawn for kTextKeepPasses passes.
  void beginPass();
  /// Passes started so far.
  std::uint64_t passCount() const { return passes_; }

  /// The GL context was lost: forgets every name without deleting it.
  void contextLost();
  /// How many times the context was lost; GL objects of an earlier count are gone.
  std::uint64_t generation() const { return generation_; }
  /// Deletes every GL object made here (their context must be current) and forgets them;
  /// what is asked for next is made again. Tests call it before they destroy a context.
  void release();

  /// GPU copies of pictures held now.
  size_t pictureTextureCount() const { return pictures_.size(); }

 private:
  GlesResources();
  ~GlesResources();
  SdlFonts& fonts();

  static constexpr std::uint64_t kTextKeepPasses = 300;

  struct PictureEntry {
    std::weak_ptr<SdlPicture> picture;  // what the texture was made from
    Drawable drawable;
  };
  struct TextEntry {
    Drawable drawable;  // texture 0: nothing to draw
    std::uint64_t lastUsed = 0;
  };

  GlesShaderCache shaders_;
  std::unordered_map<const Texture*, PictureEntry> pictures_;
  std::map<std::tuple<std::string, int, std::string>, TextEntry> texts_;
  std::unique_ptr<SdlFonts> ownFonts_;
  GLuint white_ = 0, vertices_ = 0, indices_ = 0;
  int maxSide_ = 0;
  std::uint64_t passes_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
