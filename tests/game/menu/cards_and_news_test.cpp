// The course cards and backgrounds, the news header, the links and the data notice; and
// the real menu scene built headless.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "engine/services/application.h"
#include "engine/services/local_remote_config.h"
#include "engine/storage/preferences.h"
#include "engine/ui/animator.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/menu/background_selector.h"
#include "game/menu/data_settings.h"
#include "game/menu/news_header.h"
#include "game/menu/open_hyperlinks.h"
#include "game/menu/play_button.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/menu/ticket.h"
#include "game/scenery/seasonal_prop.h"
#include "game/scenes/main_menu_scene.h"
#include "tests/game/menu/menu_rig.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Object;

// ---- backgrounds ----

struct Backgrounds {
    BackgroundSelector* selector;
    ScrollSnapRect* carousel;  // only its event is used here
    // Entry i is the canvas group handed to the selector as its background i, so an index here is
    // also a page number in the raised events.
    std::vector<engine::CanvasGroup*> groups;
    float Alpha(int i) const { return groups[static_cast<std::size_t>(i)]->alpha; }
};

// Builds one canvas holding the carousel, the selector and the backgrounds. The selector's fields
// are filled in inside the same Build call, before a test raises the first page event.
Backgrounds MakeBackgrounds(engine::testing::TestWorld& world, int count) {
    Backgrounds b{};
    world.Build([&] {
        Object* root = engine::ui::CreateCanvas("Canvas", {1280, 720});
        b.carousel = Object::Create("Carousel", root)->AddComponent<ScrollSnapRect>();
        b.carousel->SetEnabled(false);  // the test raises its event by hand
        b.selector = root->AddComponent<BackgroundSelector>();
        b.selector->levelSelector = b.carousel;
        // At the tests' 1/60 s a frame, 0.5 s makes 30 passes, each moving an opacity by (1/60) /
        // 0.5 = 1/30. The pass counts and tolerances below rest on this value.
        b.selector->fadingDuration = 0.5f;
        for (int i = 0; i < count; ++i) {
            auto* group = engine::ui::CreateStretched("Background", root)->AddComponent<engine::CanvasGroup>();
            // Neither faded in nor faded out: a later 0 or 1 can then only come from the selector,
            // not from how the group was created.
            group->alpha = 0.5f;
            b.groups.push_back(group);
            b.selector->backgrounds.emplace_back(group);
        }
    });
    return b;
}

TEST(BackgroundSelector, StartUpSetsTheOpacitiesAtOnce) {
    engine::testing::TestWorld world;
    Backgrounds b = MakeBackgrounds(world, 3);
    // The start-up event names page 0 as both old and new. It sets the opacities without a fade,
    // which is why no frame is stepped before the checks, and it leaves the old index at -1.
    b.carousel->OnPageSelectionChanged.Raise(0, 0);
    EXPECT_EQ(b.Alpha(0), 1.0f);
    EXPECT_EQ(b.Alpha(1), 0.0f);
    EXPECT_EQ(b.Alpha(2), 0.0f);
    EXPECT_EQ(b.selector->OldBackgroundIndex(), -1);
}

TEST(BackgroundSelector, CrossFadeSettlesOnItsThirtiethPass) {
    engine::testing::TestWorld world;
    Backgrounds b = MakeBackgrounds(world, 2);
    b.carousel->OnPageSelectionChanged.Raise(0, 0);
    world.Step();  // frames of 1/60 s from here on
    b.carousel->OnPageSelectionChanged.Raise(0, 1);  // pass 1 runs at once
    EXPECT_NEAR(b.Alpha(1), 1.0f / 30, 1e-4f);
    EXPECT_NEAR(b.Alpha(0), 1 - 1.0f / 30, 1e-4f);
    // Pass 29 leaves background 1 at about 29/30 = 0.967 and background 0 at about 0.033, so
    // neither end value may be reached yet.
    world.Step(28);  // passes 2..29
    EXPECT_LT(b.Alpha(1), 1.0f);
    EXPECT_GT(b.Alpha(0), 0.0f);
    world.Step();  // pass 30
    // Compared exactly, not within a tolerance: the last pass has to land on 1 and 0 without a
    // rounding remainder from thirty additions of 1/30.
    EXPECT_EQ(b.Alpha(1), 1.0f);
    EXPECT_EQ(b.Alpha(0), 0.0f);
    EXPECT_EQ(b.selector->OldBackgroundIndex(), 1);

    // Asking for the background already faded in changes nothing.
    b.groups[1]->alpha = 0.4f;
    // The 0.4 set just above is a marker. A fade started again for page 1 would move it within the
    // next five frames.
    b.carousel->OnPageSelectionChanged.Raise(0, 1);
    world.Step(5);
    EXPECT_EQ(b.Alpha(1), 0.4f);
}

