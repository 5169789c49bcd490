#pragma once
// MainMenuController: runs the main menu scene.
//
// Knows the courses (scene path and par of each), follows the course selected in the
// carousel, enables the continue button while that course has a saved game, starts the
// course (keeping or deleting its saved game) behind a fade with a loading bar, checks the
// records against each course's par and reports the matching achievements, keeps the
// game-services sign-in across runs (preference "signedIn": 1 signed in, 0 not), opens the
// achievements screen and quits on Escape (the phone's back key) from the bare menu. Escape
// and a controller's B first back out of the new-game question and the menu's other pages
// (the data notice, the practice picker); B never backs out of the game.
//
// Creation (Awake) registers with the carousel, resolves the build indices, runs the par
// check and the automatic sign-in; Start resets the time scale, the fade and the bar.
// Destruction stores "signedIn" and writes the preference store. Main thread only.
//
// A course whose file cannot be loaded is never started: the menu stays and its notice says
// "The course cannot be loaded" (also when a course scene came back with nothing to play).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_texture.h"
#include "game/menu/scroll_snap_rect.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Label;
class RectTransform;
}  // namespace engine
class Notice;

class MainMenuController : public engine::Component {
public:
    struct CourseData {
        std::string name;  // path of the course's scene in the build list
        int par = 0;       // target total of strokes over the course's 18 tracks
    };

    // [SECTION] scene values
    engine::Ref<ScrollSnapRect> levelSelector;  // page i shows course i
    std::vector<CourseData> courses;            // in course-index order
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Image> googlePlayIcon;
    std::optional<engine::Sprite> googleControllerActive;    // shown while signed out
    std::optional<engine::Sprite> googleControllerInactive;  // shown while signed in
    engine::Ref<engine::Button> googlePlayAchievementsIcon;  // shown only while signed in
    float fadingDuration = 0.5f;                             // seconds of the overlay's fade-in
    engine::Ref<engine::CanvasGroup> fadingOverlay;
    engine::Ref<engine::RectTransform> loadingBar;           // its object also carries an Image
    engine::Ref<engine::Image> loadingBackground;            // tinted with a random hue
    engine::Ref<engine::Object> backdrop;  // the 3D world behind the menu, put away under the loading screen
    /// Asks before "New Game" throws a game in progress away: shown (active) while it asks.
    engine::Ref<engine::Object> newGameDialog;
    engine::Ref<engine::Label> newGameNote;  // says which hole the lost game had reached
    engine::Ref<Notice> notice;                              // tells why a course does not start
    /// Whether course `level`'s file can be loaded now; empty: always. A course that cannot
    /// be loaded is not started: the menu stays and says so.
    std::function<bool(int level)> courseLoads;
    /// The menu's other pages that the back key and a controller's B close (the practice
    /// picker, the data notice), topmost first: each closes its page and returns true, or returns false when
    /// its page is not open.
    std::vector<std::function<bool()>> backSteps;

    // [SECTION] bound to the menu's buttons
    /// Starts the selected course as it was left (its saved game, if any, resumes).
    void PlaySelectedScene();
    /// Starts the selected course afresh; asks first (newGameDialog) when it has a saved game.
    void NewGame();
    /// The dialog's answers: delete the saved game and start, or stay in the menu.
    void ConfirmNewGame();
    void CancelNewGame();
    void ToggleGooglePlayGames();
    void ShowGooglePlayAchievements();
    void UpdateGooglePlayIcons();
    void QuitGame();
    /// The back key or a controller's B: closes the new-game question or the topmost open
    /// page; true when something closed. On the bare menu it does nothing (there the back
    /// key quits; B does not).
    bool Back();

    // [SECTION] lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Read access for the state dump and tests.
    int SelectedLevelIndex() const { return selectedLevelIndex; }
    bool SignedIn() const { return signedIn; }
    bool ContinueEnabled() const;
    bool AskingForNewGame() const;
    const std::vector<int>& SceneIndices() const { return sceneIndices; }
    float LoadingBarWidth() const { return loadingBarWidth; }
    /// The full width of the loading bar, for a layout that changes it.
    void SetLoadingBarWidth(float width) { loadingBarWidth = width; }

    static constexpr const char* kSignedInKey = "signedIn";
    static constexpr const char* kCourseCannotLoad = "The course cannot be loaded";

    /// Called by a course scene that found nothing to play: the next menu to start says
    /// that the course cannot be loaded.
    static void ReportUnloadableCourse() { courseFailed_ = true; }

private:
    void UpdateContinueButton();
    engine::Routine FadeToScene(int sceneIndex);
    void CheckPars();

    bool CourseCanStart();
    void TellCourseCannotLoad();

    static inline bool courseFailed_ = false;
    std::vector<int> sceneIndices;
    int selectedLevelIndex = 0;
    ScrollSnapRect::OnPageSelectionChangedHandler onLevelSelected;
    engine::Ref<engine::Label> continueLabel;
    bool signedIn = false;
    float loadingBarWidth = 0;
    std::vector<int> stateSections;
    engine::Color continueFill{1, 1, 1, 1};
    std::optional<engine::UiShadow> continueShadow;
};

/// The hole (from 1) a saved game of `level` waits on, or 0 when there is none.
int SavedGameHole(int level);

/// HSV (each 0..1) to RGB, opacity 1.
engine::Color HsvToRgb(float h, float s, float v);
