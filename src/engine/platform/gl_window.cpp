#include "engine/platform/gl_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

#include <cstdlib>
#include <cstring>

namespace eng {

namespace {
// Once SDL video and its GL library have worked they stay up for the rest of the process:
// reloading EGL and the driver costs tens of milliseconds per window, and Mesa's driver leaves
// allocations behind each time it is unloaded.
void pinVideoAndGl() {
  static bool pinned = false;
  if (pinned) return;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  if (SDL_GL_LoadLibrary(nullptr) == 0) {
    pinned = true;
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}
// Two raster threads for Mesa's llvmpipe unless set: one per core costs more CPU keeping in step
// than it saves, and one alone leaves a busy frame little room. Set before main, while no other
// thread can be reading the environment.
const bool leanSoftwareGl = setenv("LP_NUM_THREADS", "2", 0) == 0;
}  // namespace

std::unique_ptr<GlWindow> GlWindow::create(const Options& o, std::string& error) {
  const bool hint = o.offscreen && !std::getenv("SDL_VIDEODRIVER");
  if (hint) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  std::unique_ptr<GlWindow> w(new GlWindow());
  const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  // The choice holds for this start of SDL video only.
  if (hint) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  w->video_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
  if (!w->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  if (!w->makeContext(error)) return nullptr;
  pinVideoAndGl();
  return w;
}

bool GlWindow::makeContext(std::string& error) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("GL ES 2 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Frames are paced by the host's clock, not by the display.
  SDL_GL_SetSwapInterval(0);
  return true;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned GlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void GlWindow::makeCurrent() {
  if (context_) SDL_GL_MakeCurrent(window_, context_);
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::recreateContext(std::string& error) {
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  return makeContext(error);
}

namespace {
// Whether a library is already loaded (by SDL): asking for a symbol of one that is not would make
// the GL dispatcher load, or fail to load, a second GL stack.
bool loaded(const char* lib) {
  void* h = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

bool hasWord(const char* list, const char* word) {
  if (!list) return false;
  const std::size_t n = std::strlen(word);
  for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word)) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}
}  // namespace

bool GlWindow::glxCurrent() const {
  return context_ && (loaded("libGLX.so.0") || loaded("libGL.so.1")) &&
         glXGetCurrentContext() == static_cast<GLXContext>(context_);
}

bool GlWindow::eglCurrent() const {
  return context_ && loaded("libEGL.so.1") && eglGetCurrentContext() == static_cast<EGLContext>(context_);
}

int GlWindow::bufferAge() const {
  if (eglCurrent()) {
    EGLDisplay dpy = eglGetCurrentDisplay();
    EGLSurface surf = eglGetCurrentSurface(EGL_DRAW);
    EGLint age = 0;
    if (hasWord(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_EXT_buffer_age") &&
        eglQuerySurface(dpy, surf, EGL_BUFFER_AGE_EXT, &age)) {
      return age > 0 ? age : 0;
    }
    return 0;
  }
  if (glxCurrent()) {
    Display* dpy = glXGetCurrentDisplay();
    GLXDrawable d = glXGetCurrentDrawable();
    if (!dpy || !d || !hasWord(glXQueryExtensionsString(dpy, DefaultScreen(dpy)), "GLX_EXT_buffer_age")) return 0;
    unsigned age = 0;
    glXQueryDrawable(dpy, d, GLX_BACK_BUFFER_AGE_EXT, &age);
    return static_cast<int>(age);
  }
  return 0;
}

bool GlWindow::canCopyToFront() const {
  if (!glxCurrent()) return false;
  Display* dpy = glXGetCurrentDisplay();
  return dpy && glXGetCurrentDrawable() &&
         hasWord(glXQueryExtensionsString(dpy, DefaultScreen(dpy)), "GLX_MESA_copy_sub_buffer");
}

void GlWindow::copyToFront(int x, int y, int w, int h) {
  if (!glxCurrent()) return;
  glXCopySubBufferMESA(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, w, h);
}

void GlWindow::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

void GlWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

}  // namespace eng