// A fade moves on from the current opacities by a fixed amount a pass. Turning back half-way
// therefore makes no jump, and takes only as long as the distance already covered.
TEST(BackgroundSelector, ANewPageInterruptsAFadeFromWhereItIs) {
    engine::testing::TestWorld world;
    Backgrounds b = MakeBackgrounds(world, 2);
    b.carousel->OnPageSelectionChanged.Raise(0, 0);
    world.Step();
    b.carousel->OnPageSelectionChanged.Raise(0, 1);
    world.Step(9);  // ten passes: background 1 at 1/3
    // About 10/30 = 0.333 despite the name, with background 0 at about 0.667.
    const float halfWay = b.Alpha(1);
    // The first pass of the reverse fade runs inside this call, so background 1 is at once one
    // pass lower: 0.333 - 0.033 = 0.3. Were the old fade still running, the two would work against
    // each other.
    b.carousel->OnPageSelectionChanged.Raise(1, 0);
    EXPECT_NEAR(b.Alpha(1), halfWay - 1.0f / 30, 1e-4f) << "the old fade stopped; the new one starts from here";
    // Each background is ten passes from its end value, and one has already run. Twelve more cover
    // the other nine with some to spare for rounding.
    world.Step(12);
    EXPECT_EQ(b.Alpha(0), 1.0f);
    EXPECT_EQ(b.Alpha(1), 0.0f);
}

// ---- cards ----

