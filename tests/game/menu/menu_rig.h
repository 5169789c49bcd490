/*
 * Builds the menu's objects in a test world and keeps plain pointers to them, so a test can act on
 * the carousel or a button and then look at the label, icon or bar. MenuRig::Build creates the
 * elements first and wires the controller to them last. The free functions prepare what lies
 * around the menu: the scene list, the game services and the stored records. The scene list and
 * the ScoreManager are reached statically, so what is set there is not tied to one rig.
 */
#pragma once
// A small main menu for the tests: a two-page carousel, the continue button with its label,
// the sign-in icon and achievements button, the fade with its loading bar, and the
// controller wired to them; plus signed-in local game services and a build list whose
// course scenes are stand-ins that build in `courseSteps` steps.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "game/menu/main_menu_controller.h"
#include "game/menu/scroll_snap_rect.h"
#include "game/persistence/score_manager.h"
#include "tests/support/test_world.h"

namespace menu_test {

inline const std::filesystem::path kContent = MINIGOLF_CONTENT_DIR;

/// The build list: 0 a menu placeholder, 1 and 2 the stand-in courses.
inline void InstallBuildList(int courseSteps) {
    // The step count is captured by value because the builder runs when a course scene is loaded,
    // long after this function has returned.
    auto course = [courseSteps](const char* path) {
        return engine::SceneDef{path, path, [courseSteps](engine::Scene&) -> engine::BuildSteps {
                                    // Yields one fraction less than the step count, as finishing
                                    // the coroutine is the last step: 4 steps give 0.25, 0.5 and
                                    // 0.75. A count of 1 yields nothing.
                                    for (int i = 1; i < courseSteps; ++i)
                                        co_yield static_cast<float>(i) / static_cast<float>(courseSteps);
                                }};
    };
    // The two course paths are the same strings that Build puts in the controller's `courses`;
    // change them together.
    engine::SceneManager::SetBuildList(
        {engine::SceneDef{"TicketMainMenu", "Scenes/TicketMainMenu", {}}, course("Scenes/Park"), course("Scenes/Rooftops")});
}

// Registers one object under two types: as itself and as the GameServices interface. The concrete
// reference is returned so that tests can reach what the local version offers.
inline engine::LocalGameServices& InstallServices(engine::Engine& engine) {
    auto& services = engine.AddSystem<engine::LocalGameServices>(
        engine::LocalGameServicesSettings{.definitionsFile = kContent / "achievements.json"});
    engine.RegisterSystemAs<engine::GameServices>(&services);
    return services;
}

// Returns a copy of the first entry with this id. An unknown id gives a value-initialised entry
// instead of a failure.
inline engine::AchievementEntry Entry(const engine::LocalGameServices& services, const char* id) {
    for (const auto& e : services.Achievements())
        if (e.definition->id == id) return e;
    return {};
}

// Only the name is filled in, which is enough for IconName to tell one sprite from another.
inline engine::Sprite NamedSprite(const char* name) {
    engine::Sprite s;
    s.name = name;
    return s;
}

// All pointers are null until Build has run. They do not own anything: the objects belong to the
// world and must outlive any use of the rig.
struct MenuRig {
    engine::Object* canvas = nullptr;
    ScrollSnapRect* carousel = nullptr;
    MainMenuController* menu = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Label* continueLabel = nullptr;
    engine::Image* icon = nullptr;
    engine::Button* achievements = nullptr;
    engine::CanvasGroup* overlay = nullptr;
    engine::RectTransform* bar = nullptr;
    engine::Image* loadingBackground = nullptr;
    engine::Object* newGameDialog = nullptr;
    engine::Label* newGameNote = nullptr;

