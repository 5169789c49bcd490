// The text-size setting in the real course scene and pause menu on a phone, upright and
// sideways: at 150 % the interface is larger either way up, and nothing overlaps, leaves
// the screen or overflows its box.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/course/ball_rescue.h"
#include "game/persistence/comfort_settings.h"
#include "game/practice/practice_session.h"
#include "game/replay/ghost_trace.h"
#include "game/replay/replay_player.h"
#include "game/ui/comfort_menu.h"
#include "game/ui/gui_manager.h"
#include "game/ui/notice.h"
#include "game/ui/save_notice.h"
#include "game/ui/text_scale.h"
#include "game/ui/track_intro.h"
#include "tests/game/comfort/course_scene_rig.h"

namespace {

using comfort_rig::CourseSceneRig;
using comfort_rig::Overlap;
using engine::Rect;

bool OnScreen(const Rect& r, const CourseSceneRig& rig) {
    return r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= rig.width() + 0.5f && r.yMax() <= rig.height() + 0.5f;
}

// Every label with text under `root` that is drawn: its text fits its box.
void ExpectTextFits(engine::Object* root, const std::string& where) {
    ASSERT_TRUE(root) << where;
    for (engine::Label* l : root->GetComponentsInChildren<engine::Label>()) {
        if (l->text().empty() || !l->gameObject().activeInHierarchy()) continue;
        const Rect box = l->gameObject().GetComponent<engine::RectTransform>()->rect();
        const engine::Vec2 needs = l->preferredSize();
        EXPECT_LE(needs.x, box.width + 1) << where << ": \"" << l->text() << "\" is too wide";
        EXPECT_LE(needs.y, box.height + 1) << where << ": \"" << l->text() << "\" is too tall";
    }
}

// An edge within the screen's 2 % margin.
bool AtTheMargin(const Rect& r, const CourseSceneRig& rig) {
    const float x = rig.width() * 0.02f + 2, y = rig.height() * 0.02f + 2;
    return r.x <= x || rig.width() - r.xMax() <= x || r.y <= y || rig.height() - r.yMax() <= y;
}

// No larger than the screen either way (a card's centre may sit off the middle).
bool Fits(const Rect& r, const CourseSceneRig& rig) { return r.width <= rig.width() + 1 && r.height <= rig.height() + 1; }

// A card at 150 %: on screen if it was at 100 % and no smaller than it was then.
void ExpectGrownAsFarAsItFits(const CourseSceneRig& rig, const char* path, const Rect& at100) {
    const Rect now = rig.RectOf(path);
    EXPECT_GE(now.width, at100.width - 1) << path << " never shrinks";
    if (Fits(at100, rig)) EXPECT_TRUE(Fits(now, rig)) << path << " still fits";
    else EXPECT_NEAR(now.width, at100.width, 1) << path << " did not fit before either: held at 100 %";
}

const char* const kControls[] = {"HitButton", "Strength", "Info", "PauseButton", "OverviewButton",
                                 "RotateLeftButton", "RotateRightButton"};

TEST(TextSize, At150PercentNothingOverlapsOrOverflowsOnAPhoneEitherWayUp) {
    for (const engine::Vec2 screen : {engine::Vec2{2340, 1080}, engine::Vec2{1080, 2340}}) {
        for (bool left : {false, true}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << (left ? " left-handed" : ""));
            CourseSceneRig rig(screen);
            engine::Preferences::SetInt("leftHanded", left ? 1 : 0);
            engine::Preferences::SetInt("shotButtonSize", 2);  // the largest button too
            ASSERT_TRUE(rig.Load());
            const Rect normal = rig.RectOf("Info");
            rig.game->SetScoreboardVisible(true);
            rig.w.Step(20, 0.02f);
            const Rect boardAt100 = rig.RectOf("CourseCanvas/Scoreboard/Board");
            rig.game->SetScoreboardVisible(false);
            rig.w.Step(20, 0.02f);
            ComfortSettings::SetTextScalePercent(150);
            rig.w.Step(2);
            auto* scale = engine::Object::Find("CourseCanvas")->GetComponent<InterfaceTextScale>();
            ASSERT_TRUE(scale);
            const float countersHeight = rig.RectOf("Info").height;
            if (screen.x > screen.y) {
                EXPECT_NEAR(scale->Applied(), 1.5f, 0.01f) << "sideways there is room for the full size";
                EXPECT_NEAR(rig.RectOf("Info").width, normal.width * 1.5f, 1.0f);
            } else {
                // Upright the counters have a row of their own: the HUD grows too, as far as the
                // thumb controls keep clear of each other (checked below).
                EXPECT_GE(scale->Applied(), 1.25f);
                EXPECT_GE(countersHeight, normal.height * 1.25f - 1);
                std::printf("upright at 150 %%: the controls at %.2f x\n", scale->Applied());
            }

            std::vector<Rect> rects;
            for (const char* name : kControls) {
                rects.push_back(rig.RectOf(name));
                EXPECT_TRUE(OnScreen(rects.back(), rig)) << name;
            }
            for (std::size_t i = 0; i < rects.size(); ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j)
                    EXPECT_FALSE(Overlap(rects[i], rects[j])) << kControls[i] << " and " << kControls[j];
            ExpectTextFits(rig.Find("CourseCanvas/HUD"), "HUD");
            // Upright, the track's title card (the park's longest title) goes under the counters.
            if (screen.y > screen.x) {
                rig.Find("CourseCanvas/TitleCard/Text")->GetComponent<engine::Label>()->SetText(
                    TrackIntro::Title(12, "Mill on the Hill", 3));
                const Rect title = rig.RectOf("CourseCanvas/TitleCard");
                EXPECT_TRUE(OnScreen(title, rig)) << "the title card";
                for (const char* name : kControls)
                    EXPECT_FALSE(Overlap(title, rig.RectOf(name))) << "the title card over " << name;
                ExpectTextFits(rig.Find("CourseCanvas/TitleCard"), "title card");
            }

            // The scoreboard, held open: its card grows only as far as it fits.
            rig.game->SetScoreboardVisible(true);
            rig.w.Step(20, 0.02f);
            ExpectGrownAsFarAsItFits(rig, "CourseCanvas/Scoreboard/Board", boardAt100);
            ExpectTextFits(rig.Find("CourseCanvas/Scoreboard/Board"), "scoreboard");
            rig.game->SetScoreboardVisible(false);
            rig.w.Step(20, 0.02f);

            // The pause menu and its comfort page.
            rig.game->Pause(true);
            rig.w.Step(30, 0.02f);
            ASSERT_TRUE(engine::Object::Find("PauseCanvas"));
            auto* pauseScale = engine::Object::Find("PauseCanvas")->GetComponent<InterfaceTextScale>();
            ASSERT_TRUE(pauseScale);
            EXPECT_NEAR(pauseScale->Applied(), 1.5f, 0.01f);
            const Rect menuAt150 = rig.RectOf("PauseCanvas/Main/Panel");
            ComfortSettings::SetTextScalePercent(100);
            rig.w.Step(2, 0.02f);
            const Rect menuAt100 = rig.RectOf("PauseCanvas/Main/Panel");
            ComfortSettings::SetTextScalePercent(150);
            rig.w.Step(2, 0.02f);
            EXPECT_GE(menuAt150.width, menuAt100.width - 1) << "never smaller";
            if (Fits(menuAt100, rig)) {
                EXPECT_TRUE(Fits(menuAt150, rig)) << "the pause menu still fits";
            }
            ExpectTextFits(rig.Find("PauseCanvas/Main/Panel"), "pause menu");
            engine::Object::FindObjectOfType<ComfortMenu>()->Show();
            rig.w.Step(10, 0.02f);
            const Rect comfortAt150 = rig.RectOf("PauseCanvas/Comfort/Panel");
            EXPECT_TRUE(OnScreen(comfortAt150, rig)) << "the comfort page";
            ComfortSettings::SetTextScalePercent(100);
            rig.w.Step(2, 0.02f);
            // Upright too its rows have room to grow: one column on a narrower card.
            EXPECT_GT(comfortAt150.width, rig.RectOf("PauseCanvas/Comfort/Panel").width * 1.2f) << "the comfort page grows";
            ComfortSettings::SetTextScalePercent(150);
            rig.w.Step(2, 0.02f);
            ExpectTextFits(rig.Find("PauseCanvas/Comfort/Panel"), "comfort page");
        }
    }
}