TEST(Ticket, NeverFinishedAboveParAndAtPar) {
    struct Case {
        const char* name;
        int total;  // 0: never finished
        std::string text;
        bool award;
    };
    // The award goes to a total of exactly 54 and not to 60, so reaching par is enough and beating
    // it is not needed. A level without a record shows an empty score, not a zero.
    const Case cases[] = {{"never finished", 0, "", false}, {"above par", 60, "60", false}, {"at par", 54, "54", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new data folder before the score manager is reset, so no record from
        // the case before can be read back from disk or memory.
        engine::testing::TempDataFolder folder;
        ScoreManager::ResetForTests();
        engine::testing::TestWorld world;
        menu_test::InstallBuildList(2);
        // The record has to be in place before the rig and the card are built, as both look at it.
        // For a total of 0 nothing is stored at all.
        if (c.total > 0) menu_test::SeedRecord(1, c.total);
        menu_test::MenuRig rig;  // its par check runs before the card's first frame
        Ticket* ticket = nullptr;
        rig.Build(world);
        world.Build([&] {
            Object* card = engine::ui::CreateElement("Ticket", rig.canvas, {0, 0}, {500, 300});
            ticket = card->AddComponent<Ticket>();
            // The placeholder differs from each expected text, the empty one too, so a card that
            // never wrote its label would fail in all three cases.
            ticket->scoreText = engine::ui::CreateLabel("Score", card, "placeholder", {0, 0}, {100, 50});
            ticket->awardGraphic = engine::ui::CreatePanel("Award", card, {0, 0}, {50, 50}, {1, 1, 1, 1});
            ticket->levelIndex = 1;
        });
        world.Step();
        EXPECT_EQ(ticket->ScoreText()->text(), c.text);
        EXPECT_EQ(ticket->AwardGraphic()->gameObject().activeSelf(), c.award);
        ScoreManager::ResetForTests();
    }
}

// The alternative colour is set twice on purpose. A button that stored the label's current colour
// as the original at each switch would store orange the second time and could never get back.
TEST(PlayButton, OriginalColourComesBackAfterAnyNumberOfAlternatives) {
    engine::testing::TestWorld world;
    engine::Label* label = nullptr;
    PlayButton* button = nullptr;
    world.Build([&] {
        Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
        label = engine::ui::CreateLabel("Label", canvas, "New Game", {0, 0}, {300, 80});
        // Set before the button is added and has its first frame, so this is the colour the button
        // has to remember as the original.
        label->SetColor(engine::Color(0.2f, 0.3f, 0.4f, 1));
        button = label->gameObject().AddComponent<PlayButton>();
        button->alternativeColor = engine::Color(1, 0.5f, 0, 1);
    });
    world.Step();
    button->SetAlternativeColor();
    button->SetAlternativeColor();
    EXPECT_EQ(label->color(), engine::Color(1, 0.5f, 0, 1));
    button->SetOriginalColor();
    EXPECT_EQ(label->color(), engine::Color(0.2f, 0.3f, 0.4f, 1));
}

// ---- news ----

class NewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine keeps the system; the fixture holds a plain pointer to it so that tests can
        // ask for further fetches. Values come from news.json in the temporary folder, with the
        // bundled file supplying the defaults.
        config = &world.engine().AddSystem<engine::LocalRemoteConfig>(engine::RemoteConfigSettings{
            .defaultsFile = menu_test::kContent / "remote-config.json", .source = folder.File("news.json").string()});
        // The same object is also registered under its base type, so code that asks the engine for
        // a RemoteConfig gets this one.
        world.engine().RegisterSystemAs<engine::RemoteConfig>(config);
        // Replaces the launching of outside programs: the last argument, which is the address, is
        // noted and success is reported, so no browser opens during a test.
        engine::Application::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }
    // The launcher captured the fixture's address and is held outside the fixture, so it has to be
    // replaced before the fixture is destroyed.
    void TearDown() override { engine::Application::SetLauncher({}); }

    // Writes what the next fetch will read; a header already on screen does not change until then.
    // The link goes into the JSON text unescaped, so it must not contain quotes or backslashes.
    void Serve(bool showNews, bool showButton, const std::string& link = "https://example.com/news") {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a test can ask for a fetch.
        std::ofstream(folder.File("news.json")) << "{\"ShowNews\": " << (showNews ? "true" : "false")
                                                << ", \"ShowNewsButton\": " << (showButton ? "true" : "false")
                                                << ", \"NewsText\": \"Big <b>news</b>\", \"NewsLinkLabel\": \"Read\", "
                                                   "\"NewsLink\": \""
                                                << link << "\"}";
    }
    // Creating the header also starts the first fetch. A test that wants served values in that
    // fetch has to call Serve before this.
    void BuildHeader() {
        world.Build([&] {
            Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
            header = canvas->AddComponent<NewsHeader>();
            header->newsText = engine::ui::CreateLabel("Text", canvas, "", {0, 0}, {400, 60});
            header->newsLinkButton = engine::ui::CreateButton("Link", canvas, "", {0, -80}, {200, 60});
            header->newsLinkLabel = header->newsLinkButton->gameObject().FindChild("Label")->GetComponent<engine::Label>();
            header->background = engine::ui::CreateStretched("Backdrop", canvas);
        });
    }
    // Counts the log lines that read exactly "News updated", from the start of the world. The
    // number only grows, so it tells how many fetches the header has taken in.
    int Updates() {
        int n = 0;
        for (const auto& line : world.log().Lines()) n += line.text == "News updated";
        return n;
    }
    // The fetch reads its file on a worker thread: give it real time between frames.
    bool WaitForUpdate(int count) {
        // The count is a running total, not a number of further updates: after the second fetch a
        // test waits for 2. Each round sleeps for at least 1 ms, so giving up takes at least five
        // seconds.
        for (int i = 0; i < 5000; ++i) {
            if (Updates() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step();
        }
        // Looks once more, since the last step of the loop may have brought the update.
        return Updates() >= count;
    }
    bool TextShown() const { return header->newsText->gameObject().activeSelf(); }
    bool ButtonShown() const { return header->newsLinkButton->gameObject().activeSelf(); }
    bool BackdropShown() const { return header->background->activeSelf(); }

    // Declared before the world so that it is destroyed after it: members go in reverse order, and
    // the engine is gone before the folder it reads from.
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    engine::LocalRemoteConfig* config = nullptr;
    NewsHeader* header = nullptr;
    std::vector<std::string> opened;
};

