#pragma once
// LocalGameServices: game services that work offline, for the desktop build and tests.
//
// The achievements are defined in a content file (content/achievements.json):
//   {"achievements": [{"id": "CgkI...", "name": "achievement_vip", "title": "VIP",
//                      "description": "...", "steps": 5, "icon": "e8d0"}, ...]}
// "steps" makes an achievement incremental (it unlocks when that many steps are reached);
// "icon" is the code point, in hex, of its glyph in the Material Icons font.
//
// The player's progress is kept in the data folder (`stateFile`), rewritten atomically
// after every change, so it survives a restart and a crash. A state file that cannot be
// read is moved aside (NAME.corrupt) with a warning and progress starts afresh.
//
// Signing in uses a local profile: it succeeds unless told to fail (SetSignInFails, for
// tests and for trying the game's failure path).
//
// The achievements screen is an overlay of the game: ShowAchievementsUI raises
// OnShowAchievements, and the overlay lists Achievements().

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/services/callback_queue.h"
#include "engine/services/game_services.h"

namespace engine {

struct AchievementDefinition {
    std::string id;           // 16 characters, as the console issues them
    std::string name;         // the game's constant for it ("achievement_vip")
    std::string title;
    std::string description;
    int steps = 0;            // > 0: incremental, unlocked at this many steps
    char32_t icon = 0;        // glyph code point in the icon font
    bool incremental() const { return steps > 0; }
};

/// Reads the definitions; entries that are not valid are skipped with a warning line, an
/// unreadable file gives none (and an error line).
std::vector<AchievementDefinition> LoadAchievementDefinitions(const std::filesystem::path& file);

/// One line of the achievements screen.
struct AchievementEntry {
    const AchievementDefinition* definition;  // owned by the services
    bool unlocked = false;
    int currentSteps = 0;  // incremental ones; 0 otherwise
    float progress = 0;    // 0..1: steps reached, or 1 when unlocked
};

struct LocalGameServicesSettings {
    std::filesystem::path definitionsFile;                     // content/achievements.json
    std::filesystem::path stateFile = "game-services.json";    // relative: in the data folder
    std::string playerName = "Player";
};

class LocalGameServices : public GameServices {
public:
    explicit LocalGameServices(LocalGameServicesSettings settings);

    // GameServices
    void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    void SignIn(Callback done) override;
    void SignOut() override;
    bool IsSignedIn() const override { return signedIn_; }
    void ShowAchievementsUI() override;
    void ReportProgress(std::string_view id, double percent, Callback done) override;
    void IncrementAchievement(std::string_view id, int steps, Callback done) override;

    /// Makes later sign-ins fail (true) or succeed again (false).
    void SetSignInFails(bool fails) { signInFails_ = fails; }
    const std::string& playerName() const { return settings_.playerName; }
    const std::vector<AchievementDefinition>& definitions() const { return definitions_; }
    /// Every achievement in definition order, with the player's state.
    std::vector<AchievementEntry> Achievements() const;
    /// Raised (on the main thread, at once) when the achievements screen should open.
    Event<> OnShowAchievements;

    void PollInput() override { callbacks_.RunDue(); }

private:
    struct Progress {
        int steps = 0;
        bool unlocked = false;
    };
    const AchievementDefinition* Find(std::string_view id) const;
    void Answer(Callback done, bool ok);
    bool Save();
    void LoadState();

    LocalGameServicesSettings settings_;
    std::filesystem::path statePath_;
    std::vector<AchievementDefinition> definitions_;
    std::vector<Progress> progress_;  // parallel to definitions_
    CallbackQueue callbacks_;
    bool signedIn_ = false;
    bool signInFails_ = false;
    bool debugLog_ = false;
};

}  // namespace engine
