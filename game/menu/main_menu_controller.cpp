/*
 * Drives the course menu from the carousel's selection to the loading of a course scene. The
 * selected index is the state most methods share: it decides whether Continue is enabled, which
 * saved game is looked up or deleted, and which scene is loaded. A new game passes through
 * NewGame, a question if a game would be lost, ConfirmNewGame and PlaySelectedScene, which starts
 * the FadeToScene routine. Besides this, the menu awards par targets when it wakes and keeps the
 * game services' sign-in state, which is stored when the menu is destroyed.
 */
#include "game/menu/main_menu_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/state_report.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/services/application.h"
#include "engine/services/game_services.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/game_manager.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/persistence/score_manager.h"
#include "game/ui/notice.h"

namespace {
Savable<GameStateData> SavedGameOf(int level) { return Savable<GameStateData>(GameManager::SaveFileName(level)); }
// An empty save file name marks a level without a saved game; check this before calling
// SavedGameOf, which would otherwise be given an empty path.
bool ValidLevel(int level) { return !GameManager::SaveFileName(level).empty(); }

// A disabled Continue must not glow like the main button it is when a game waits.
const engine::Color kDisabledFill = engine::Color::Hex(0xC9CCD8, 0.85f);
}  // namespace

// Gives the hole as players count it, from 1, so 0 is free to mean that there is no game to
// continue. A stored currentTrackId of 4 yields 5; an index outside the course's tracks yields 0.
// The record is read from disk on each call, so this is not meant for every frame.
int SavedGameHole(int level) {
    if (!ValidLevel(level)) return 0;
    const Savable<GameStateData> file = SavedGameOf(level);
    if (!file.Exists()) return 0;
    const int track = file.Load().currentTrackId;
    return track >= 0 && track < ScoreManager::kTracks ? track + 1 : 0;
}

// Takes h, s and v in 0..1. The hue circle is cut into six sectors: i picks the sector and f is
// the position inside it. For h = 0.5, s = v = 0.25: x = 3, f = 0, p = 0.1875 and q = 0.25, so
// case 3 gives (0.1875, 0.25, 0.25), a dark cyan.
engine::Color HsvToRgb(float h, float s, float v) {
    const float x = 6 * h;
    const float i = std::floor(x);
    const float f = x - i;
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (static_cast<int>(i)) {
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        case 5: return {v, p, q, 1};
        default: return {v, t, p, 1};  // 0 and 6 (h = 1)
    }
}

void MainMenuController::Awake() {
    // The handler is kept in a member because OnDestroy needs the same one to unregister it.
    onLevelSelected.Set([this](int /*deselected*/, int selected) {
        selectedLevelIndex = selected;
        UpdateContinueButton();
    });
    if (ScrollSnapRect* carousel = levelSelector.Get()) carousel->OnPageSelectionChanged.Add(onLevelSelected);

    // Stays parallel to courses, one entry per course in the same order, so the selected index
    // serves both lists.
    sceneIndices.clear();
    for (const CourseData& course : courses)
        sceneIndices.push_back(engine::SceneManager::GetBuildIndexByScenePath(course.name));

    // The full width has to be read here, before Start shrinks the bar to 0; FadeToScene scales
    // the bar by it.
    if (engine::RectTransform* bar = loadingBar.Get()) loadingBarWidth = bar->rect().width;

    CheckPars();

    if (engine::GameServices* services = engine::GameServices::Current()) services->SetDebugLogEnabled(true);

    signedIn = engine::Preferences::GetInt(kSignedInKey, 0) == 1;
    if (signedIn) {
        if (engine::GameServices* services = engine::GameServices::Current()) {
            // The callback arrives in a later frame; the menu may be gone by then.
            engine::Ref<MainMenuController> self(this);
            services->SignIn([self](bool success) {
                MainMenuController* menu = self.Get();
                if (!menu || !success) return;
                menu->signedIn = true;
                menu->UpdateGooglePlayIcons();
            });
        }
    }

    // Remembers the button's enabled look before UpdateContinueButton first paints over it;
    // otherwise the disabled fill could be taken for the original.
    if (engine::Button* button = continueButton.Get()) {
        continueLabel = button->gameObject().GetComponentInChildren<engine::Label>(true);
        if (const auto* fill = button->gameObject().GetComponent<engine::Image>()) {
            continueFill = fill->color();
            continueShadow = fill->shadow;
        }
    }
    if (engine::Object* dialog = newGameDialog.Get()) dialog->SetActive(false);

    // The sections hold a Ref, not a bare pointer, and report null once the menu is gone. Their
    // ids are collected so that OnDestroy can remove them.
    stateSections.push_back(engine::StateReport::Add("selectedLevel", [self = engine::Ref<MainMenuController>(this)] {
        return self ? nlohmann::json(self->selectedLevelIndex) : nlohmann::json();
    }));
    stateSections.push_back(engine::StateReport::Add("continueEnabled", [self = engine::Ref<MainMenuController>(this)] {
        return self ? nlohmann::json(self->ContinueEnabled()) : nlohmann::json();
    }));
}