// Serve is not called, so news.json does not exist. The first three checks run before any update
// has been taken in and the last three after one, so the header must not flash up in between.
TEST_F(NewsTest, HiddenAtCreationAndWithTheBundledDefaults) {
    BuildHeader();
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(BackdropShown());
    ASSERT_TRUE(WaitForUpdate(1)) << "a fetch that fails (no file) still updates from the defaults";
    EXPECT_FALSE(TextShown());
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(BackdropShown());
}

TEST_F(NewsTest, SuccessiveFetchesShowAndHide) {
    struct Step {
        // What is served: the news flag and the button flag.
        bool news, button;
        // What must then be visible: the text, the link button and the backdrop.
        bool text, link, backdrop;
    };
    // Text and backdrop follow the news flag; the button needs both flags. The third row serves
    // the button flag alone and must show nothing, and the fourth brings everything back after it
    // was hidden.
    const Step steps[] = {{true, true, true, true, true},
                          {true, false, true, false, true},
                          {false, true, false, false, false},
                          {true, true, true, true, true},
                          {false, false, false, false, false}};
    Serve(steps[0].news, steps[0].button);
    BuildHeader();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("fetch " + std::to_string(i + 1));
        if (i > 0) {
            Serve(steps[i].news, steps[i].button);
            // The first fetch came from creating the header; the later ones are asked for here,
            // after the file was rewritten. The two empty callbacks mean the test learns of the
            // result through the log alone.
            config->FetchConfigs({}, {});
        }
        ASSERT_TRUE(WaitForUpdate(i + 1));
        EXPECT_EQ(TextShown(), steps[i].text);
        EXPECT_EQ(ButtonShown(), steps[i].link);
        EXPECT_EQ(BackdropShown(), steps[i].backdrop);
    }
    // The last step hid everything, yet the labels still hold their texts: hiding switches the
    // objects off and does not clear them.
    EXPECT_EQ(header->newsText->text(), "Big <b>news</b>");
    EXPECT_EQ(header->newsLinkLabel->text(), "Read");
}

TEST_F(NewsTest, TheLinkOpensTheNewsAddressAndAnEmptyOneNothing) {
    Serve(true, true);
    BuildHeader();
    ASSERT_TRUE(WaitForUpdate(1));
    header->OnOpenNews();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/news"}));
    // The news and the button stay on and only the address is emptied, so it is the empty link
    // alone that keeps the second call from launching anything.
    Serve(true, true, "");
    config->FetchConfigs({}, {});
    ASSERT_TRUE(WaitForUpdate(2));
    header->OnOpenNews();
    EXPECT_EQ(opened.size(), 1u);
}

