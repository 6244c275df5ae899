#include "engine/platform/frame.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/custom_drawable.h"
#include "engine/render/gl_backend.h"
#include "engine/state/application.h"

namespace eng {

void renderApplication(Application& app, GlBackend& gl) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  gl.beginFrame();
  RenderContext ctx(&gl, app.stage().stageWidth(), app.stage().stageHeight());
  gl.setProjection(ctx.projection());
  app.render(ctx);
}

void notifyContextCreated(Application& app) {
  app.onContextCreated();
  std::vector<WeakRef<DisplayObject>> targets;
  collectListeners(&app.stage(), events::kContextCreated, targets);
  collectListeners(&app.overlay(), events::kContextCreated, targets);
  for (auto& ref : targets) {
    if (DisplayObject* o = ref.get()) {
      Event e(events::kContextCreated);
      o->dispatchEvent(e);
    }
  }
}

Snapshot readPixels(int width, int height) {
  Snapshot s;
  if (width <= 0 || height <= 0) return s;
  s.width = width;
  s.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> raw(row * height);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  s.rgba.resize(raw.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(s.rgba.data() + row * y, raw.data() + row * (height - 1 - y), row);
  }
  return s;
}

bool writePng(const std::string& path, const Snapshot& shot) {
  if (shot.empty() ||
      !stbi_write_png(path.c_str(), shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4)) {
    logLine("cannot write screenshot \"" + path + "\"");
    return false;
  }
  return true;
}

}  // namespace eng
