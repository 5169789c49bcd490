// The first-track hints of the real course scene: one at a time while aiming on the first
// track, each closed by a tap on it, and never again once closed, also after a restart.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "game/ui/tutorial_message.h"
#include "game/ui/tutorial_sequence.h"
#include "tests/support/real_course.h"
#include "tests/support/temp_folder.h"

using engine::testing::RealCourse;

namespace {

TutorialSequence* Hints() { return engine::Object::FindObjectOfType<TutorialSequence>(); }

std::string Showing() {
    TutorialSequence* s = Hints();
    TutorialMessage* m = s ? s->Showing() : nullptr;
    return m ? m->alias : "";
}

void TapShowing(RealCourse& g) {
    TutorialMessage* m = Hints()->Showing();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->gameObject().activeInHierarchy());
    m->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    g.Step();
}

}  // namespace

TEST(TutorialHints, OneAtATimeOnTheFirstTrackEachClosedByItsTapAndNeverAgain) {
    engine::testing::TempDataFolder folder;
    {
        RealCourse g(0);
        ASSERT_TRUE(g.WaitForAim(5));
        g.Step();
        for (const char* alias : {"TurnCamera", "ShotButton", "DoubleTapZoom", "Overview", "Scoreboard"}) {
            EXPECT_EQ(Showing(), alias);
            TapShowing(g);
            EXPECT_TRUE(engine::Preferences::HasKey(std::string("TutorialMessage_") + alias));
        }
        EXPECT_EQ(Showing(), "");
    }
    engine::Preferences::Reload();  // what a new start finds on disk
    RealCourse again(1);  // the other course's first track: these hints are the same ones
    ASSERT_TRUE(again.WaitForAim(5));
    again.Step();
    EXPECT_EQ(Showing(), "") << "closed hints stay closed after a restart";
}

TEST(TutorialHints, HiddenWhileTheBallRollsAndOffTheFirstTrack) {
    engine::testing::TempDataFolder folder;
    RealCourse g(0);
    ASSERT_TRUE(g.WaitForAim(5));
    g.Step();
    ASSERT_EQ(Showing(), "TurnCamera");
    g.Shoot(g.TowardsHole(), 0.05f);
    g.Step(2);
    EXPECT_EQ(Showing(), "") << "not over a rolling ball";
    ASSERT_TRUE(g.WaitForAim(10));
    g.Step();
    EXPECT_EQ(Showing(), "TurnCamera") << "back while aiming, still not closed";
    g.gm().NextTrack();
    ASSERT_TRUE(g.WaitForAim(10));
    g.Step();
    EXPECT_EQ(Showing(), "") << "the hints belong to the first track";
}