// The header has one line: a news text is cut at its first line break and at a length the
// header can show, on a character boundary (a long text used to be laid out in full).
TEST_F(NewsTest, TheNewsIsOneLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // The accented letter takes two bytes in UTF-8, the 240th and 241st. Cutting after 240 bytes
    // would keep half of it, so the cut moves back to 239 bytes before the ellipsis is added.
    const std::string wide = std::string(239, 'a') + "\u00e9" + std::string(100, 'b');  // the 240th byte starts a character
    // The ellipsis appears only where text was dropped: "First\r\n" has nothing after its break
    // and stays plain "First". The limit of 240 does not count the ellipsis itself.
    const Case cases[] = {
        {"short", "Big <b>news</b>", "Big <b>news</b>"},
        {"two lines", "First\nSecond", "First\u2026"},
        {"trailing break", "First\r\n", "First"},
        {"too long", std::string(3000, 'x'), std::string(240, 'x') + "\u2026"},
        {"too long, cut before a character", wide, std::string(239, 'a') + "\u2026"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Written through the JSON library, unlike in Serve, because these texts contain line
        // breaks that must be escaped.
        std::ofstream(folder.File("news.json")) << nlohmann::json{{"ShowNews", true}, {"NewsText", c.text}}.dump();
        if (i == 0) BuildHeader();  // its creation asks for the first fetch
        else config->FetchConfigs({}, {});
        ASSERT_TRUE(WaitForUpdate(static_cast<int>(i) + 1));
        EXPECT_EQ(header->newsText->text(), c.shown);
    }
}

TEST(OpenHyperlinks, OpensTheLinkUnderTheFingerOnly) {
    engine::testing::TestWorld world;
    auto& ui = world.engine().AddSystem<engine::UISystem>();
    // The same size as the canvas, so one canvas unit is one pixel and the label's screen
    // rectangle can be used directly for touch positions.
    ui.SetScreenSize({1280, 720});
    std::vector<std::string> opened;
    engine::Application::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    engine::Label* label = nullptr;
    world.Build([&] {
        Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
        Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
        label = engine::ui::CreateLabel("Text", canvas,
                                        "Read the <link=\"https://example.com/privacy\">privacy policy</link> first.",
                                        {0, 0}, {1000, 80});
        label->fontSize = 40;
        label->gameObject().AddComponent<OpenHyperlinks>();
    });
    world.Step();
    // Without a font there are no glyphs to lay out, so the link would have no area on screen to
    // find.
    if (!ui.fonts().hasTextFont()) GTEST_SKIP() << "no text font installed";
    // Find a point on the link, and one on the label beside it.
    engine::Vec2 onLink{-1, -1}, beside{-1, -1};
    const engine::Rect r = label->rectTransform()->ScreenRect();
    // Walks along the label's middle line in steps of 4 pixels, up to 250 points over its 1000,
    // and keeps the first point of each kind. This way the test does not depend on the font's
    // widths.
    for (float x = r.x + 2; x < r.xMax(); x += 4) {
        const engine::Vec2 p{x, r.center().y};
        if (label->FindIntersectingLink(p) >= 0) {
            if (onLink.x < 0) onLink = p;
        } else if (beside.x < 0 && x > r.x + 20) {
            beside = p;
        }
    }
    ASSERT_GE(onLink.x, 0) << "the link was laid out";
    // The miss comes first, while the list is still empty; after a hit, a wrong launch would be
    // harder to tell apart.
    world.TouchDown(beside);
    world.Step();
    world.TouchUp(beside);
    world.Step();
    EXPECT_TRUE(opened.empty());
    world.TouchDown(onLink);
    world.Step();
    world.TouchUp(onLink);
    world.Step();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/privacy"}));
    engine::Application::SetLauncher({});
}

// ---- data notice ----

struct Notice {
    DataSettings* settings;
    Object* root;
    engine::Animator* animator;
};

// Builds the dialog and the component that decides about it. The tests step no frame before their
// first check, so by the end of this Build call the notice is already either left open or closed.
Notice MakeNotice(engine::testing::TestWorld& world) {
    Notice n{};
    world.Build([&] {
        Object* canvas = engine::ui::CreateCanvas("Canvas", {1280, 720});
        n.root = engine::ui::CreateStretched("DataNotice", canvas);
        n.animator = n.root->AddComponent<engine::Animator>();
        n.animator->SetInOut(engine::AnimClip::FadeIn(), engine::AnimClip::FadeOut());
        // The clip's name has to equal the trigger that ShowMoreInformation fires. The tests read
        // that trigger's name and not the animation, so any clip will do here.
        n.animator->SetClip("infoIn", engine::AnimClip::FadeIn());
        // Placed on the canvas and not on the dialog root, so switching the root off does not
        // switch off the component that has to bring it back.
        n.settings = canvas->AddComponent<DataSettings>();
        n.settings->dialogRoot = n.root;
    });
    return n;
}

TEST(DataSettings, ShownUntilConfirmedThenNotAgain) {
    // Outlives both worlds below, so the second one starts with the key the first one stored.
    engine::testing::TempDataFolder folder;
    {
        engine::testing::TestWorld world;
        Notice n = MakeNotice(world);
        EXPECT_TRUE(n.root->activeSelf());
        EXPECT_FALSE(world.log().Contains("Already seen dialog"));
        n.settings->ShowMoreInformation();
        EXPECT_EQ(n.animator->lastTrigger(), "infoIn");
        // Confirming stores the key and starts the fade-out, but leaves the root active: switching
        // it off here would cut the animation short.
        n.settings->Confirm();
        EXPECT_EQ(engine::Preferences::GetInt("viewedDialog", 0), 1);
        EXPECT_EQ(n.animator->lastTrigger(), "out");
        EXPECT_TRUE(n.root->activeSelf()) << "the animation hides it, the object stays";
    }
    {
        // The menu scene again in the same run: the key is in memory.
        engine::testing::TestWorld world;
        Notice n = MakeNotice(world);
        EXPECT_FALSE(n.root->activeSelf());
        EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "Already seen dialog"));
        // Opening the notice by request ignores the stored key; the key only holds back the
        // automatic showing at start-up.
        n.settings->FadeInDialog();
        EXPECT_TRUE(n.root->activeSelf());
        EXPECT_EQ(n.animator->lastTrigger(), "in");
    }
}

