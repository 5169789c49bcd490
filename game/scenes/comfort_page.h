#pragma once
// The pause menu's "Comfort" page: a card over the whole pause canvas with the player's
// comfort and access choices (see game/ui/comfort_menu.h), built under `root` and driven by
// the ComfortMenu it returns. Starts hidden.
//
//   PauseCanvas/Comfort/Panel/<Row>/<Choice>   rows "Hand", "ShotButton", "Shot",
//   "MeterSpeed", "Vibration", "SlopeHint", "TextSize"; the close button ".../Panel/Back".

namespace engine {
class Canvas;
class Object;
}  // namespace engine
class ComfortMenu;

namespace scenes {

ComfortMenu* BuildComfortPage(engine::Object* root, engine::Canvas* mainCanvas);

/// Sideways the rows stand in two columns, as built; upright in one, on a narrower and
/// taller card, so a phone held upright shows it at a readable size. `panel`: ".../Panel".
void LayOutComfortPage(engine::Object* panel, bool upright);

}  // namespace scenes
