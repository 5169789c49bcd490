// GameManager: the course flow, the saved game, the stroke results and the overlay requests.
//
// [SECTION] creation and start
// [SECTION] reactions to the ball and the goals
// [SECTION] track changes and respawns
// [SECTION] stroke results
// [SECTION] saved game
// [SECTION] pause, overview and scoreboard requests

#include "game/course/game_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/state_report.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/ball/ball.h"
#include "game/camera/overview_camera.h"
#include "game/course/goal.h"
#include "game/course/savable.h"
#include "game/course/track.h"
#include "game/persistence/audio_manager.h"
#include "game/persistence/score_manager.h"
#include "game/course/extra_courses.h"
#include "game/practice/practice_session.h"
#include "game/ui/celebration.h"
#include "game/ui/track_intro.h"

using engine::Log;
using engine::Time;
using State = GameStateData::State;

namespace {

// An empty name is the only sign of a course without a saved game, so this asks SaveFileName
// rather than testing the number range, which would leave out the courses players made.
bool ValidLevel(int level) { return !GameManager::SaveFileName(level).empty(); }
// Achievements belong to the built-in courses; a course a player made could hand them out.
bool BuiltIn(int level) { return level >= 0 && level < GameManager::numberOfLevels; }

// DeleteSavedGame, SaveGame and LoadGame test ValidLevel before they call this, so the name is not
// empty here.
Savable<GameStateData> SaveFile(int level) { return Savable<GameStateData>(GameManager::SaveFileName(level)); }

void SetLabel(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// The name of a result d = strokes - par, or null outside the named range.
const char* ResultName(int d) {
    switch (d) {
        case -4: return "Double Albatross";
        case -3: return "Albatross";
        case -2: return "Eagle";
        case -1: return "Birdie";
        case 0: return "On Par";
        case 1: return "Bogie";
        case 2: return "Double Bogie";
        case 3: return "Triple Bogie";
        default: return nullptr;
    }
}

// One id for the whole program, not one per manager: each Awake overwrites it, and 0 means that no
// report is registered.
int stateReportId = 0;

}  // namespace

// Built-in numbers are tried first, so level 1 gives "rooftops.dat". Any other number, negative
// ones included, goes to ExtraCourses, and a course that is unknown or not ok gives the empty
// string.
std::string GameManager::SaveFileName(int level) {
    if (level >= 0 && level < numberOfLevels) return std::string(saveLocation[static_cast<std::size_t>(level)]);
    const game::ExtraCourse* extra = game::ExtraCourses::ByLevel(level);
    return extra && extra->ok() ? extra->SaveFile() : std::string();
}

// [SECTION] creation and start

const engine::InvokeTable* GameManager::Invokables() const {
    // Ties the names passed to Invoke in ShowParMessage and NextTrack to the methods they run.
    // Built on the first call and shared by all managers.
    static const engine::InvokeTable table = engine::MakeInvokeTable<GameManager>(
        {{kHideParMessage, &GameManager::HideParMessage}, {kToMainMenu, &GameManager::ToMainMenu}});
    return &table;
}

// The handlers are members because OnDestroy must remove the same objects again. Most of them
// capture this, so one left registered would run on a destroyed manager.
void GameManager::Awake() {
    _instance = this;

    // The count goes up first, so that the record, the labels and the saved game all include this
    // stroke. LoadGame relies on it when it replays a shot.
    onHit.Set([this] {
        ++currentTrackHits;
        if (!practice) ScoreManager::Instance().SetProgress(level, currentTrackId, currentTrackHits);
        RefreshCurrentTrackText();
        SaveGame(State::Rolling);
    });
    Ball::OnHit.Add(onHit);
    // In the goal HandleOnGoal has already saved the next track or deleted the file, and a save
    // here would undo that. At the stroke limit the last save stays the Rolling one. Setting the
    // time scale to 1 ends the double speed of a replay.
    onSleep.Set([this] {
        if (!inGoal && currentTrackHits < maxStrokes) SaveGame(State::OnTrack);
        if (replayMessage) replayMessage->SetActive(false);
        Time::timeScale = 1;
    });
    Ball::OnSleep.Add(onSleep);
    // The second half of closing the overview: Overview(false) only asks the camera to stop, and
    // the view beneath and the running time come back here.
    onOverviewStopped.Set([this] {
        Time::timeScale = 1;
        const UIState state = guiManager.UiState();
        if (state == UIState::OverviewOverAimView)
            guiManager.TransitionTo(UIState::AimView);
        else if (state == UIState::OverviewOverRollingView)
            guiManager.TransitionTo(UIState::RollingView);
        else
            Log::Warning("can't hide overview from state " + std::string(UIStateName(state)));
    });
    OverviewCamera::OnOverviewStopped.Add(onOverviewStopped);
    onGoal.Set([this] { HandleOnGoal(); });
    Goal::OnGoal.Add(onGoal);
    onGoalLeft.Set([this] { inGoal = false; });
    Goal::OnGoalLeft.Add(onGoalLeft);
    // The settings have applied the level already; this repeats what the store says.
    onQualityChanged.Set([](int) { engine::QualitySettings::SetQualityLevel(engine::Preferences::GetInt("quality", 0)); });
    SettingsManager::OnQualityChanged.Add(onQualityChanged);
    // A player who switches away finds the round paused on return; the round itself is
    // already saved (at every shot and every stop of the ball).
    onBackground.Set([this](bool background) {
        // Other states are left alone, since Pause would only log a warning for them. Coming back
        // to the foreground does nothing, so the pause stays until it is ended by request.
        const UIState state = guiManager.UiState();
        if (background && (state == UIState::AimView || state == UIState::RollingView)) Pause(true);
    });
    engine::Lifecycle::OnBackground.Add(onBackground);

    if (!ValidLevel(level))
        Log::Error("Error: Level >= numberOfLevels. (numberOfLevels must be corrected. Level indices should start at 0.)");

    // Reads through Instance() and not through a captured this, so the report is a null document
    // once no manager is left.
    stateReportId = engine::StateReport::Add("", [] {
        nlohmann::json out;
        GameManager* gm = GameManager::Instance();
        if (!gm) return out;
        out["uiState"] = std::string(UIStateName(gm->guiManager.UiState()));
        out["course"] = gm->level;
        out["track"] = gm->currentTrackId;
        out["strokes"] = gm->currentTrackHits;
        out["inGoal"] = gm->inGoal;
        // Left out until the aim has been offered, and when no load of this scene is on record. A
        // load begun at 12.0 with the aim offered at 15.5 reports 3.5.
        if (gm->aimOfferedAt >= 0)
            if (const double since = gm->LoadStartedAt(); since >= 0) out["aimOfferedAfterLoad"] = gm->aimOfferedAt - since;
        if (Ball* ball = Ball::Instance()) {
            const engine::Vec3 p = ball->transform().position();
            const auto* body = ball->gameObject().GetComponent<engine::Rigidbody>();
            out["ball"] = {{"position", {p.x, p.y, p.z}}, {"sleeping", body && body->IsSleeping()}};
        }
        return out;
    });
}

// LoadGame comes last because it writes into the scoreboard and the records and changes the
// interface state, all of which must be set up by then. It may also set time scale 2 for a replay,
// which the reset to 1 would undo if it came later.
void GameManager::Start() {
    currentTrackHits = 0;
    scoreboard.Init(tracks);
    guiManager.Init();
    AudioManager::Instance().Init();
    SettingsManager::Instance().Load();
    ScoreManager::Instance().Init();
    if (parMessageCanvas) parMessageCanvas->SetEnabled(true);
    if (scoreboardCanvas) scoreboardCanvas->SetEnabled(true);
    if (endscreenCanvas) endscreenCanvas->SetEnabled(true);
    Time::timeScale = 1;
    finished = false;
    inGoal = false;
    LoadGame();
}

void GameManager::OnDestroy() {
    Ball::OnHit.Remove(onHit);
    Ball::OnSleep.Remove(onSleep);
    OverviewCamera::OnOverviewStopped.Remove(onOverviewStopped);
    Goal::OnGoal.Remove(onGoal);
    Goal::OnGoalLeft.Remove(onGoalLeft);
    SettingsManager::OnQualityChanged.Remove(onQualityChanged);
    engine::Lifecycle::OnBackground.Remove(onBackground);
    engine::BackgroundWriter::Wait();  // the next scene finds the saved game on disk
    // Update sets the focus to a track of this scene every frame, so it is dropped along with the
    // scene.
    if (auto* renderer = engine::RenderSystem::Current()) renderer->SetShadowFocus({});
    // If another manager has been created since, _instance and stateReportId belong to it, and its
    // report must stay.
    if (_instance.Get() == this) {
        engine::StateReport::Remove(stateReportId);
        stateReportId = 0;
    }
}

// [SECTION] reactions to the ball and the goals

void GameManager::HandleOnGoal() {
    // Set before ShowParMessage, which reads it: a ball holed with stroke 7 of 7 on a par 3 must
    // read "4 over Par" and not "Out of Strokes!".
    inGoal = true;
    if (replayMessage) replayMessage->SetActive(false);
    Time::timeScale = 1;
    ShowParMessage();
    // After the last track there is nothing to resume, so the file goes. Otherwise State::Start
    // stores this track's strokes and points the file at the next track.
    if (currentTrackId + 1 == static_cast<int>(tracks.size()))
        DeleteSavedGame();
    else
        SaveGame(State::Start);
    Log::Info("We're in Goal!");
}

// [SECTION] track changes and respawns

double GameManager::LoadStartedAt() const {
    // Searches from the newest record back, so a scene loaded several times gives its latest load.
    const engine::Scene* scene = gameObject().scene();
    const auto& records = engine::Engine::Current().loadRecords();
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (scene && r->scene == scene->name()) return r->startedAt;
    return -1;
}

// Null for an id out of range and for an empty reference alike, which is why the callers test the
// result.
Track* GameManager::CurrentTrack() const {
    if (currentTrackId < 0 || currentTrackId >= static_cast<int>(tracks.size())) return nullptr;
    return tracks[static_cast<std::size_t>(currentTrackId)].Get();
}

void GameManager::NextTrack() {
    if (nextTrackButton) nextTrackButton->SetEnabled(false);  // no second click before it shows again
    const int count = static_cast<int>(tracks.size());
    // With 18 tracks, index 17 is followed by index 0.
    if (practice && count > 0) {  // round the tracks: a practice round has no end
        // The old track is switched off before the new one is switched on. On a course with one
        // track both are the same, and the other order would leave it without collisions. It must
        // also happen before ToTrack, which changes what CurrentTrack returns.
        if (Track* t = CurrentTrack()) t->DisableCollisions();
        const int next = (currentTrackId + 1) % count;
        if (Track* t = tracks[static_cast<std::size_t>(next)].Get()) t->EnableCollisions();
        ToTrack(next);
        return;
    }
    if (currentTrackId < count - 1) {
        if (Track* t = CurrentTrack()) t->DisableCollisions();
        const int next = (currentTrackId + 1) % count;
        if (Track* t = tracks[static_cast<std::size_t>(next)].Get()) t->EnableCollisions();
        ToTrack(next);
    } else {
        // Tells ToMainMenu that the course was played to its end, so that leaving from the last
        // track does not count as giving up. The menu follows after a delay of 5, which leaves the
        // end message on screen.
        finished = true;
        ScoreManager::Instance().SubmitProgress(level);
        guiManager.TransitionTo(UIState::Endscreen_Message);
        Invoke(kToMainMenu, 5.0f);
    }
}

void GameManager::PreviousTrack() {
    const int count = static_cast<int>(tracks.size());
    // Guards the remainder below against a division by zero.
    if (count == 0) return;
    if (Track* t = CurrentTrack()) t->DisableCollisions();
    // Adding count keeps the left side from going negative on the first track: with 18 tracks, (0
    // + 18 - 1) % 18 is 17.
    const int previous = (currentTrackId + count - 1) % count;
    if (Track* t = tracks[static_cast<std::size_t>(previous)].Get()) t->EnableCollisions();
    ToTrack(previous);
}

// Leaves the collisions to its callers, who must switch them on for the track they name. An id out
// of range changes nothing.
void GameManager::ToTrack(int trackId) {
    if (trackId < 0 || trackId >= static_cast<int>(tracks.size())) return;
    guiManager.TransitionTo(UIState::RollingView);
    if (Track* t = tracks[static_cast<std::size_t>(trackId)].Get())
        if (engine::Object* start = t->GetStart()) Respawn(*start);
    // The id and the strokes are set before the labels and the intro, which read both. With zero
    // strokes the refresh leaves the scoreboard as it is.
    currentTrackId = trackId;
    currentTrackHits = 0;
    RefreshCurrentTrackText();
    PlayTrackIntro(true);
}

// Needs both the intro and a current track, otherwise nothing plays. The title counts from 1,
// while the ids count from 0.
void GameManager::PlayTrackIntro(bool withFade) {
    TrackIntro* intro = trackIntro.Get();
    const Track* t = CurrentTrack();
    if (intro && t) intro->Play(TrackIntro::Title(currentTrackId + 1, t->title, t->Par()), withFade);
}

// Puts the ball back to the start of the current track and keeps the strokes. Only ToTrack resets
// them.
void GameManager::Respawn() {
    if (Track* t = CurrentTrack())
        if (engine::Object* start = t->GetStart()) Respawn(*start);
}

void GameManager::Respawn(const engine::Object& location) {
    Respawn(location.transform().position(), location.transform().rotation());
}

// The other overloads end here. The manager does not move the ball itself but announces the place
// to the listeners of OnRespawn. inGoal is cleared because, left set, it would keep onSleep from
// saving on the new spot.
void GameManager::Respawn(const engine::Vec3& position, const engine::Quat& rotation) {
    inGoal = false;
    OnRespawn.Raise(position, rotation);
}

void GameManager::RefreshCurrentTrackText() {
    SetLabel(currentTrackText, std::to_string(currentTrackId + 1));
    SetLabel(currentHitsText, std::to_string(currentTrackHits));
    if (Track* t = CurrentTrack()) SetLabel(currentParText, std::to_string(t->Par()));
    // A track just entered has no strokes yet, and writing 0 would overwrite what the scoreboard
    // shows for it.
    if (currentTrackHits >= 1) scoreboard.UpdateValues(tracks, currentTrackId, currentTrackHits);
}

void GameManager::ToMainMenu() {
    // A practice round reports nothing. Otherwise the achievement is for leaving on the eighteenth
    // track (index 17) of a built-in course before it is finished.
    if (practice)
        PracticeSession::Instance().End();  // the menu opens on this course's card
    else if (!finished && currentTrackId == 17 && BuiltIn(level))
        Achievements::ReportComplete(GPGSIds::achievement_no_ambitions);
    engine::SceneManager::LoadScene("TicketMainMenu", engine::LoadSceneMode::Single);
}

// [SECTION] stroke results

void GameManager::ShowParMessage() {
    // Without a track par counts as 0, so d is then the plain number of strokes. Three strokes on
    // a par 4 give d = -1, "Birdie".
    Track* track = CurrentTrack();
    const int par = track ? track->Par() : 0;
    const int d = currentTrackHits - par;
    // Used where ResultName has no name: d = 4 gives "4 over Par".
    const std::string fallback = std::to_string(d) + (d < 0 ? " under " : d > 0 ? " over " : "") + "Par";

    std::string message;
    // Tested before the names, because one stroke on a par 3 has d = -2 and would read "Eagle".
    if (currentTrackHits == 1) {
        message = "Hole in One";
    } else if (inGoal || currentTrackHits < maxStrokes) {
        const char* name = ResultName(d);
        message = name ? name : fallback;
    } else {
        // The limit is what the track costs, also when no shot reached it (a skipped
        // track): left out, the course total would drop the track altogether.
        ScoreManager::Instance().SetProgress(level, currentTrackId, currentTrackHits);
        // Saving as Start moves the file on to the next track. After the last track that id would
        // lie past the end, so the next line deletes the file; the delete has to come second.
        SaveGame(State::Start);
        if (currentTrackId == static_cast<int>(tracks.size()) - 1) DeleteSavedGame();
        if (BuiltIn(level)) Achievements::ReportComplete(GPGSIds::achievement_not_fair);
        message = "Out of Strokes!";
    }

    if (parMessage) {
        // The label may sit on the message object itself or on one of its children; the object
        // itself is tried first.
        engine::Label* label = parMessage->GetComponent<engine::Label>();
        if (!label) label = parMessage->GetComponentInChildren<engine::Label>(true);
        if (label) label->SetText("<size=\"24\">" + message + "</size>");
    }
    guiManager.TransitionTo(UIState::ParMessage);
    // HideParMessage then chooses the screen that follows.
    Invoke(kHideParMessage, 2.0f);
    // Only a holed ball is celebrated; the same message also appears when the strokes have run
    // out.
    if (Celebration* party = celebration.Get(); party && inGoal)
        party->Play(Celebration::For(currentTrackHits, par));

    // Holes in one on the built-in courses only. The track numbers are indices, so 14 is the
    // fifteenth track. The last check applies to either course and comes on top of the track's own
    // achievement.
    if (currentTrackHits == 1 && BuiltIn(level)) {
        if (level == 0) {
            if (currentTrackId == 14)
                Achievements::ReportComplete(GPGSIds::achievement_chicken_whisperer);
            else if (currentTrackId == 10)
                Achievements::Increment(GPGSIds::achievement_volcanologist);
        }
        if (par >= 3) Achievements::ReportComplete(GPGSIds::achievement_efficient_golfer);
    }
}

// Runs by name through the invoke table. Practice gets the intermediate screen on the last track
// too, because NextTrack goes round to the first from there.
void GameManager::HideParMessage() {
    if (!practice && currentTrackId + 1 == static_cast<int>(tracks.size()))
        guiManager.TransitionTo(UIState::Endscreen_Scoreboard);
    else
        guiManager.TransitionTo(UIState::IntermediateScreen);
}

// [SECTION] saved game

void GameManager::DeleteSavedGame() {
    // A practice round must not delete the progress of the real one.
    if (ValidLevel(level) && !practice) SaveFile(level).Delete();
}

void GameManager::SaveGame(State state) {
    if (practice) return;  // a practice round leaves the course's saved game alone
    Log::Info("Saving");
    if (!ValidLevel(level)) return;  // such a course has no file
    const Savable<GameStateData> file = SaveFile(level);
    // The stored record is loaded and only the fields of this state are replaced. The manager
    // keeps no list of finished tracks, so a fresh record would lose the strokes of the earlier
    // ones.
    GameStateData data = file.Load();
    data.state = state;
    Ball* ball = Ball::Instance();
    // Shared by both states with a ball in play. Without a ball the position and rotation already
    // in the record stay.
    auto storeRest = [&] {
        data.currentTrackHits = currentTrackHits;
        if (ball) {
            data.SetBallPosition(ball->transform().position());
            data.SetCameraRotation(ball->CameraRotation());
        }
    };
    switch (state) {
        case State::OnTrack:
            Log::Info("OnTrack");
            data.currentTrackId = currentTrackId;
            storeRest();
            break;
        case State::Rolling:
            Log::Info("Rolling");
            data.currentTrackId = currentTrackId;
            // With the ball's position and the camera's rotation at the shot, the strength is what
            // LoadGame needs to play the same shot again.
            if (ball) data.relativeStrength = ball->LastHitRelativeStrength();
            storeRest();
            break;
        default:
            Log::Info("Start / Default");
            // Finishing track 3 with 4 strokes stores id 4 and appends 4 to the list. LoadGame
            // takes entry i as the strokes of track i, so the order of adding matters. The old
            // ball position stays in the record but is not used for this state.
            data.currentTrackId = currentTrackId + 1;
            data.trackHits.Add(currentTrackHits);
            break;
    }
    // The shot's frame pays for the encoding only; the flushes to disk happen on the writer.
    file.SaveInBackground(data);
}

void GameManager::LoadGame() {
    Log::Info("Loading");
    // Leaving on an empty track list also keeps the clamp below valid, whose upper bound would
    // otherwise be -1, under its lower bound of 0.
    if (!ValidLevel(level) || tracks.empty()) return;
    if (practice) {
        // Nothing of the saved game: the practice track alone, from its start.
        currentTrackId = std::clamp(practiceTrack, 0, static_cast<int>(tracks.size()) - 1);
        // ToTrack does not switch the collisions on, so it is done here first.
        if (Track* t = CurrentTrack()) t->EnableCollisions();
        ToTrack(currentTrackId);
        return;
    }
    const Savable<GameStateData> file = SaveFile(level);
    GameStateData record = file.Load();
    Log::Info(record.ToString());

    // A record that does not fit this course (a track past the end, more finished tracks
    // than the course has) would index past the tracks and the records: start afresh.
    const int count = static_cast<int>(tracks.size());
    // The old file goes aside and the fresh start is written at once, or the next start
    // would load the unfitting history again.
    if (record.currentTrackId < 0 || record.currentTrackId >= count || record.trackHits.Count() > count) {
        const std::filesystem::path aside = file.MoveAside();
        Log::Warning("Saved game " + SaveFileName(level) +
                     " does not fit this course; " +
                     (aside.empty() ? std::string("could not move it aside") : "moved aside to " + aside.string()) +
                     "; starting it afresh");
        record = GameStateData();
        file.Save(record);
    }

    // From here on the id and every index of trackHits lie within the tracks, either checked above
    // or taken from a fresh record.
    currentTrackId = record.currentTrackId;
    // The records first: the scoreboard's total is read from them, and would otherwise leave
    // out the last finished track until the next stroke.
    for (std::int32_t i = 0; i < record.trackHits.Count(); ++i) {
        const int hits = record.trackHits[static_cast<std::size_t>(i)];
        ScoreManager::Instance().SetProgress(level, i, hits);
        scoreboard.UpdateValues(tracks, i, hits);
    }
    if (Track* t = CurrentTrack()) t->EnableCollisions();

    switch (record.state) {
        case State::Rolling: {
            Log::Info("Rolling");
            // The saved count includes the shot: a record with 3 strokes starts at 2, and onHit
            // brings it back to 3.
            currentTrackHits = record.currentTrackHits - 1;  // the replayed shot counts itself again
            // The ball must be back in its old place before it is hit, or the shot would start
            // from somewhere else.
            Respawn(record.BallPosition(), record.CameraRotation());
            if (Ball* ball = Ball::Instance()) {
                if (engine::Slider* slider = ball->StrengthSlider()) slider->SetValue(record.relativeStrength);
                // The direction is not stored but derived by turning the forward axis with the
                // saved camera rotation.
                ball->Hit(record.CameraRotation() * engine::math::kForward, record.relativeStrength);
            }
            if (replayMessage) replayMessage->SetActive(true);
            // The replay runs at double speed until the ball rests or is holed; onSleep and
            // HandleOnGoal set the scale back to 1.
            Time::timeScale = 2;
            RefreshCurrentTrackText();
            break;
        }
        case State::OnTrack:
            Log::Info("OnTrack");
            // No shot is open here, so the count is taken as saved and the player aims at once
            // from where the ball lay.
            currentTrackHits = record.currentTrackHits;
            Respawn(record.BallPosition(), record.CameraRotation());
            guiManager.TransitionTo(UIState::AimView);
            RefreshCurrentTrackText();
            break;
        default:
            // Takes in unknown state values as well. The track begins at its start with zero
            // strokes, whatever position the record holds.
            ToTrack(currentTrackId);
            Log::Info("Start / Default");
            break;
    }
}

// [SECTION] pause, overview and scoreboard requests

void GameManager::Update() {
    // The sun's shadow map covers the track in play, so its texels land where the player looks.
    if (auto* renderer = engine::RenderSystem::Current())
        if (Track* track = CurrentTrack()) renderer->SetShadowFocus(track->PlayBounds());
    using engine::Input;
    using engine::Key;
    // The keys only open the pause. While it is open, Pause(true) logs a warning and changes
    // nothing.
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::GamepadStart)) Pause(true);
    UIState state = guiManager.UiState();
    // Taken once: after the first time the value is no longer negative.
    if (aimOfferedAt < 0 && state == UIState::AimView) aimOfferedAt = Time::realtimeSinceStartup;
    if (Input::GetKeyDown(Key::Tab) && (state == UIState::AimView || state == UIState::RollingView))
        SetScoreboardVisible(true);
    // Read again because the call above may have opened the scoreboard. A press and release of Tab
    // within one frame then still closes it.
    state = guiManager.UiState();
    if (Input::GetKeyUp(Key::Tab) &&
        (state == UIState::ScoreboardOverAimView || state == UIState::ScoreboardOverRollingView))
        SetScoreboardVisible(false);
}

