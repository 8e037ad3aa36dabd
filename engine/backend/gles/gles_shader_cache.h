#pragma once
// The OpenGL ES 2 programs the gles backend draws with, by name, built in the GL context
// current when they are first asked for:
//   - "ShaderPosition_uColor": attribute 0 the position (two floats), one colour uniform
//     "u_color"; what debug views and layers' own drawing hooks draw through (primitives.h);
//   - "ShaderPositionTextureColor": position, texture coordinates and a vertex colour that
//     modulates the texture; sprites, labels, particles and skeletons.
// Both take the matrix "u_MVPMatrix" from design points to clip space. Main (GL) thread only.

#include <GLES2/gl2.h>

#include <map>
#include <string>

namespace engine {

/// A linked program and the locations its draws set.
struct GlesProgram {
  /// Attribute locations, bound before linking.
  static constexpr GLuint kPositionAttribute = 0;
  static constexpr GLuint kTexCoordAttribute = 1;
  static constexpr GLuint kColorAttribute = 2;

  GLuint id = 0;
  GLint matrix = -1;   ///< "u_MVPMatrix"
  GLint color = -1;    ///< "u_color", -1 in a program without it
  GLint texture = -1;  ///< "u_texture", -1 in a program without it
};

class GlesShaderCache {
 public:
  static constexpr const char* kPositionUColor = "ShaderPosition_uColor";
  static constexpr const char* kColorUniform = "u_color";
  static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";

  GlesShaderCache() = default;
  GlesShaderCache(const GlesShaderCache&) = delete;
  GlesShaderCache& operator=(const GlesShaderCache&) = delete;

  /// The program called key, built on first use; null for a name the cache does not know
  /// or a program the driver cannot build (logged once, with the driver's message). The
  /// pointer stays valid until clear(), forget() or reload().
  const GlesProgram* programForKey(const std::string& key);
  /// Builds every known program again in the current context (after the old context was
  /// lost: its programs went with it, so nothing is deleted). True when all were built.
  bool reload();
  /// Deletes the programs; their context must be current.
  void clear();
  /// Forgets the programs without deleting them: their context is gone.
  void forget() { programs_.clear(); }

 private:
  std::map<std::string, GlesProgram, std::less<>> programs_;
  std::map<std::string, bool, std::less<>> failed_;  // logged once per name
};

}  // namespace engine
