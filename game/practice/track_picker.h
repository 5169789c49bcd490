#pragma once
// TrackPicker: the menu's practice picker. A "Practice" button on each course card opens a
// panel of the course's tracks, each with its picture, number and name, par and the
// player's best; choosing one starts that track alone as a practice round (see
// PracticeSession). The tiles of a course are made the first time its picker opens and kept
// while the menu lives. Their pictures are drawn by code: each tile shows its sky at once,
// and the tracks of a course all show together once a worker has painted them (while the
// picker is open), so opening it does not hold up a frame, and the interface changes once
// rather than at every picture. Main thread only.
//
// Object names scripts and tests target: "PracticeButton" (on each card), "TrackPicker",
// "PickerCloseButton", and "Track N" (1-based) for the tiles.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/background_task.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_texture.h"
#include "game/scenes/track_kit/course_data.h"

namespace engine {
class Label;
class Object;
class RectTransform;
class TextureStore;
}  // namespace engine
class MainMenuController;

class TrackPicker : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<MainMenuController> menu;
    engine::Ref<engine::Object> panel;           // shown while the picker is open
    engine::Ref<engine::RectTransform> card;     // the white card, sized to the screen
    engine::Ref<engine::Object> tileArea;        // the tiles' parent
    engine::Ref<engine::Label> title;
    std::vector<std::optional<game::trackkit::CourseDef>> courses;  // by course index
    std::vector<std::string> courseTitles;  // copies: the menu's course looks are gone once it is built
    engine::TextureStore* store = nullptr;       // null: tiles without pictures
    float pixelsPerUnit = 1;
    engine::Vec2 areaSize{1180, 560};            // canvas units of the tile area
    int columns = 6;

    /// Opens the picker of course `level`.
    void Open(int level);
    void Close();
    bool IsOpen() const;
    /// Starts track `track` (0-based) of the open course as a practice round.
    void Pick(int track);
    int OpenLevel() const { return openLevel; }

    void Awake() override;
    void Update() override;

    /// Tiles whose track is still to be painted (queued or on its way).
    std::size_t picturesToCome() const;

    /// Sizes the card for the screen as it is now (the window may have changed since the
    /// menu was built); tiles made for another size are made again.
    void FitToScreen();

private:
    engine::Object* Tiles(int level);

    int openLevel = -1;
    std::vector<engine::Object*> tileSets;  // by course index; null until first opened

    // The track pictures of a set of tiles still to paint, in the order of `textures`, which
    // show the tiles' sky meanwhile.
    struct Pictures {
        std::vector<engine::TextureId> textures;
        std::function<std::vector<engine::Bitmap>()> paint;
    };
    std::deque<Pictures> toPaint;
    std::unique_ptr<engine::BackgroundTask<std::vector<engine::Bitmap>>> painting;
    std::vector<engine::TextureId> paintingInto;
};

namespace practice {

/// Builds the picker over the menu canvas and a "Practice" button on each card (cards[i]
/// is course i's card). `units` is the canvas size in canvas units.
TrackPicker* BuildTrackPicker(engine::Object* canvas, const std::vector<engine::Object*>& cards, MainMenuController* menu,
                              std::vector<std::optional<game::trackkit::CourseDef>> courses,
                              std::vector<std::string> titles, engine::TextureStore* store, float pixelsPerUnit,
                              engine::Vec2 units);

}  // namespace practice
