#pragma once
// GameManager: the course controller, the one component that runs a course scene.
//
// Holds the tracks in playing order, the current track and its strokes; counts a stroke
// on every shot, saves the game after every shot and every rest of the ball, reacts to the
// goals, moves the ball from track to track, names each result against par, owns the
// pause, overview and scoreboard requests and the keys read each frame, and leaves for the
// main menu after the last track. Reached through Instance() (set at creation, never
// cleared). Main thread only.
//
// Creation (Awake): registers its six handlers. Before the first frame (Start): scoreboard,
// interface (Default), audio, settings, records, canvases, time scale 1, then the saved game.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "game/course/game_state_data.h"
#include "game/persistence/settings_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/scoreboard.h"

namespace engine {
class AudioMixer;
class Button;
class Canvas;
class EventSystem;
class Label;
class Object;
class Slider;
}  // namespace engine
class Track;

class Celebration;
class TrackIntro;

class GameManager : public engine::Component {
public:
    using OnRespawnHandler = engine::Handler<engine::Vec3, engine::Quat>;
    using OnPauseHandler = engine::Handler<bool>;
    static inline engine::Event<engine::Vec3, engine::Quat> OnRespawn;
    static inline engine::Event<bool> OnPause;

    static constexpr int numberOfLevels = 2;
    static constexpr std::array<std::string_view, 2> saveLocation = {"park.dat", "rooftops.dat"};
    /// The saved game's file of course `level`: saveLocation for the built-in courses, the
    /// course's own file for a player's course (game::ExtraCourses); empty for any other.
    static std::string SaveFileName(int level);

    /// The controller created last; null before any, and once it has been destroyed.
    static GameManager* Instance() { return _instance.Get(); }

    // [SECTION] scene values
    int level = 0;
    engine::Ref<engine::Canvas> scoreboardCanvas;
    engine::Ref<engine::Canvas> parMessageCanvas;
    engine::Ref<engine::Canvas> endscreenCanvas;
    engine::Ref<engine::Label> currentTrackText;
    engine::Ref<engine::Label> currentHitsText;
    engine::Ref<engine::Label> currentParText;
    std::vector<engine::Ref<Track>> tracks;
    int maxStrokes = 7;
    Scoreboard scoreboard;
    engine::Ref<engine::Button> nextTrackButton;
    GUIManager guiManager;
    engine::Ref<engine::Object> replayMessage;
    engine::Ref<engine::Object> parMessage;
    std::shared_ptr<engine::AudioMixer> mainMixer;
    float maxVolume = 20;
    float minVolume = -20;
    engine::Ref<engine::EventSystem> eventSystem;
    engine::Ref<engine::Slider> overviewSlider;
    engine::Ref<Celebration> celebration;  // confetti and a cheer under par; may be null
    engine::Ref<TrackIntro> trackIntro;  // fade and title card at a track's start; may be null
    // A practice round: starts on practiceTrack, goes round the tracks, has no stroke limit
    // and touches neither the saved game nor the records.
    bool practice = false;
    int practiceTrack = 0;

    // [SECTION] run-time state
    int currentTrackId = 0;

    // [SECTION] properties
    int Level() const { return level; }
    GUIManager& GuiManager() { return guiManager; }
    const std::shared_ptr<engine::AudioMixer>& MainMixer() const { return mainMixer; }
    float MaxVolume() const { return maxVolume; }
    float MinVolume() const { return minVolume; }
    bool InGoal() const { return inGoal; }
    int CurrentTrackHits() const { return currentTrackHits; }
    void SetCurrentTrackHits(int hits) { currentTrackHits = hits; }
    bool Finished() const { return finished; }

    // [SECTION] course flow
    void Respawn();
    void Respawn(const engine::Object& location);
    void Respawn(const engine::Vec3& position, const engine::Quat& rotation);
    void NextTrack();
    void PreviousTrack();
    void RefreshCurrentTrackText();
    /// The fade (on a change of track) and the title card of the current track.
    void PlayTrackIntro(bool withFade);
    void HandleOnGoal();
    void ToMainMenu();

    // [SECTION] stroke results
    bool OutOfStrokes() const { return !practice && currentTrackHits >= maxStrokes; }
    void ShowParMessage();

    // [SECTION] pause, overview and scoreboard requests
    void Pause(bool paused);
    void Unpause() { Pause(false); }
    void Overview(bool show);
    void SetOverviewProgress();
    void StartOverviewUserInput();
    void StopOverviewUserInput();
    void SetScoreboardVisible(bool visible);

    // [SECTION] lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const engine::InvokeTable* Invokables() const override;

    static constexpr std::string_view kHideParMessage = "HideParMessage";
    static constexpr std::string_view kToMainMenu = "ToMainMenu";

private:
    void ToTrack(int trackId);
    void SaveGame(GameStateData::State state);
    void LoadGame();
    void HideParMessage();
    void DeleteSavedGame();
    Track* CurrentTrack() const;
    /// When the load of this course's scene began (realtime), -1 when it was not requested
    /// (built at start-up).
    double LoadStartedAt() const;

    static inline engine::Ref<GameManager> _instance;

    int currentTrackHits = 0;
    bool inGoal = false;
    bool finished = false;
    // When the aim was first offered (Time::realtimeSinceStartup), -1 before: how long the
    // course took from the start of its load to the player's first shot being possible.
    double aimOfferedAt = -1;

    engine::Handler<> onHit;
    engine::Handler<> onSleep;
    engine::Handler<> onOverviewStopped;
    engine::Handler<> onGoal;
    engine::Handler<> onGoalLeft;
    SettingsManager::OnQualityChangedHandler onQualityChanged;
    engine::Handler<bool> onBackground;  // the program left the foreground (or came back)
};