// Compares each built-in course's record with its par and reports what was earned. The smaller of
// the two counts bounds the loop, so neither a short course list nor extra courses lead to an
// index out of range.
void MainMenuController::CheckPars() {
    ScoreManager& records = ScoreManager::Instance();
    // Targets and their achievements belong to the built-in courses.
    for (int i = 0; i < std::min(static_cast<int>(courses.size()), GameManager::numberOfLevels); ++i) {
        const int record = records.GetLevelRecord(i);
        const int par = courses[static_cast<std::size_t>(i)].par;
        // A record at or below par counts only if the course was also completed.
        if (record > par || !records.GetLevelCompleted(i)) continue;
        // Written only when the flag changes: the menu opens often, and a phone's storage
        // wears with every rewrite.
        if (!records.GetLevelTargetReached(i)) {
            records.SetLevelTargetReached(i, true);
            records.Save();
        }
        // Outside the flag check on purpose of order: a target reached earlier is reported again
        // each time the menu wakes, while the records are saved only once. The first course has
        // achievement ids of its own, the others share theirs.
        Achievements::ReportComplete(i == 0 ? GPGSIds::achievement_good_enough : GPGSIds::achievement_goal_reached);
        // With a par of 30, a record of 25 or less earns this second achievement too.
        if (record <= par - 5)
            Achievements::ReportComplete(i == 0 ? GPGSIds::achievement_frequent_visitor : GPGSIds::achievement_vip);
    }
}

void MainMenuController::Start() {
    // The time scale is global, so a value set by another scene would still hold here.
    engine::Time::timeScale = 1;
    if (engine::CanvasGroup* overlay = fadingOverlay.Get()) {
        overlay->blocksRaycasts = false;
        overlay->alpha = 0;
    }
    if (engine::RectTransform* bar = loadingBar.Get())
        bar->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 0);
    UpdateContinueButton();
    UpdateGooglePlayIcons();
    // Cleared before the notice is shown, so one failure is told once.
    if (courseFailed_) {
        courseFailed_ = false;
        TellCourseCannotLoad();
    }
}

void MainMenuController::Update() {
    // The back key closes what lies over the menu first, as a phone player expects; only on
    // the bare menu does it leave the game. A controller's B never leaves it.
    if (engine::Input::GetKeyDown(engine::Key::Escape) && !Back()) QuitGame();
    if (engine::Input::GetKeyDown(engine::Key::GamepadB)) Back();
}

// Closes at most one thing per key press and returns whether it did. The steps are asked in list
// order and the first to return true ends the search, so their order is their priority; the new
// game question comes after all of them. Empty steps are skipped.
bool MainMenuController::Back() {
    for (const std::function<bool()>& step : backSteps)
        if (step && step()) return true;
    if (AskingForNewGame()) {
        CancelNewGame();
        return true;
    }
    return false;
}