TEST(DataSettings, AStoredKeyKeepsItClosedAfterARestart) {
    engine::testing::TempDataFolder folder;
    engine::Preferences::SetInt("viewedDialog", 1);
    // Saving has to come before the reload, as the reload goes back to what is on disk. Without
    // this pair the value would come from memory, which the test above already covers.
    ASSERT_TRUE(engine::Preferences::Save());
    engine::Preferences::Reload();
    engine::testing::TestWorld world;
    Notice n = MakeNotice(world);
    EXPECT_FALSE(n.root->activeSelf());
    EXPECT_TRUE(world.log().Has(engine::LogLevel::Info, "Already seen dialog"));
}

// ---- the real scene, headless ----

TEST(MainMenuScene, BuildsInStepsAndWiresTheMenu) {
    engine::testing::TempDataFolder folder;
    ScoreManager::ResetForTests();
    engine::testing::TestWorld world;
    world.engine().AddSystem<engine::UISystem>().SetScreenSize({1280, 720});
    menu_test::InstallServices(world.engine());
    // A saved game for the second course and none for the first, so that the Continue button must
    // differ between the two pages. It is written before the scene loads.
    ASSERT_TRUE(Savable<GameStateData>("rooftops.dat").Save(GameStateData{}));
    std::vector<engine::SceneDef> list{game::scenes::MainMenuScene()};
    // Installs three scenes, then the list is put together anew with the real menu at index 0 and
    // the entries for 1 and 2 copied over. The menu is thus real, while the courses need not be
    // built.
    menu_test::InstallBuildList(3);
    list.push_back(engine::Engine::Current().buildList()[1]);
    list.push_back(engine::Engine::Current().buildList()[2]);
    engine::SceneManager::SetBuildList(list);

    auto load = engine::SceneManager::LoadSceneAsync(0);
    std::vector<float> progress;
    // Capped at 50 frames, so a load that never ends fails at the check below and does not hang
    // the run.
    while (!load->isDone() && progress.size() < 50) {
        world.Step();
        progress.push_back(load->progress());
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_GE(progress.size(), 5u) << "spread over frames";
    // Equal values are allowed, as a frame may finish no step; going backwards is not.
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "TicketMainMenu");
    world.Step();

    auto* menu = Object::FindObjectOfType<MainMenuController>();
    ASSERT_NE(menu, nullptr);
    // Index 0 is the menu itself, so the courses on offer are 1 and 2.
    EXPECT_EQ(menu->SceneIndices(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(menu->ContinueEnabled()) << "no park game saved";
    Object* next = Object::Find("MenuCanvas/NextButton");
    ASSERT_NE(next, nullptr);
    next->GetComponent<engine::Button>()->onClick.Invoke();
    // The selection follows the carousel's position, which takes some frames to glide to the
    // second page; that is why this waits and does not check at once.
    ASSERT_TRUE(world.StepUntil([&] { return menu->SelectedLevelIndex() == 1; }, 200));
    EXPECT_TRUE(menu->ContinueEnabled());
    EXPECT_EQ(Object::FindObjectsOfType<Ticket>().size(), 2u);
    EXPECT_NE(Object::FindObjectOfType<NewsHeader>(), nullptr);
    EXPECT_NE(Object::Find("NoticeCanvas/DataNotice"), nullptr) << "first run: the notice shows";
    EXPECT_EQ(Object::FindObjectsOfType<ChristmasProp>(true).size(), 2u);
    ScoreManager::ResetForTests();
}

}  // namespace
