#include "engine/platform/frame.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <vector>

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
  // Encoded in memory, then written with every write and the close checked: a full disk or a
  // device such as /dev/full must not pass for a written picture.
  std::vector<unsigned char> png;
  auto collect = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    auto* bytes = static_cast<unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  bool ok = !shot.empty() &&
            stbi_write_png_to_func(collect, &png, shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4);
  if (ok) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (f && std::fclose(f) != 0) ok = false;
  }
  if (!ok) logLine("cannot write screenshot \"" + path + "\"");
  return ok;
}

}  // namespace eng