// Undoes the registrations made in Awake. The sign-in state is written to the preferences here,
// not when it changes.
void MainMenuController::OnDestroy() {
    if (ScrollSnapRect* carousel = levelSelector.Get(); carousel && onLevelSelected.IsRegistered())
        carousel->OnPageSelectionChanged.Remove(onLevelSelected);
    for (int id : stateSections) engine::StateReport::Remove(id);
    stateSections.clear();
    engine::Preferences::SetInt(kSignedInKey, signedIn ? 1 : 0);
    engine::Preferences::Save();
}

bool MainMenuController::ContinueEnabled() const {
    const engine::Button* button = continueButton.Get();
    return button && button->enabled();
}

// Has to run whenever the selection changes. Only the file's existence is tested, not its content;
// Exists waits for background writes, so a save still on its way to the disk counts. Without a
// saved game the fill turns grey and loses its shadow, and both come back from the values kept in
// Awake.
void MainMenuController::UpdateContinueButton() {
    engine::Button* button = continueButton.Get();
    if (!button) return;
    const bool exists = ValidLevel(selectedLevelIndex) && SavedGameOf(selectedLevelIndex).Exists();
    button->SetEnabled(exists);
    if (engine::Label* label = continueLabel.Get())
        label->SetColor(exists ? button->colors().highlightedColor : button->colors().disabledColor);
    if (auto* fill = button->gameObject().GetComponent<engine::Image>()) {
        fill->SetColor(exists ? continueFill : kDisabledFill);
        fill->shadow = exists ? continueShadow : std::nullopt;
    }
}

// The dialog's own active flag is the only record that the question is open.
bool MainMenuController::AskingForNewGame() const {
    const engine::Object* dialog = newGameDialog.Get();
    return dialog && dialog->activeSelf();
}

void MainMenuController::UpdateGooglePlayIcons() {
    const std::optional<engine::Sprite>& sprite = signedIn ? googleControllerInactive : googleControllerActive;
    if (engine::Image* icon = googlePlayIcon.Get(); icon && sprite) icon->SetSprite(*sprite);
    if (engine::Button* achievements = googlePlayAchievementsIcon.Get())
        achievements->gameObject().SetActive(signedIn);
}

// Stops the menu's running routines first, so a second press restarts the fade instead of running
// two side by side.
void MainMenuController::PlaySelectedScene() {
    StopAllRoutines();
    if (selectedLevelIndex < 0 || selectedLevelIndex >= static_cast<int>(sceneIndices.size())) {
        engine::Log::Error("MainMenu: no course scene for course " + std::to_string(selectedLevelIndex));
        return;
    }
    if (!CourseCanStart()) return;
    StartRoutine(FadeToScene(sceneIndices[static_cast<std::size_t>(selectedLevelIndex)]));
}

// Checked before the fade (and before a new game deletes the saved one): an empty course
// scene would leave the player nowhere.
bool MainMenuController::CourseCanStart() {
    // Without a courseLoads check every course is taken as loadable.
    if (!courseLoads || courseLoads(selectedLevelIndex)) return true;
    engine::Log::Error("MainMenu: course " + std::to_string(selectedLevelIndex) + " cannot be loaded");
    TellCourseCannotLoad();
    return false;
}

void MainMenuController::TellCourseCannotLoad() {
    if (Notice* n = notice.Get()) n->Show(kCourseCannotLoad);
}

// Asks first only if a game would be lost and there is a dialog to ask with; otherwise it goes
// straight on to ConfirmNewGame.
void MainMenuController::NewGame() {
    if (!CourseCanStart()) return;
    const int hole = SavedGameHole(selectedLevelIndex);
    engine::Object* dialog = newGameDialog.Get();
    if (hole == 0 || !dialog) {
        ConfirmNewGame();
        return;
    }
    if (engine::Label* note = newGameNote.Get())
        note->SetText("Your game in progress on hole " + std::to_string(hole) + " will be lost.");
    dialog->SetActive(true);
}

void MainMenuController::ConfirmNewGame() {
    if (engine::Object* dialog = newGameDialog.Get()) dialog->SetActive(false);
    if (!CourseCanStart()) return;
    // Must come before PlaySelectedScene, so that the course scene finds no old game to continue.
    if (ValidLevel(selectedLevelIndex)) SavedGameOf(selectedLevelIndex).Delete();
    PlaySelectedScene();
}

