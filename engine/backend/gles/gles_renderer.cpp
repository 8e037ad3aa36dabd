/*
 * Draws nodes, primitives and the transition fade with GL ES 2, into the screen or a given
 * framebuffer. A pass runs from start() to finish(): textured quads, moved to world space on the
 * CPU, collect in a batch that goes out when texture or blend changes or it is full, while lines,
 * points and fans are drawn at once. Each kind sends the other's waiting work first, because draw
 * order decides what covers what. Programs, buffers and textures come from the one GlesResources
 * instance, and the GL state remembered here holds only within a pass.
 */
#include "engine/backend/gles/gles_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/gles/gles_resources.h"
#include "engine/backend/sdl/sdl_fonts.h"
#include "engine/base/log.h"
#include "engine/node/label.h"
#include "engine/node/particle_system.h"
#include "engine/node/primitives.h"
#include "engine/node/quad_geometry.h"
#include "engine/node/skeleton.h"
#include "engine/node/sprite.h"
#include "engine/node/texture.h"
#include "engine/services/file_system.h"
#include "engine/services/fonts.h"
#include "engine/time/director.h"

namespace engine {
namespace {

constexpr int kPlaceholderFontPoints = 12;
constexpr Color4B kPlaceholderFill{128, 128, 128, 255};
constexpr Color4B kPlaceholderOutline{255, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// Geometry this far out is skipped, as the software renderer skips it.
constexpr float kFarPixels = 1e6f;

// flushBatch() describes this layout to GL, so a changed field type needs a change there too. Four
// floats and four bytes make 20 bytes a vertex.
struct Vertex {
  float x, y;  // design points
  float u, v;  // texture coordinates, v down the picture
  GLubyte r, g, b, a;
};

// How a quad is blended onto what is behind it, as SDL's blend modes do it.
enum class Blend { Normal, Add };

// The negated test also sends NaN to 0. A value of 0.5 gives 127.5, which rounds to 128.
GLubyte toByte(float unit) {
  if (!(unit > 0)) return 0;
  if (unit >= 1) return 255;
  return static_cast<GLubyte>(std::lround(unit * 255.0f));
}

Color4B tintOf(const Node& node) {
  const Color3B c = node.displayedColor();
  return {c.r, c.g, c.b, node.displayedOpacity()};
}

// Factors above 1 saturate: a channel of 200 times 2 ends at 255, while 128 times 0.5 gives 64.
Color4B times(Color4B a, Color4F b) {
  auto mul = [](std::uint8_t x, float f) { return toByte(static_cast<float>(x) / 255.0f * f); };
  return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

// Whole-number division rounds down, so 128 with alpha 128 gives 64; alpha 255 leaves the colour
// as it is.
Color4B withAlpha(Color4B c, std::uint8_t alpha) {
  return {c.r, c.g, c.b, static_cast<std::uint8_t>(c.a * alpha / 255)};
}

// A destination factor of GL_ONE (1) adds the particles onto what is behind them.
Blend blendOf(BlendFunc blend) { return blend.destination == 1 ? Blend::Add : Blend::Normal; }

// A column-major 4 x 4 matrix of toWorld followed by the design area to clip space.
void clipMatrix(const AffineTransform& toWorld, Size design, GLfloat out[16]) {
  // Maps 0..width to -1..1: with 1024 points the scale is 2/1024, so x = 512 lands on 1 - 1 = 0. A
  // side without extent takes scale 1 instead of dividing by zero.
  const float sx = design.width > 0 ? 2.0f / design.width : 1;
  const float sy = design.height > 0 ? 2.0f / design.height : 1;
  const AffineTransform m = toWorld.then({sx, 0, 0, sy, -1, -1});
  // Written column by column as GL expects, so the translation sits in elements 12 and 13.
  const GLfloat values[16] = {m.a, m.b, 0, 0, m.c, m.d, 0, 0, 0, 0, 1, 0, m.tx, m.ty, 0, 1};
  std::copy(values, values + 16, out);
}

}  // namespace

// glGetString() gives null when no context is current, which makes this a test that needs no
// window system call.
bool hasCurrentGlesContext() { return glGetString(GL_VERSION) != nullptr; }

// Impl -----------------------------------------------------------------------------------

struct GlesRenderer::Impl {
  GLuint framebuffer = 0;
  bool screen = false;  // follows the director's frame size
  int width = 1, height = 1;
  Size design{1024, 768};
  Color4B clearColor{0, 0, 0, 255};
  // How many entries of the shared PrimitiveDrawing list this pass has dealt with; those from this
  // index on are still waiting.
  size_t primitivesDrawn = 0;
  int drawCalls = 0;

  // The batch: quads of one texture and blend, waiting to be drawn.
  std::vector<Vertex> batch;
  // Together with batchBlend this describes the waiting quads and means nothing while the batch is
  // empty.
  GLuint batchTexture = 0;
  Blend batchBlend = Blend::Normal;

  // What the GL state holds now (set at every pass start).
  const GlesProgram* program = nullptr;
  Blend blend = Blend::Normal;

  // What a drawing outside the frame found bound, given back at its end.
  GLint savedFramebuffer = 0;
  GLint savedViewport[4] = {0, 0, 0, 0};
  bool restore = false;

  std::string placeholderFont;
  bool placeholderFontResolved = false;
  // Codes already reported, so an error that comes back every frame gives one line per renderer.
  std::set<GLenum> loggedErrors;

  GlesResources& resources() const { return GlesResources::instance(); }

  static void logOnce(const std::string& line) { Director::instance().fileSystem().logOnce(line); }

  // The design area is stretched over the output: x = 512 of 1024 points on an 800 pixel wide
  // output is pixel 400. start() makes sure that the divisor is above zero.
  float pixelX(Point world) const { return world.x * static_cast<float>(width) / design.width; }
  float pixelY(Point world) const { return world.y * static_cast<float>(height) / design.height; }

  // False when the world points cannot show on the output (also for NaN or far-off ones).
  bool onScreen(const Point* world, size_t n) const {
    // Compares the bounding box, not the points, so a quad that covers the whole output with all
    // its corners outside still counts as visible.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (size_t i = 0; i < n; ++i) {
      const float x = pixelX(world[i]), y = pixelY(world[i]);
      // Written as a negated "less than" because comparisons with NaN are false, which makes NaN
      // fail here as well.
      if (!(std::fabs(x) < kFarPixels && std::fabs(y) < kFarPixels)) return false;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
    return n > 0 && maxX >= 0 && maxY >= 0 && minX <= static_cast<float>(width) &&
           minY <= static_cast<float>(height);
  }

  // Passes ---------------------------------------------------------------------------------

  void start(bool clear, bool outsideFrame) {
    GlesResources& res = resources();
    res.beginPass();
    // The screen's size is read anew for each pass, so a resized window is followed; a framebuffer
    // keeps the size it was created with.
    if (screen) {
      const Size frame = Director::instance().frameSize();
      width = std::max(1, static_cast<int>(std::lround(frame.width)));
      height = std::max(1, static_cast<int>(std::lround(frame.height)));
    }
    design = Director::instance().winSize();
    // With no usable design size, one design point is one pixel, and the divisions in pixelX() and
    // pixelY() stay valid.
    if (!(design.width > 0 && design.height > 0)) design = {static_cast<float>(width), static_cast<float>(height)};
    restore = outsideFrame;
    // Has to happen before this renderer binds its own framebuffer, or finish() would give back
    // the wrong one.
    if (outsideFrame) {
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
      glGetIntegerv(GL_VIEWPORT, savedViewport);
    }
    PrimitiveDrawing::instance().beginFrame();
    primitivesDrawn = 0;
    drawCalls = 0;
    batch.clear();
    batchTexture = 0;
    // Other code may have bound another program since the last pass; forgetting ours makes the
    // next useProgram() set everything up again.
    program = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Whatever the context's owner left set, the frame draws with this state.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    // Forced, because the remembered blend may no longer match what GL holds.
    setBlend(Blend::Normal, true);
    glActiveTexture(GL_TEXTURE0);
    // The clear comes after the state calls above because glClear() obeys the scissor test and the
    // colour mask.
    if (clear) {
      glClearColor(clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f,
                   clearColor.a / 255.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
  }

  void finish(bool withFade) {
    // Waiting primitives send the batch ahead of themselves; flushBatch() then covers the case
    // where only quads are left. The fade comes last so that it darkens all of it.
    flushPrimitives();
    flushBatch();
    if (withFade) fade();
    // Also switches the vertex attribute arrays off, so code that uses the context next does not
    // find them enabled.
    useProgram(nullptr);
    checkErrors();
    if (restore) {
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
      glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
      restore = false;
    }
  }

  void checkErrors() {
    // GL can hold several error flags and returns one per call, so they are read until none is
    // left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (loggedErrors.insert(e).second) log("gles: OpenGL error 0x%04X while drawing", static_cast<unsigned>(e));
    }
  }

  // State ----------------------------------------------------------------------------------

  void setBlend(Blend b, bool force = false) {
    if (b == blend && !force) return;
    blend = b;
    // SDL's formulas: blend is src * srcA + dst * (1 - srcA) with alpha srcA + dstA * (1 -
    // srcA); add is src * srcA + dst with the destination's alpha kept.
    if (b == Blend::Add)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }

  void useProgram(const GlesProgram* p) {
    if (p == program) return;
    // Programs with a texture use all three attributes, the others only the position. Left
    // enabled, the extra arrays would read with the batch's layout from a buffer that plain() has
    // filled with bare positions.
    if (program && program->texture >= 0) {
      glDisableVertexAttribArray(GlesProgram::kTexCoordAttribute);
      glDisableVertexAttribArray(GlesProgram::kColorAttribute);
    }
    program = p;
    if (!p) {
      glDisableVertexAttribArray(GlesProgram::kPositionAttribute);
      glUseProgram(0);
      return;
    }
    glUseProgram(p->id);
    glEnableVertexAttribArray(GlesProgram::kPositionAttribute);
    if (p->texture >= 0) {
      glEnableVertexAttribArray(GlesProgram::kTexCoordAttribute);
      glEnableVertexAttribArray(GlesProgram::kColorAttribute);
      // The sampler reads texture unit 0, the one start() makes active.
      glUniform1i(p->texture, 0);
    }
  }

  const GlesProgram* textured() {
    return resources().shaders().programForKey(GlesShaderCache::kPositionTextureColor);
  }
  const GlesProgram* uColor() {
    return resources().shaders().programForKey(GlesShaderCache::kPositionUColor);
  }

  // The batch ------------------------------------------------------------------------------

  void flushBatch() {
    if (batch.empty()) return;
    const GlesProgram* p = textured();
    // Without the program the quads are dropped, so they do not pile up or block the next texture.
    if (!p) {
      batch.clear();
      return;
    }
    useProgram(p);
    setBlend(batchBlend);
    GLfloat matrix[16];
    // The vertices are in world space already, so the matrix only takes the design area to clip
    // space.
    clipMatrix(AffineTransform::identity(), design, matrix);
    glUniformMatrix4fv(p->matrix, 1, GL_FALSE, matrix);
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindBuffer(GL_ARRAY_BUFFER, resources().vertexBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)),
                 batch.data(), GL_STREAM_DRAW);
    // Set again after each upload: a pointer call records the buffer bound at that moment, and
    // plain() describes the same buffer with another layout.
    glVertexAttribPointer(GlesProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(GlesProgram::kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(GlesProgram::kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, resources().quadIndexBuffer());
    // Four vertices and six indices a quad: 40 waiting vertices are 10 quads and draw 60 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    ++drawCalls;
    batch.clear();
  }

  // Adds a quad over the world points q (bottom-left, bottom-right, top-right, top-left)
  // showing texels t of d.
  void quad(const Point q[4], const GlesResources::Drawable& d, Texels t, Color4B color,
            Blend b) {
    if (color.a == 0) return;
    if (!onScreen(q, 4)) return;
    // Primitives recorded before this quad must lie under it. Coming after the two tests above,
    // this leaves the batch unbroken when the quad is not drawn at all.
    flushPrimitives();
    // One draw call can use one texture and one blend, and no more quads than the shared index
    // buffer covers.
    if (!batch.empty() && (batchTexture != d.texture || batchBlend != b ||
                           batch.size() / 4 >= static_cast<size_t>(GlesResources::kMaxQuads)))
      flushBatch();
    batchTexture = d.texture;
    batchBlend = b;
    const float tw = static_cast<float>(std::max(d.width, 1));
    const float th = static_cast<float>(std::max(d.height, 1));
    const float u[4] = {t.x0 / tw, t.x1 / tw, t.x1 / tw, t.x0 / tw};
    // Points count upwards but texture rows downwards, so the bottom corners take y1: rows 0 to 32
    // of a 64 row texture give v = 0.5 at the bottom and 0 at the top.
    const float v[4] = {t.y1 / th, t.y1 / th, t.y0 / th, t.y0 / th};
    for (int i = 0; i < 4; ++i)
      batch.push_back({q[i].x, q[i].y, u[i], v[i], color.r, color.g, color.b, color.a});
  }

  // Applying toWorld here rather than in the shader lets quads of nodes with different transforms
  // share a batch.
  void texturedQuad(const AffineTransform& toWorld, const Point corners[4],
                    const GlesResources::Drawable& d, Texels t, Color4B color, Blend b) {
    Point q[4];
    for (int i = 0; i < 4; ++i) q[i] = toWorld.apply(corners[i]);
    quad(q, d, t, color, b);
  }

  void fill(const AffineTransform& toWorld, const Point corners[4], Color4B color,
            Blend b = Blend::Normal) {
    // A solid box is a quad over the middle of a single white texel, so the tint shows unchanged
    // and the box can go through the batch like a picture.
    const GlesResources::Drawable white{resources().whiteTexture(), 1, 1};
    texturedQuad(toWorld, corners, white, {0.5f, 0.5f, 0.5f, 0.5f}, color, b);
  }

  // Lines, points and fans in one colour, through "ShaderPosition_uColor".
  void plain(GLenum mode, const std::vector<Point>& points, const AffineTransform& toWorld,
             Color4F color) {
    if (points.empty()) return;
    // Quads queued earlier belong beneath. Waiting primitives are not flushed here, since
    // flushPrimitives() itself gets here through primitive(); a caller with other work does that
    // first.
    flushBatch();
    const GlesProgram* p = uColor();
    if (!p) return;
    useProgram(p);
    setBlend(Blend::Normal);
    GLfloat matrix[16];
    // Unlike the batch, these points are uploaded untransformed, and the matrix carries toWorld.
    clipMatrix(toWorld, design, matrix);
    glUniformMatrix4fv(p->matrix, 1, GL_FALSE, matrix);
    glUniform4f(p->color, color.r, color.g, color.b, color.a);
    std::vector<GLfloat> xy;
    xy.reserve(points.size() * 2);
    for (const Point& pt : points) xy.insert(xy.end(), {pt.x, pt.y});
    glBindBuffer(GL_ARRAY_BUFFER, resources().vertexBuffer());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(xy.size() * sizeof(GLfloat)), xy.data(),
                 GL_STREAM_DRAW);
    // A stride of 0 means tightly packed pairs, read from the start of the buffer just filled.
    glVertexAttribPointer(GlesProgram::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(mode, 0, static_cast<GLsizei>(points.size()));
    ++drawCalls;
  }

  // Placeholders ---------------------------------------------------------------------------

  const std::string& placeholderFontFile() {
    if (!placeholderFontResolved) {
      // The system's DejaVu Sans by its full name (no log line); the assets' copy otherwise.
      placeholderFont =
          Director::instance().fonts().resolveFontFile(FontService::kSystemDefaultFont);
      placeholderFontResolved = true;
    }
    return placeholderFont;
  }

  // A grey box outlined in magenta with name written inside, over the corners.
  void placeholder(const AffineTransform& toWorld, const Point corners[4], const std::string& name,
                   std::uint8_t alpha) {
    if (alpha == 0) return;
    fill(toWorld, corners, withAlpha(kPlaceholderFill, alpha));
    Point world[4];
    for (int i = 0; i < 4; ++i) world[i] = toWorld.apply(corners[i]);
    // fill() leaves out an off-screen box by itself; this test spares the outline and the name,
    // including the work of making its text.
    if (!onScreen(world, 4)) return;
    flushPrimitives();
    const Color4B o = kPlaceholderOutline;
    plain(GL_LINE_LOOP, {world, world + 4}, AffineTransform::identity(),
          {o.r / 255.0f, o.g / 255.0f, o.b / 255.0f, alpha / 255.0f});

    if (name.empty()) return;
    const GlesResources::Drawable* label =
        resources().text(placeholderFontFile(), kPlaceholderFontPoints, name);
    if (!label) return;
    const std::optional<Corners> text = placeholderText(corners, label->width, label->height);
    if (!text) return;
    texturedQuad(toWorld, text->data(), *label, wholeTexture(label->width, label->height),
                 withAlpha(kWhite, alpha), Blend::Normal);
  }

  // Primitives -----------------------------------------------------------------------------

  void flushPrimitives() {
    const auto& draws = PrimitiveDrawing::instance().draws();
    // The list is shared between renderers, so the count is capped in case the list is shorter now
    // than when this renderer last looked.
    primitivesDrawn = std::min(primitivesDrawn, draws.size());
    if (primitivesDrawn == draws.size()) return;
    // Quads still in the batch are older than the waiting primitives, because quad() empties the
    // list before it adds one, so they go first.
    flushBatch();
    for (; primitivesDrawn < draws.size(); ++primitivesDrawn) primitive(draws[primitivesDrawn]);
  }

  void primitive(const PrimitiveDraw& draw) {
    std::vector<Point> world(draw.vertices.size());
    // Used only for the visibility test; the drawing itself hands the untransformed points and
    // toWorld to the GPU.
    for (size_t i = 0; i < world.size(); ++i) world[i] = draw.toWorld.apply(draw.vertices[i]);
    if (!onScreen(world.data(), world.size())) return;
    // The colour as the software renderer takes it, in whole bytes.
    const Color4F c = draw.color;
    // Rounding to bytes and back turns 0.5 into 128/255, about 0.502, and brings values outside
    // 0..1 into range.
    const Color4F color{toByte(c.r) / 255.0f, toByte(c.g) / 255.0f, toByte(c.b) / 255.0f,
                        toByte(c.a) / 255.0f};
    const size_t n = draw.vertices.size();
    switch (draw.mode) {
      case PrimitiveMode::Points:
        plain(GL_POINTS, draw.vertices, draw.toWorld, color);
        break;
      case PrimitiveMode::Lines:
        // An odd last point has no partner and is left out: 5 points give 2 lines from the first
        // 4.
        plain(GL_LINES, {draw.vertices.begin(), draw.vertices.begin() + static_cast<std::ptrdiff_t>(n / 2 * 2)},
              draw.toWorld, color);
        break;
      case PrimitiveMode::LineLoop:
        // A loop of a single point has no line to show, so it is drawn as a point.
        plain(n == 1 ? GL_POINTS : GL_LINE_LOOP, draw.vertices, draw.toWorld, color);
        break;
      case PrimitiveMode::TriangleFan:
        if (n >= 3) plain(GL_TRIANGLE_FAN, draw.vertices, draw.toWorld, color);
        break;
    }
  }

  void fade() {
    Director& director = Director::instance();
    if (!director.isInTransition()) return;
    // Darkens to black over the first half, brightens back over the second.
    const float p = director.transitionProgress();
    // Gives 0 at p = 0, 0.5 at 0.25, full black at 0.5 and 0 again at 1.
    const float black = 1 - std::fabs(1 - 2 * p);
    const std::vector<Point> whole = {
        {0, 0}, {design.width, 0}, {design.width, design.height}, {0, design.height}};
    plain(GL_TRIANGLE_FAN, whole, AffineTransform::identity(), {0, 0, 0, toByte(black) / 255.0f});
  }
};

// GlesRenderer ---------------------------------------------------------------------------

GlesRenderer::GlesRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is a complete type, as destroying the pointer to it requires.
GlesRenderer::~GlesRenderer() = default;

std::unique_ptr<GlesRenderer> GlesRenderer::createForScreen() {
  if (!hasCurrentGlesContext()) {
    log("gles: no GL context is current; nothing can be drawn");
    return nullptr;
  }
  GlesShaderCache& shaders = GlesResources::instance().shaders();
  // Asking for both programs now turns a failed build into a null renderer at once instead of
  // frames with nothing in them.
  if (!shaders.programForKey(GlesShaderCache::kPositionTextureColor) ||
      !shaders.programForKey(GlesShaderCache::kPositionUColor)) {
    log("gles: the shader programs cannot be built; nothing can be drawn");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->screen = true;
  // Name 0 stands for the default framebuffer of the context.
  impl->framebuffer = 0;
  const Size frame = Director::instance().frameSize();
  impl->width = std::max(1, static_cast<int>(std::lround(frame.width)));
  impl->height = std::max(1, static_cast<int>(std::lround(frame.height)));
  return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

std::unique_ptr<GlesRenderer> GlesRenderer::createForFramebuffer(GLuint framebuffer, int width,
                                                                 int height) {
  if (width < 1 || height < 1 || width > RenderTexture::kMaxSide || height > RenderTexture::kMaxSide) {
    log("gles: cannot draw into %d x %d pixels", width, height);
    return nullptr;
  }
  if (!hasCurrentGlesContext()) {
    log("gles: no GL context is current; nothing can be drawn");
    return nullptr;
  }
  // The programs are not checked on this path; without them flushBatch() and plain() draw nothing.
  auto impl = std::make_unique<Impl>();
  impl->framebuffer = framebuffer;
  impl->width = width;
  impl->height = height;
  return std::unique_ptr<GlesRenderer>(new GlesRenderer(std::move(impl)));
}

void GlesRenderer::beginFrame() { impl_->start(true, false); }

void GlesRenderer::endFrame() { impl_->finish(true); }

// Also saves the bound framebuffer and viewport for endDrawing() to give back, so a drawing into a
// texture can take place in the middle of a screen frame.
void GlesRenderer::beginDrawing(bool clear) { impl_->start(clear, true); }

// Leaves out the transition fade, which belongs to the finished screen and would otherwise darken
// a texture's contents too.
void GlesRenderer::endDrawing() { impl_->finish(false); }

// Only stored; it shows at the next pass that clears.
void GlesRenderer::setClearColor(Color4B color) { impl_->clearColor = color; }

Size GlesRenderer::outputSize() const {
  return {static_cast<float>(impl_->width), static_cast<float>(impl_->height)};
}

GLuint GlesRenderer::framebuffer() const { return impl_->framebuffer; }

// Counted from the start of the latest pass, as start() sets it back to 0.
int GlesRenderer::drawCalls() const { return impl_->drawCalls; }

void GlesRenderer::drawSprite(const Sprite& sprite, const AffineTransform& toWorld) {
  Texture* texture = sprite.texture();
  const Color4B tint = tintOf(sprite);
  if (!texture || tint.a == 0) return;
  const GlesResources::Drawable d = impl_->resources().textureFor(*texture);
  // No GL texture could be had, so a box of the sprite's content size, labelled with the file
  // name, takes its place.
  if (!d.texture) {
    impl_->placeholder(toWorld, rectCorners(sprite.contentSize()).data(), texture->fileName(), tint.a);
    return;
  }
  const TexturedQuad q = spriteQuad(sprite, d.width, d.height);
  impl_->texturedQuad(toWorld, q.corners.data(), d, q.texels, tint, Blend::Normal);
}

void GlesRenderer::drawLabel(const Label& label, const AffineTransform& toWorld) {
  const Color4B tint = tintOf(label);
  if (tint.a == 0 || label.string().empty() || !(label.fontSize() > 0)) return;
  // The cap comes before rounding, so a huge size stays within int. A size of 12.4 becomes 12, and
  // 0.3 is raised to 1.
  const float size = std::min(label.fontSize(), static_cast<float>(SdlFonts::kMaxTextSide));
  const int points = std::max(1, static_cast<int>(std::lround(size)));
  const GlesResources::Drawable* text =
      impl_->resources().text(label.fontFile(), points, label.string());
  if (!text) return;
  // The text at its own size, centred on the content (they match when the sdl font service
  // measured it).
  impl_->texturedQuad(toWorld, centredText(label.contentSize(), text->width, text->height).data(), *text,
                      wholeTexture(text->width, text->height), tint, Blend::Normal);
}

void GlesRenderer::drawParticles(const ParticleSystem& system, const AffineTransform& toWorld) {
  const Color4B tint = tintOf(system);
  if (system.particles().empty() || tint.a == 0) return;
  // Looked up once for the whole system, so its particles share texture and blend and can go out
  // in one batch.
  const GlesResources::Drawable d =
      system.texture() ? impl_->resources().textureFor(*system.texture()) : GlesResources::Drawable{};
  const Texels whole = wholeTexture(d.width, d.height);
  const Blend blend = blendOf(system.blendFunc());
  for (const auto& p : system.particles()) {
    // Skips sizes of zero or less, and NaN too.
    if (!(p.size > 0)) continue;
    // The node's tint and the particle's own colour multiply: node opacity 128 with particle alpha
    // 0.5 gives 64.
    const Color4B color = times(tint, p.color);
    if (color.a == 0) continue;
    const Corners corners = particleCorners(system, p);
    if (d.texture)
      impl_->texturedQuad(toWorld, corners.data(), d, whole, color, blend);
    else
      impl_->fill(toWorld, corners.data(), color, blend);
  }
}

void GlesRenderer::drawSkeleton(const SkeletonAnimation& skeleton, const AffineTransform& toWorld) {
  const Color4B tint = tintOf(skeleton);
  if (tint.a == 0) return;
  for (const auto& q : skeleton.attachmentQuads()) {
    const Color4B color = times(tint, q.color);
    const GlesResources::Drawable d =
        q.texture ? impl_->resources().textureFor(*q.texture) : GlesResources::Drawable{};
    // Only the alpha of the colour reaches the placeholder, whose grey and magenta stay the same
    // whatever the tint.
    if (!d.texture) {
      impl_->placeholder(toWorld, q.corners, q.region, color.a);
      continue;
    }
    // An attachment for which no quad comes back is left out without a placeholder.
    if (const std::optional<TexturedQuad> drawn = attachmentQuad(q, d.width, d.height))
      impl_->texturedQuad(toWorld, drawn->corners.data(), d, drawn->texels, color, Blend::Normal);
  }
}

Image GlesRenderer::captureFrame() const {
  // Despite being const, this draws what is still waiting, so that the picture includes it. It
  // must come before the framebuffer binding is changed below.
  impl_->flushPrimitives();
  impl_->flushBatch();
  Image image;
  image.width = impl_->width;
  image.height = impl_->height;
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(image.height));
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->framebuffer);
  // Older errors are thrown away so that the check after glReadPixels() sees only what the reading
  // caused.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Rows of four-byte pixels are multiples of 4 long, so this alignment adds no padding: 3 pixels
  // are exactly 12 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const GLenum error = glGetError();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (error != GL_NO_ERROR) {
    log("gles: cannot read the frame's pixels (OpenGL error 0x%04X)", static_cast<unsigned>(error));
    return {};
  }
  // GL's rows run from the bottom up.
  image.rgba.resize(bottomUp.size());
  // For a height of 3, picture row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(image.height - 1 - y)),
                row, image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
  return image;
}

bool GlesRenderer::savePng(const std::string& path) const {
  const std::vector<std::uint8_t> png = encodePng(captureFrame());
  // When encoding yields no bytes nothing is written, so a file already at path stays as it was.
  if (png.empty()) return false;
  return Director::instance().fileSystem().writeFileAtomically(path, png);
}

}  // namespace engine
