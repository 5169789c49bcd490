#pragma once
// Helpers for scene builders: one call per interface element, each returning the
// component so the builder can go on setting fields. Positions and sizes are canvas units
// (see rect_transform.h); every element is anchored at `anchor` of its parent with its
// pivot at the same point unless said otherwise.
//
//   Object* hud = ui::CreateCanvas("HUD", {1080, 1920});
//   Label* title = ui::CreateLabel("Title", hud, "Pause", {0, -120}, {600, 90}, {0.5f, 1});
//   Button* resume = ui::CreateButton("Resume", hud, "\uE037 Resume", {0, 0}, {420, 120});
//   resume->onClick.AddListener([] { ... });
//   Slider* music = ui::CreateSlider("Music", hud, {0, -200}, {600, 64});

#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Object;
class Scene;
class Label;
class Image;
class Button;
class Slider;
class Toggle;
class ScrollRect;

namespace ui {

/// Design colours of the interface.
inline constexpr Color kTextColor = Color::Hex(0x2B2D42);
inline constexpr Color kAccentColor = Color::Hex(0xFF8A3D);
inline constexpr Color kPanelColor = Color(1, 1, 1, 0.92f);
inline constexpr Color kTrackColor = Color::Hex(0xE4E6EE);

/// A root canvas scaled with the screen (matching width and height half and half).
Object* CreateCanvas(std::string_view name, Vec2 referenceResolution, int sortingOrder = 0);
Object* CreateCanvas(std::string_view name, Vec2 referenceResolution, int sortingOrder, Scene& scene);
/// An empty element (a RectTransform) with its pivot at its anchor.
Object* CreateElement(std::string_view name, Object* parent, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f});
/// An element that fills its parent, inset on every side.
Object* CreateStretched(std::string_view name, Object* parent, float inset = 0);
/// A procedural rounded rectangle (radius 0: square corners).
Image* CreatePanel(std::string_view name, Object* parent, Vec2 position, Vec2 size, const Color& color,
                   float cornerRadius = 24, Vec2 anchor = {0.5f, 0.5f});
Label* CreateLabel(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                   Vec2 anchor = {0.5f, 0.5f});
/// A pill-shaped button with a label child ("Label") that fills it.
Button* CreateButton(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                     const Color& color = kAccentColor, Vec2 anchor = {0.5f, 0.5f});
/// A horizontal slider from 0 to 1: a track ("Background"), a fill ("Fill Area/Fill") and
/// a round handle ("Handle Slide Area/Handle").
Slider* CreateSlider(std::string_view name, Object* parent, Vec2 position, Vec2 size, Vec2 anchor = {0.5f, 0.5f});
/// A pill toggle: a background and, as its graphic, an accent pill with the label in it.
Toggle* CreateToggle(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                     Vec2 anchor = {0.5f, 0.5f});

}  // namespace ui
}  // namespace engine
