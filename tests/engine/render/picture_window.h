#pragma once
// The hidden window and GL renderer that picture tests draw with. Without a display (plain
// ctest) the window is not opened and the test skips with the reason; under xvfb-run it
// draws through Mesa's software OpenGL.
//
//   std::string why;
//   auto window = picture::OpenWindow(1280, 720, why);
//   if (!window) GTEST_SKIP() << why;
//   engine::Engine engine;
//   engine::RenderSystem& renderer = picture::AddRenderer(engine, *window);

#include <cstdlib>
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"

namespace picture {

inline std::unique_ptr<app::Window> OpenWindow(int width, int height, std::string& why) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        why = "no display: run the picture tests under xvfb-run";
        return nullptr;
    }
    std::string error;
    app::WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    auto window = app::Window::Open(options, error);
    if (!window) why = "no OpenGL window: " + error;
    return window;
}

/// The GL renderer on `window`, added to `engine` (the window must outlive the engine).
inline engine::RenderSystem& AddRenderer(engine::Engine& engine, app::Window& window) {
    auto device = std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{window.es(), {}});
    EXPECT_TRUE(device->ok());
    return engine.AddSystem<engine::RenderSystem>(std::move(device));
}

/// Pixels whose colour differs by more than a step of rounding in some channel (all of
/// them when the sizes differ).
inline int DifferentPixels(const engine::PixelImage& a, const engine::PixelImage& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height;
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 2) {
                ++n;
                break;
            }
    return n;
}

}  // namespace picture