// The centred cards as the course shows them: each wholly on screen with its text in its
// box, at 100 % and at 150 %, and larger at 150 % either way up (a phone held upright gets
// them reshaped narrower, so they have room to grow).
TEST(TextSize, TheCourseCardsStayOnAPhoneEitherWayUpAndGrowWithTheText) {
    struct Card {
        const char* path;
        const char* inside;  // drawn on the card: must not stick out of it (or null)
        const char* clearOf;  // a control shown with it that it must leave uncovered (or null)
    };
    const Card cards[] = {
        {"CourseCanvas/Overview/Bar", nullptr, nullptr},
        {"CourseCanvas/Scoreboard/Board", "CourseCanvas/Scoreboard/Board/Grid", nullptr},
        {"CourseCanvas/ParMessage/Message", "CourseCanvas/ParMessage/Message/Mark", nullptr},
        {"CourseCanvas/Scoreboard/Board", "CourseCanvas/Scoreboard/Board/Grid", "CourseCanvas/NextButton"},
        {"CourseCanvas/Endscreen/EndscreenScoreboard/Board", "CourseCanvas/Endscreen/EndscreenScoreboard/Board/Grid",
         "CourseCanvas/NextButton"},  // (there the way back to the menu)
        {"CourseCanvas/Endscreen/EndscreenMessage/Panel", "CourseCanvas/Endscreen/EndscreenMessage/Message", nullptr},
    };
    constexpr std::size_t kCards = std::size(cards);
    for (const engine::Vec2 screen : {engine::Vec2{2340, 1080}, engine::Vec2{1080, 2340}}) {
        Rect at100[kCards];
        for (int percent : {100, 150}) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " at " << percent << " %");
            CourseSceneRig rig(screen);
            engine::Preferences::SetInt("textScale", percent);
            ASSERT_TRUE(rig.Load());
            // Each card in the order the course shows them: the overview flight, the held
            // scoreboard, a result, the scoreboard between two tracks, the end of the course.
            const auto show = [&](std::size_t i) {
                switch (i) {
                    case 0: rig.game->Overview(true); break;
                    case 1:
                        rig.game->Overview(false);
                        rig.w.Step(20, 0.02f);
                        rig.game->SetScoreboardVisible(true);
                        break;
                    case 2:
                        rig.game->SetScoreboardVisible(false);
                        rig.w.Step(20, 0.02f);
                        rig.game->SetCurrentTrackHits(5);  // "Triple Bogey": the longest result
                        rig.game->ShowParMessage();
                        break;
                    case 3: rig.game->GuiManager().TransitionTo(UIState::IntermediateScreen); break;
                    case 4:
                        rig.game->GuiManager().TransitionTo(UIState::AimView);
                        rig.w.Step(20, 0.02f);
                        rig.game->ShowParMessage();
                        rig.w.Step(2, 0.02f);
                        rig.game->GuiManager().TransitionTo(UIState::Endscreen_Scoreboard);
                        break;
                    default: rig.game->GuiManager().TransitionTo(UIState::Endscreen_Message); break;
                }
                rig.w.Step(20, 0.02f);  // past the pop-in
            };
            for (std::size_t i = 0; i < kCards; ++i) {
                SCOPED_TRACE(cards[i].path);
                show(i);
                const Rect card = rig.RectOf(cards[i].path);
                EXPECT_TRUE(OnScreen(card, rig)) << "runs off the screen";
                if (cards[i].inside) {
                    const Rect part = rig.RectOf(cards[i].inside);
                    EXPECT_TRUE(OnScreen(part, rig)) << cards[i].inside << " runs off the screen";
                    if (i != 2) {  // the result's shape stands beside its pill, or above it
                        EXPECT_TRUE(part.x >= card.x - 0.5f && part.xMax() <= card.xMax() + 0.5f) << cards[i].inside;
                    }
                }
                // (The result's shape is a glyph drawn over its box, not text.)
                engine::Object* o = rig.Find(cards[i].path);
                ExpectTextFits(i == 5 ? o->parent() : i == 2 ? o->FindChild("Text") : o, cards[i].path);
                if (percent == 100) at100[i] = card;
                if (cards[i].clearOf) {
                    // Sideways at 150 % that leaves no room to grow: the card keeps about its size.
                    const Rect control = rig.RectOf(cards[i].clearOf);
                    EXPECT_TRUE(OnScreen(control, rig)) << cards[i].clearOf;
                    EXPECT_FALSE(Overlap(card, control)) << "covers " << cards[i].clearOf;
                    if (percent == 150) {
                        EXPECT_GT(card.width, at100[i].width * 0.85f) << "shrinks too far";
                    }
                } else if (percent == 150) {
                    // As far as it fits: a card that grew less than the text reaches the
                    // screen's margin (2 % each side) on some side.
                    EXPECT_GT(card.width, at100[i].width * 1.05f) << "the card grows with the text";
                    if (card.width < at100[i].width * 1.2f) {
                        EXPECT_TRUE(AtTheMargin(card, rig)) << "it could have grown further";
                    }
                }
            }
        }
    }
}

