#pragma once
// Where the main menu's parts go on a screen of a given size. The menu is built once; its
// canvas carries an engine::ScreenLayout that hands the canvas's size to LayOutMenu before
// the first frame and again whenever the screen changes shape (a phone turned, split
// screen, a window resized or sent full screen), so portrait and landscape each get their
// own arrangement without building anything again.
//
// The player's text size (100, 125 or 150 %) makes the whole menu larger: its canvases'
// reference size is divided by the size and the menu is laid out for the smaller canvas that
// leaves, so nothing is merely magnified off the screen. A canvas left short sideways puts
// the buttons beside the card; one left narrow upright gives the card's title a line of its
// own and the corner buttons a row under the game's title. Where even that is too small the
// size steps down by 5 % (never below 100 %) until the card, the buttons and the corner
// controls keep clear of each other and the screen's edges, and the labels on them fit
// their boxes.
//
// A card's picture is a software rendering of one of its course's tracks; when a new
// layout changes its size in pixels, it is painted again into the same texture (the old
// bitmap is replaced, never piled up). Painting one takes tens of ms, longer than a frame
// may: its sky alone is shown at once, and the track, painted on a worker thread, replaces
// it a few frames later.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/background_task.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_texture.h"

namespace engine {
class CanvasScaler;
class Label;
class RectTransform;
}  // namespace engine
class MainMenuController;
class ScrollSnapRect;

namespace menu_layout {

/// Sizes and places, in canvas units, for a screen of `units`.
struct Metrics {
    engine::Vec2 units;
    bool portrait = false;
    /// Sideways with little height (large text on a phone or a small window): the buttons
    /// stand in a column beside the card instead of under it.
    bool beside = false;
    /// A card too narrow for its title and record side by side: the title takes a line of
    /// its own, the par the next, the record the last.
    bool narrowCard = false;
    engine::Vec2 card{520, 380};
    float carouselX = 0;      // the card's centre from the screen's centre
    float carouselInset = 0;  // the carousel's width less the screen's (0: full width)
    float carouselY = 10, carouselHeight = 420;
    float pageDotsY = -206;   // from the screen's centre
    float arrowX = 330;       // from the card's centre
    float arrowY = 10;        // from the screen's centre
    float pictureHeight = 220;
    engine::Vec2 playSize{300, 96}, playAt{-166, 30}, newAt{166, 30};
    engine::Vec2 signInAt{-36, -28}, achievementsAt{-136, -28}, infoAt{-244, -28};
    float newsWidth = 620;
    engine::Vec2 newsAt{0, -34};
    engine::Vec2 newGameDialog{760, 380};
    bool narrowDialog = false;  // the new-game question's answers one above the other
    engine::Vec2 dataNotice{780, 520};
    float loadingBar = 640;
};

Metrics For(engine::Vec2 units);

/// One course card and the carousel page holding it.
struct Card {
    engine::Ref<engine::RectTransform> page, card, picture, title, par, best, score, inProgress;
    /// The card's "Practice" button in the picture's top left corner (none on extra courses).
    engine::Ref<engine::RectTransform> practice;
    /// The course has a record: its caption reads "BEST" over the total. Otherwise the
    /// caption says it was not played yet and there is no total.
    bool recorded = false;
    /// Paints the picture at a size in pixels (corner radius in pixels); empty: no picture.
    /// With a `sketch`, it runs on a worker thread and must touch nothing but its own copies.
    std::function<engine::Bitmap(int width, int height, float corner)> paint;
    /// A cheap stand-in of the same size, shown at once while `paint` runs; empty: the
    /// picture is painted at once, in the layout.
    std::function<engine::Bitmap(int width, int height, float corner)> sketch;
    engine::TextureStore* store = nullptr;
    engine::TextureId texture = 0;
    engine::Vec2 painted{0, 0};  // pixel size of the picture now in `texture` (or on its way)
    std::shared_ptr<engine::BackgroundTask<engine::Bitmap>> painting;  // the picture on its way
};

struct Parts {
    engine::Ref<engine::RectTransform> carousel;
    engine::Ref<ScrollSnapRect> snap;
    std::vector<Card> cards;
    engine::Ref<engine::RectTransform> prev, next, pageIcons, continueButton, newGame, signIn, achievements, info;
    engine::Ref<engine::RectTransform> news, newsBackdrop, newsText;
    engine::Ref<engine::RectTransform> newGamePanel, newGameTitle, newGameNote, keepGame, confirmNewGame;
    engine::Ref<engine::RectTransform> noticePanel, noticeTitle, noticeSummary, noticeDetails, noticeMore, noticeOk;
    engine::Ref<engine::RectTransform> loadingTrack, loadingBar;
    engine::Ref<MainMenuController> controller;

    /// The menu's canvases, all made at `reference` (canvas units at 100 %).
    std::vector<engine::Ref<engine::CanvasScaler>> scalers;
    engine::Vec2 reference{1280, 720};
    /// The player's text size (1 = 100 %); empty: always 1.
    std::function<float()> textScale;
    /// Controls that must keep clear of each other, of the card and of the screen's edges
    /// (inactive ones are left out).
    std::vector<engine::Ref<engine::RectTransform>> apart;
    /// The text size in use after the last layout.
    float appliedTextScale = 1;
};

/// Places and sizes every part for the screen now and the player's text size (the units a
/// ScreenLayout passes are not used: the text size changes the canvas's own).
void LayOutMenu(Parts& parts, engine::Vec2 units);

/// Puts in place every card picture whose painting has finished since; call once a frame.
void TakePaintedPictures(Parts& parts);

}  // namespace menu_layout