// The paused state itself records which view lies beneath, so closing needs no extra field. Any
// other state is refused with a warning.
void GameManager::Pause(bool paused) {
    const UIState state = guiManager.UiState();
    if (paused) {
        UIState target;
        if (state == UIState::AimView)
            target = UIState::PauseOverAimView;
        else if (state == UIState::RollingView)
            target = UIState::PauseOverRollingView;
        else {
            Log::Warning("can't show pause from state " + std::string(UIStateName(state)));
            return;
        }
        if (eventSystem) eventSystem->SetEnabled(false);
        guiManager.TransitionTo(target);
        OnPause.Raise(true);
        Time::timeScale = 0;
        return;
    }
    // Comes before the state check, so time runs again even when the rest is refused.
    Time::timeScale = 1;
    if (state == UIState::PauseOverAimView)
        guiManager.TransitionTo(UIState::AimView);
    else if (state == UIState::PauseOverRollingView)
        guiManager.TransitionTo(UIState::RollingView);
    else {
        Log::Warning("can't hide pause from state " + std::string(UIStateName(state)));
        return;
    }
    OnPause.Raise(false);
    if (eventSystem) eventSystem->SetEnabled(true);
}

// Hiding only asks the camera to stop; onOverviewStopped then restores the view and the time.
// Showing works from the aim and rolling views alone and notes the view beneath in the new state.
void GameManager::Overview(bool show) {
    Track* track = CurrentTrack();
    OverviewCamera* camera = track ? track->GetOverviewCamera() : nullptr;
    if (!show) {
        if (camera) camera->StopOverview();
        return;
    }
    const UIState state = guiManager.UiState();
    if (state == UIState::AimView)
        guiManager.TransitionTo(UIState::OverviewOverAimView);
    else if (state == UIState::RollingView)
        guiManager.TransitionTo(UIState::OverviewOverRollingView);
    else {
        Log::Warning("can't show overview from state " + std::string(UIStateName(state)));
        return;
    }
    if (camera) camera->StartOverview();
    Time::timeScale = 0;
}