// The course's other canvases (the practice bar, the rescue notice, the best round's score)
// follow the display's rows: upright the counters have a row of their own, larger text
// leaves no room between the counters and the round buttons sideways. None covers the
// display's controls, either way up, at any text size.
TEST(TextSize, ThePracticeBarAndTheNoticesKeepClearOfTheDisplay) {
    const char* const display[] = {"Info", "PauseButton", "OverviewButton", "RotateLeftButton", "RotateRightButton",
                                   "HitButton", "Strength", "CourseCanvas/TitleCard"};
    for (const engine::Vec2 screen : {engine::Vec2{1280, 720}, engine::Vec2{2340, 1080}, engine::Vec2{1080, 2340}})
        for (int percent : {100, 125, 150})
            for (bool left : {false, true}) {
                SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << " at " << percent << " %"
                                                << (left ? ", left-handed" : ""));
                CourseSceneRig rig(screen);
                engine::Preferences::SetInt("textScale", percent);
                engine::Preferences::SetInt("leftHanded", left ? 1 : 0);
                PracticeSession::Instance().Begin(0, 0);
                ASSERT_TRUE(rig.Load());
                rig.game->gameObject().GetComponent<BallRescue>()->notice->SetActive(true);
                // The save notice with its longest words (a read-only disk), slid in.
                rig.Find("SaveNoticeCanvas/SaveNotice")->GetComponent<Notice>()->Show(
                    SaveNotice::MessageFor(engine::WriteError::ReadOnly));
                rig.w.Step(20, 0.02f);
                ExpectTextFits(rig.Find("SaveNoticeCanvas/SaveNotice"), "save notice");
                EXPECT_FALSE(Overlap(rig.RectOf("SaveNoticeCanvas/SaveNotice"), rig.RectOf("RescueNoticeCanvas/RescueNotice")));
                for (const char* shown :
                     {"PracticeCanvas/PracticeBar", "RescueNoticeCanvas/RescueNotice", "SaveNoticeCanvas/SaveNotice"}) {
                    const Rect r = rig.RectOf(shown);
                    EXPECT_TRUE(OnScreen(r, rig)) << shown;
                    // (The title card shows only as a track starts, before any rescue or save.)
                    const bool rescue = std::string(shown).find("Notice") != std::string::npos;
                    for (const char* control : display) {
                        if (rescue && std::string(control).find("Title") != std::string::npos) continue;
                        EXPECT_FALSE(Overlap(r, rig.RectOf(control))) << shown << " over " << control;
                    }
                }
                EXPECT_FALSE(Overlap(rig.RectOf("PracticeCanvas/PracticeBar"), rig.RectOf("RescueNoticeCanvas/RescueNotice")));
                // Between two tracks: the score beside Next Track and the replay's buttons, not over them.
                // (Both start hidden: found through what shows them.)
                const auto rectOf = [](engine::Object* o) { return o->GetComponent<engine::RectTransform>()->ScreenRect(); };
                const Rect score = rectOf(engine::Object::FindObjectOfType<GhostTrace>()->scorePanel.Get());
                EXPECT_TRUE(OnScreen(score, rig));
                EXPECT_FALSE(Overlap(score, rig.RectOf("CourseCanvas/NextButton"))) << "the best round's score over Next Track";
                EXPECT_FALSE(Overlap(score, rectOf(engine::Object::FindObjectOfType<ReplayPlayer>()->controls.Get())))
                    << "the best round's score over the replay's buttons";
                // The replay's buttons, offered while aiming after a shot, over none of the
                // thumb controls (neither of the display's nor the practice bar).
                engine::Object* replay = engine::Object::FindObjectOfType<ReplayPlayer>()->controls.Get();
                replay->SetActive(true);
                rig.w.Step(2, 0.02f);
                for (const char* control : {"HitButton", "Strength", "RotateLeftButton", "RotateRightButton",
                                            "PracticeCanvas/PracticeBar"})
                    EXPECT_FALSE(Overlap(rectOf(replay), rig.RectOf(control))) << "the replay's buttons over " << control;
                EXPECT_TRUE(OnScreen(rectOf(replay), rig));
                PracticeSession::Instance().End();
            }
}

TEST(TextSize, TheDefaultIsTheInterfaceAsBuilt) {
    CourseSceneRig rig({2340, 1080});
    ASSERT_TRUE(rig.Load());
    EXPECT_EQ(ComfortSettings::TextScalePercent(), 100);
    EXPECT_EQ(engine::Object::Find("CourseCanvas")->GetComponent<InterfaceTextScale>()->Applied(), 1.0f);
}

}  // namespace
