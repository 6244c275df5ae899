#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

// An SDL window with an OpenGL ES 2.0 context, current on the calling thread. The only user of
// SDL video in the engine; once a context has been made, SDL video and the GL library stay
// loaded until the process ends.
class GlWindow {
 public:
  struct Options {
    std::string title;
    int width = 800;
    int height = 480;
    bool resizable = true;
    bool hidden = false;
    // Use SDL's offscreen driver (GL through EGL, no display) unless SDL_VIDEODRIVER says otherwise.
    bool offscreen = false;
  };
  // Null, with `error` set, when SDL video, the window or the context cannot be had.
  static std::unique_ptr<GlWindow> create(const Options& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  unsigned windowId() const;
  void makeCurrent();
  void swap();
  // How many swaps ago the back buffer's pixels were drawn (EXT_buffer_age of EGL or GLX): 1 when
  // it still holds the last frame, 0 when its contents are unknown.
  int bufferAge() const;
  // Whether rectangles of the back buffer can be put on screen without a swap, leaving the back
  // buffer as it is (GLX_MESA_copy_sub_buffer), and doing so; (x, y) from the bottom-left.
  bool canCopyToFront() const;
  void copyToFront(int x, int y, int w, int h);
  // Destroys the GL context and makes a new one, current on return. False, with `error` set,
  // when the new one cannot be made (the window then has no context).
  bool recreateContext(std::string& error);
  bool hasContext() const { return context_ != nullptr; }
  // Size in pixels of what GL draws into (may differ from the window size on high-density screens).
  void drawableSize(int& w, int& h) const;
  void windowSize(int& w, int& h) const;

 private:
  GlWindow() = default;
  bool makeContext(std::string& error);
  bool glxCurrent() const;
  bool eglCurrent() const;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool video_ = false;
};

}  // namespace eng
