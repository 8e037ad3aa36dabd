/*
 * Compiles and links the GLSL programs embedded here as text, each the first time it is asked for.
 * programForKey() looks among the programs already built, then finds the source pair by name, and
 * build() links it and looks up its uniform locations once. A failure leaves no entry among the
 * programs, only a note that it was logged, so a later request tries again. Building needs a
 * current GL context; reload() drops the old names without deleting them, while clear() deletes
 * them.
 */
#include "engine/backend/gles/gles_shader_cache.h"

#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace engine {
namespace {

struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};

// gl_PointSize is set because points drawn without it have no defined size.
constexpr const char* kUColorVertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  gl_PointSize = 1.0;
}
)";

// GLSL ES gives floats in a fragment shader no default precision, so without the precision line
// this would not compile.
constexpr const char* kUColorFragment = R"(
precision mediump float;
uniform vec4 u_color;
void main() {
  gl_FragColor = u_color;
}
)";

// a_position is a vec4 though two floats are enough: GL fills in z = 0 and w = 1, and w = 1 lets
// the matrix's translation apply.
constexpr const char* kTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";

// Texture coordinates of big pictures need more than mediump's 10 bits where the GPU has more.
constexpr const char* kTextureColorFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// reload() builds each entry, and programForKey() knows no names but these.
constexpr ShaderSource kSources[] = {
    {GlesShaderCache::kPositionUColor, kUColorVertex, kUColorFragment},
    {GlesShaderCache::kPositionTextureColor, kTextureColorVertex, kTextureColorFragment},
};

const ShaderSource* sourceOf(std::string_view name) {
  for (const ShaderSource& s : kSources)
    if (name == s.name) return &s;
  return nullptr;
}

// The program flag must match the kind of object, as GL asks for the two kinds of log through
// different functions.
std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating NUL, so 1 means an empty log.
  if (length <= 1) return "no message";
  std::vector<char> text(static_cast<size_t>(length));
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  if (shader == 0) {
    error = "no shader object (no current GL context?)";
    return 0;
  }
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = infoLog(shader, false);
    // Deleted only after its log was read into error.
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool build(const ShaderSource& source, GlesProgram& out, std::string& error) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, source.vertex, error);
  if (vertex == 0) return false;
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, source.fragment, error);
  if (fragment == 0) {
    // The vertex shader did compile, so it would leak here without this.
    glDeleteShader(vertex);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  // Bindings take effect at the next link, so they come before glLinkProgram. Naming an attribute
  // the program lacks is no error, which lets both programs share this code.
  glBindAttribLocation(program, GlesProgram::kPositionAttribute, "a_position");
  glBindAttribLocation(program, GlesProgram::kTexCoordAttribute, "a_texCoord");
  glBindAttribLocation(program, GlesProgram::kColorAttribute, "a_color");
  glLinkProgram(program);
  // The program keeps what it needs; the shaders go once it is linked.
  glDeleteShader(vertex);
  // Both are still attached, so GL only marks them for deletion and frees them with the program.
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = infoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  out.id = program;
  out.matrix = glGetUniformLocation(program, "u_MVPMatrix");
  out.color = glGetUniformLocation(program, GlesShaderCache::kColorUniform);
  out.texture = glGetUniformLocation(program, "u_texture");
  return true;
}

}  // namespace

const GlesProgram* GlesShaderCache::programForKey(const std::string& key) {
  if (auto it = programs_.find(key); it != programs_.end()) return &it->second;
  const ShaderSource* source = sourceOf(key);
  if (!source) {
    // operator[] adds a false entry for a new name, so the first failure is logged and later ones
    // are silent.
    if (!failed_[key]) log("gles: no shader program \"%s\"", key.c_str());
    failed_[key] = true;
    return nullptr;
  }
  GlesProgram program;
  std::string error;
  if (!build(*source, program, error)) {
    if (!failed_[key]) log("gles: cannot build the program \"%s\": %s", key.c_str(), error.c_str());
    failed_[key] = true;
    return nullptr;
  }
  // After a success, a later failure of the same name is logged again.
  failed_.erase(key);
  return &programs_.emplace(key, program).first->second;
}

bool GlesShaderCache::reload() {
  programs_.clear();
  failed_.clear();
  bool all = true;
  // The call stands left of && so that the remaining programs are still built after one has
  // failed.
  for (const ShaderSource& s : kSources) all = programForKey(s.name) != nullptr && all;
  return all;
}

void GlesShaderCache::clear() {
  for (auto& [name, program] : programs_) glDeleteProgram(program.id);
  programs_.clear();
}

}  // namespace engine
