// What the interface hands the renderer: paint order, textures, clipping, opacity.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_world.h"

namespace engine {
namespace {

using testing::UiWorld;

std::uint8_t AlphaOf(std::uint32_t packed) { return static_cast<std::uint8_t>(packed >> 24); }

TEST(UiDrawList, PaintsCanvasesInSortingOrderWithTheirTexturesAndClips) {
    UiWorld w({1080, 1920});
    Object* top = ui::CreateCanvas("Top", {1080, 1920}, 10);
    ui::CreatePanel("Red", top, {0, 0}, {100, 100}, Color::Hex(0xFF0000), 0, {0, 0});
    Object* bottom = ui::CreateCanvas("Bottom", {1080, 1920}, 0);
    Object* view = ui::CreateElement("View", bottom, {0, 0}, {300, 300}, {0, 0});
    view->AddComponent<RectMask2D>();
    ui::CreateLabel("Text", view, "Hi", {0, 0}, {300, 100}, {0, 0});

    const DrawList& list = w.ui.BuildDrawList();
    ASSERT_GE(list.commands.size(), 2u);
    // The label (bottom canvas) first, with the glyph atlas and the view's clip ...
    EXPECT_EQ(list.commands.front().texture, w.ui.fonts().atlasTexture());
    EXPECT_TRUE(list.commands.front().scissor);
    EXPECT_EQ(list.commands.front().scissorRect, (Rect{0, 0, 300, 300}));
    // ... then the red square on top, untextured and unclipped.
    const DrawCommand& last = list.commands.back();
    EXPECT_EQ(last.texture, kWhiteTexture);
    EXPECT_FALSE(last.scissor);
    EXPECT_EQ(list.vertices[list.indices[last.firstIndex]].color, PackColor(Color::Hex(0xFF0000)));
    EXPECT_EQ(list.screenSize, Vec2(1080, 1920));

    // The atlas was written to and says so.
    const Bitmap* atlas = w.ui.textures().Get(w.ui.fonts().atlasTexture());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format, PixelFormat::Alpha8);
    EXPECT_TRUE(std::any_of(atlas->pixels.begin(), atlas->pixels.end(), [](std::uint8_t p) { return p > 0; }));
    const auto version = atlas->version;
    w.ui.BuildDrawList();
    EXPECT_EQ(atlas->version, version);  // nothing new to rasterise
}

TEST(UiDrawList, GroupOpacityMultipliesAndRoundedPanelsHaveSoftEdges) {
    UiWorld w({1080, 1920});
    Object* canvas = ui::CreateCanvas("C", {1080, 1920});
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* panel = ui::CreatePanel("Panel", canvas, {0, 0}, {400, 300}, ui::kPanelColor, 24);
    panel->shadow = UiShadow{};
    const DrawList& list = w.ui.BuildDrawList();
    ASSERT_FALSE(list.vertices.empty());
    std::uint8_t maxAlpha = 0, minAlpha = 255;
    float minX = 1e9f, maxX = -1e9f;
    for (const DrawVertex& v : list.vertices) {
        maxAlpha = std::max(maxAlpha, AlphaOf(v.color));
        minAlpha = std::min(minAlpha, AlphaOf(v.color));
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_EQ(maxAlpha, static_cast<std::uint8_t>(std::lround(0.92f * 0.5f * 255)));
    EXPECT_EQ(minAlpha, 0);  // the anti-aliased rim and the shadow fade out to nothing
    EXPECT_LT(minX, 340 - 10);  // the shadow reaches beyond the panel
    EXPECT_GT(maxX, 740 + 10);
    // Every index points at a vertex.
    for (std::uint32_t i : list.indices) ASSERT_LT(i, list.vertices.size());
    std::uint32_t counted = 0;
    for (const DrawCommand& c : list.commands) counted += c.indexCount;
    EXPECT_EQ(counted, list.indices.size());
}

}  // namespace
}  // namespace engine