void GameManager::SetOverviewProgress() {
    Track* track = CurrentTrack();
    // The slider's value is passed on as it is. Without a camera or a slider nothing happens.
    if (OverviewCamera* camera = track ? track->GetOverviewCamera() : nullptr)
        if (overviewSlider) camera->SetTargetProgress(overviewSlider->value());
}

void GameManager::StartOverviewUserInput() {
    Track* track = CurrentTrack();
    if (OverviewCamera* camera = track ? track->GetOverviewCamera() : nullptr) camera->StartUserInput();
}

void GameManager::StopOverviewUserInput() {
    Track* track = CurrentTrack();
    if (OverviewCamera* camera = track ? track->GetOverviewCamera() : nullptr) camera->StopUserInput();
}

// Leaves the time scale alone, unlike the pause and the overview, so a rolling ball goes on
// rolling beneath the scoreboard. The state again records which view to return to.
void GameManager::SetScoreboardVisible(bool visible) {
    const UIState state = guiManager.UiState();
    if (visible) {
        if (state == UIState::AimView)
            guiManager.TransitionTo(UIState::ScoreboardOverAimView);
        else if (state == UIState::RollingView)
            guiManager.TransitionTo(UIState::ScoreboardOverRollingView);
        else
            Log::Warning("can't show scoreboard from state " + std::string(UIStateName(state)));
        return;
    }
    if (state == UIState::ScoreboardOverAimView)
        guiManager.TransitionTo(UIState::AimView);
    else if (state == UIState::ScoreboardOverRollingView)
        guiManager.TransitionTo(UIState::RollingView);
    else
        Log::Warning("can't hide scoreboard from state " + std::string(UIStateName(state)));
}