void MainMenuController::CancelNewGame() {
    if (engine::Object* dialog = newGameDialog.Get()) dialog->SetActive(false);
}

// Signing out takes effect at once, even without a service. Signing in is settled in the callback,
// and signedIn turns true only on success, so a refused attempt leaves the menu signed out.
void MainMenuController::ToggleGooglePlayGames() {
    engine::GameServices* services = engine::GameServices::Current();
    if (signedIn) {
        if (services) services->SignOut();
        signedIn = false;
        UpdateGooglePlayIcons();
        return;
    }
    if (!services) {
        UpdateGooglePlayIcons();
        return;
    }
    engine::Ref<MainMenuController> self(this);
    services->SignIn([self](bool success) {
        MainMenuController* menu = self.Get();
        if (!menu) return;
        if (success) menu->signedIn = true;
        menu->UpdateGooglePlayIcons();
    });
}

void MainMenuController::ShowGooglePlayAchievements() {
    if (engine::GameServices* services = engine::GameServices::Current()) services->ShowAchievementsUI();
}

void MainMenuController::QuitGame() { engine::Application::Quit(); }

// Fades the loading screen in, starts the load and then moves the bar until the load is done.
// References are resolved again after each wait, because their objects may be gone by the next
// frame.
engine::Routine MainMenuController::FadeToScene(int sceneIndex) {
    // One random hue serves both background and bar: the same colour at 0.25 saturation and value
    // behind, at 0.75 in front.
    const float hue = engine::Random::Value();
    if (engine::Image* background = loadingBackground.Get()) background->SetColor(HsvToRgb(hue, 0.25f, 0.25f));
    // Blocks input from the first frame of the fade, while the menu beneath is still visible.
    if (engine::CanvasGroup* overlay = fadingOverlay.Get()) overlay->blocksRaycasts = true;

    float progress = 0;
    while (progress < 1) {
        // With a fadingDuration of 0.5 and frames of 0.25 seconds, alpha becomes 0.5, then 1, and
        // the loop ends.
        progress += engine::Time::deltaTime / fadingDuration;
        if (engine::CanvasGroup* overlay = fadingOverlay.Get()) overlay->alpha = progress;
        co_await engine::NextFrame();
    }

    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::LoadSceneAsync(sceneIndex);
    engine::RectTransform* bar = loadingBar.Get();
    if (bar)
        if (engine::Image* image = bar->gameObject().GetComponent<engine::Image>())
            image->SetColor(HsvToRgb(hue, 0.75f, 0.75f));
    if (!load) {
        // Not in the build list (logged by the scene manager): give the menu back rather
        // than leave the player in front of a loading screen that never ends.
        if (engine::CanvasGroup* overlay = fadingOverlay.Get()) {
            overlay->alpha = 0;
            overlay->blocksRaycasts = false;
        }
        co_return;
    }
    // The loading screen covers everything: the menu's world and its other canvases are not
    // seen again, so they are not drawn again, and the frames of the load cost the bar and
    // the build alone. (Canvases are switched off, not their objects: this routine runs on one.)
    if (engine::Object* world = backdrop.Get()) world->SetActive(false);
    // The canvas holding the overlay must stay enabled, or the loading screen would vanish with
    // the others. Only canvases sitting directly on the scene's root objects are switched off.
    const engine::CanvasGroup* loadingScreen = fadingOverlay.Get();
    const engine::Canvas* loadingCanvas = loadingScreen ? loadingScreen->gameObject().GetComponentInParent<engine::Canvas>() : nullptr;
    if (engine::Scene* scene = gameObject().scene())
        for (engine::Object* root : scene->GetRootObjects())
            for (engine::Canvas* canvas : root->GetComponents<engine::Canvas>())
                if (canvas != loadingCanvas) canvas->SetEnabled(false);
    while (!load->isDone()) {
        // A full width of 300 at progress 0.4 gives a bar 120 wide.
        if (engine::RectTransform* b = loadingBar.Get())
            b->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, loadingBarWidth * load->progress());
        co_await engine::NextFrame();
    }
}
