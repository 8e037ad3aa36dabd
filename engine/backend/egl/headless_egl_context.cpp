/*
 * Creates an offscreen GL ES 2 context through EGL and manages which context is current on a
 * thread. create() gets the shared display, picks a config and then fills a new object step by
 * step with surface, context and renderer name. When a step fails, returning destroys the partly
 * filled object, and its destructor frees what was made so far. Handles are kept as void pointers,
 * null meaning not made, and are cast back for the EGL calls.
 */
#include "engine/backend/egl/headless_egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// eglGetError() reports on the latest EGL call of the thread and resets the code, so this must run
// straight after the call that failed.
std::string eglFailure(const char* what) {
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what,
                static_cast<unsigned>(eglGetError()));
  return text;
}

// The surfaceless platform's display, initialised once and kept for the process: every
// context of the process shares it, and terminating it would take theirs along.
EGLDisplay surfacelessDisplay(std::string& error) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::string failure;
  static bool tried = false;
  // Later calls repeat the first outcome without trying again; after a success failure is empty,
  // so error is cleared.
  if (tried) {
    error = failure;
    return display;
  }
  tried = true;
  // Asking without a display returns the client extensions, which can be read before any display
  // exists; null means EGL cannot list them.
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
    failure = "EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)";
    error = failure;
    return EGL_NO_DISPLAY;
  }
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    failure = "EGL has no eglGetPlatformDisplayEXT";
    error = failure;
    return EGL_NO_DISPLAY;
  }
  EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d == EGL_NO_DISPLAY) {
    failure = eglFailure("eglGetPlatformDisplayEXT(surfaceless)");
  } else if (!eglInitialize(d, nullptr, nullptr)) {
    failure = eglFailure("eglInitialize");
    d = EGL_NO_DISPLAY;
  }
  display = d;
  error = failure;
  return display;
}

}  // namespace

std::unique_ptr<HeadlessEglContext> HeadlessEglContext::create(int width, int height,
                                                               std::string& error) {
  if (width < 1 || height < 1) {
    error = "a pbuffer needs a size of at least 1 x 1";
    return nullptr;
  }
  EGLDisplay display = surfacelessDisplay(error);
  if (display == EGL_NO_DISPLAY) return nullptr;
  // The bound API is state of the calling thread and decides which kind of context
  // eglCreateContext() makes, so it is set first.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    error = eglFailure("eglBindAPI(GL ES)");
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                     EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // The call can succeed with no match at all, hence the extra test of the count. The 8-bit sizes
  // are minimums.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
    error = "no EGL config with an RGBA pbuffer for GL ES 2";
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique here.
  std::unique_ptr<HeadlessEglContext> out(new HeadlessEglContext);
  out->display_ = display;
  out->width_ = width;
  out->height_ = height;
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  out->surface_ = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (out->surface_ == EGL_NO_SURFACE) {
    error = eglFailure("eglCreatePbufferSurface");
    // Null tells the destructor that there is no surface to destroy.
    out->surface_ = nullptr;
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  out->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (out->context_ == EGL_NO_CONTEXT) {
    error = eglFailure("eglCreateContext(GL ES 2)");
    out->context_ = nullptr;
    return nullptr;
  }
  if (!out->makeCurrent()) {
    error = eglFailure("eglMakeCurrent");
    return nullptr;
  }
  // glGetString() needs a current context, so the name can only be read after makeCurrent().
  if (const GLubyte* name = glGetString(GL_RENDERER))
    out->renderer_ = reinterpret_cast<const char*>(name);
  return out;
}

HeadlessEglContext::~HeadlessEglContext() {
  EGLDisplay display = static_cast<EGLDisplay>(display_);
  // EGL puts off destroying a context that is still current, so it is released first; a different
  // current context is left alone.
  if (context_ && eglGetCurrentContext() == static_cast<EGLContext>(context_))
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
}

bool HeadlessEglContext::makeCurrent() {
  // The same pbuffer serves for drawing and reading, so glReadPixels() sees what was drawn.
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), static_cast<EGLSurface>(surface_),
                        static_cast<EGLSurface>(surface_), static_cast<EGLContext>(context_)) ==
         EGL_TRUE;
}

void HeadlessEglContext::releaseCurrent() {
  // A static call has no object to take the display from, so EGL is asked; with nothing current
  // there is nothing to release.
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY)
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace engine
