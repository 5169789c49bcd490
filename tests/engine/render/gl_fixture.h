#pragma once
// A hidden window with an OpenGL context, an engine and the GL renderer. Tests that need
// it skip (with the reason) when there is no display, so plain ctest passes and
// xvfb-run ctest draws.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"

class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override { Open(false); }

    void Open(bool es) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display: run the rendering tests under xvfb-run";
        std::string error;
        app::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        options.preferEs = es;
        window = app::Window::Open(options, error);
        if (!window) GTEST_SKIP() << "no OpenGL window: " << error;
        StartEngine();
    }

    /// A new engine and renderer in the same window, with an empty scene: what a first
    /// frame draws from scratch.
    void StartEngine() {
        renderer = nullptr;
        engine.reset();
        engine::QualitySettings::Reset();
        engine = std::make_unique<engine::Engine>();
        auto device = std::make_unique<engine::gl::GlDevice>(engine::gl::GlDeviceOptions{window->es(), {}});
        gl = device.get();
        ASSERT_TRUE(gl->ok());
        renderer = &engine->AddSystem<engine::RenderSystem>(std::move(device));
        engine->CreateEmptyScene("Test");
    }

    void TearDown() override {
        engine.reset();
        window.reset();
        engine::QualitySettings::Reset();
    }

    engine::PixelImage Draw(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.0f / 60.0f);
        engine::PixelImage image;
        EXPECT_TRUE(renderer->ReadLastFrame(image));
        return image;
    }

    std::unique_ptr<app::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::gl::GlDevice* gl = nullptr;
    engine::RenderSystem* renderer = nullptr;
};