    /// Builds the menu inside an awake batch, as a scene load does.
    void Build(engine::testing::TestWorld& world) {
        world.Build([this] {
            canvas = engine::ui::CreateCanvas("MenuCanvas", {1280, 720});
            engine::Object* view = engine::ui::CreateElement("Carousel", canvas, {0, 0}, {800, 400});
            auto* scroll = view->AddComponent<engine::ScrollRect>();
            scroll->horizontal = true;
            scroll->vertical = false;
            scroll->inertia = false;
            engine::Object* content = engine::ui::CreateElement("Content", view, {0, 0}, {0, 0});
            // Anchored to a vertical line in the middle of the view, so with a zero size the
            // content takes the view's height and has no width of its own.
            content->GetComponent<engine::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 1});
            scroll->content = content->GetComponent<engine::RectTransform>();
            for (const char* page : {"Park", "Rooftops"}) engine::ui::CreateElement(page, content, {0, 0}, {600, 400});
            carousel = view->AddComponent<ScrollSnapRect>();

            continueButton = engine::ui::CreateButton("Continue", canvas, "Continue", {0, -250}, {300, 90});
            // The block is copied, changed and set back, so the colours not named here stay as
            // CreateButton chose them.
            engine::ColorBlock colors = continueButton->colors();
            colors.highlightedColor = engine::Color(1, 1, 1, 1);
            colors.disabledColor = engine::Color(0.5f, 0.5f, 0.5f, 0.4f);
            continueButton->SetColors(colors);
            continueLabel = continueButton->gameObject().FindChild("Label")->GetComponent<engine::Label>();
            icon = engine::ui::CreatePanel("Icon", canvas, {0, 300}, {56, 56}, {1, 1, 1, 1});
            achievements = engine::ui::CreateButton("Achievements", canvas, "A", {100, 300}, {80, 80});
            // The group, the background and the bar below it share one branch, so the group's
            // alpha fades them together.
            engine::Object* fade = engine::ui::CreateStretched("Overlay", canvas);
            overlay = fade->AddComponent<engine::CanvasGroup>();
            loadingBackground = fade->AddComponent<engine::Image>();
            bar = engine::ui::CreatePanel("Bar", fade, {-200, 0}, {400, 20}, {1, 1, 1, 1}, 0, {0.5f, 0.5f})
                      ->rectTransform();
            // With the pivot on its left edge the bar runs from -200 to 200, and a change of its
            // width or scale moves only the right end.
            bar->pivot = {0, 0.5f};

            newGameDialog = engine::ui::CreateStretched("NewGameDialog", canvas);
            newGameNote = engine::ui::CreateLabel("Note", newGameDialog, "", {0, 0}, {600, 80});

            // The fields are assigned after AddComponent, which relies on the batch: the
            // controller must not wake before they are set.
            menu = canvas->AddComponent<MainMenuController>();
            menu->levelSelector = carousel;
            menu->courses = {{"Scenes/Park", 54}, {"Scenes/Rooftops", 54}};
            menu->continueButton = continueButton;
            menu->googlePlayIcon = icon;
            // Mind the pairing: the "active" field carries the sprite named signed-out, the
            // "inactive" one signed-in.
            menu->googleControllerActive = NamedSprite("signed-out");
            menu->googleControllerInactive = NamedSprite("signed-in");
            menu->googlePlayAchievementsIcon = achievements;
            menu->fadingOverlay = overlay;
            menu->loadingBar = bar;
            menu->loadingBackground = loadingBackground;
            menu->newGameDialog = newGameDialog;
            menu->newGameNote = newGameNote;
        });
    }

    // Needs Build to have run; an icon without a sprite gives an empty name.
    std::string IconName() const { return icon->sprite() ? icon->sprite()->name : ""; }
};

/// Writes a record for `level`: 18 tracks adding up to `total`, or with track 17 missing.
inline void SeedRecord(int level, int total, bool complete = true) {
    ScoreManager& records = ScoreManager::Instance();
    records.Init();
    const int tracks = complete ? 18 : 17;
    // The remainder is spread one stroke each over the first tracks. A total of 50 over 18 tracks
    // is 2 each with 14 left over: 14 tracks get 3 and 4 get 2, so 42 + 8 = 50.
    for (int t = 0; t < tracks; ++t) records.SetProgress(level, t, total / tracks + (t < total % tracks ? 1 : 0));
    records.SubmitProgress(level);
}

}  // namespace menu_test
