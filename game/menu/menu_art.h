#pragma once
// The menu's pictures, drawn by code into interface bitmaps: soft shapes (page dots, the
// sign-in icons), full-screen gradients, and a course's picture for its card (a small
// software rendering of one of its tracks in the three-quarter view of the track previews).
// Everything is drawn anti-aliased at the pixel size asked; sprites are registered in the
// given texture store.

#include <functional>

#include "engine/core/math.h"
#include "engine/ui/ui_texture.h"
#include "game/scenes/track_kit/course_data.h"

namespace menu_art {

/// A bitmap whose pixels are painted by `paint(x, y)` with (x, y) the pixel's centre in
/// pixels from the bottom-left; colours are straight alpha.
engine::Bitmap Paint(int width, int height, const std::function<engine::Color(engine::Vec2)>& paint);

/// Signed distance to a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(engine::Vec2 p, engine::Vec2 halfSize, float radius);
/// Coverage 0..1 of a shape with signed distance `d` (pixels), one pixel of soft edge.
float Coverage(float d);

/// A filled pill (or circle when width == height) of this size in pixels.
engine::Sprite PillSprite(engine::TextureStore& store, int width, int height, const engine::Color& color,
                          float pixelsPerUnit = 1);
/// A vertical gradient from `bottom` through `middle` (half-way up) to `top`; it is
/// stretched over the screen, so a few pixels wide is enough.
engine::Sprite VerticalGradient(engine::TextureStore& store, const engine::Color& bottom, const engine::Color& middle,
                                const engine::Color& top);
/// The sign-in icon: a game controller, coloured while signed out (the player can sign
/// in), grey with a green tick while signed in.
engine::Sprite ControllerIcon(engine::TextureStore& store, bool signedIn, int size);

/// Track `trackIndex` of `course` seen from behind its start over its theme's sky, with
/// rounded top corners of `cornerRadius` pixels. 2x supersampled.
engine::Bitmap CoursePicture(const game::trackkit::CourseDef& course, int trackIndex, int width, int height,
                             float cornerRadius);
/// The sky alone of `course`'s picture, at the same size and corners: it stands in while the
/// picture is being painted (a few ms here against tens for the picture).
engine::Bitmap CourseSky(const game::trackkit::CourseDef& course, int width, int height, float cornerRadius);

}  // namespace menu_art
