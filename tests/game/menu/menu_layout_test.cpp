// The real main menu laid out for each screen shape, and again whenever the screen changes
// (a phone turned, a tablet, a window made full screen): nothing leaves the screen, the
// cards stay clear of the buttons, the carousel keeps the selected card centred, and the
// cards' pictures are painted again at their new size into the same texture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "engine/ui/label.h"
#include "engine/ui/screen_layout.h"
#include "game/menu/card_pictures.h"
#include "game/menu/main_menu_controller.h"
#include "game/persistence/comfort_settings.h"
#include "game/scenes/main_menu_scene.h"
#include "tests/game/menu/menu_rig.h"
#include "tests/support/temp_folder.h"

namespace {

using engine::Object;
using engine::Rect;
using engine::Vec2;

constexpr const char* kParkCard = "MenuCanvas/Carousel/Content/ParkPage/Ticket";
constexpr const char* kRooftopsCard = "MenuCanvas/Carousel/Content/RooftopsPage/Ticket";

Rect ScreenRectOf(const std::string& path) {
    Object* o = Object::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : Rect{};
}

bool Inside(const Rect& r, Vec2 screen) {
    return r.width > 0 && r.height > 0 && r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f &&
           r.y + r.height <= screen.y + 0.5f;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const engine::Sprite& PictureOf(const char* card) {
    static const engine::Sprite none;
    Object* o = Object::Find(std::string(card) + "/Picture");
    const auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite() ? *image->sprite() : none;
}

// The card shown, the controls round it and the dialogs: on screen and clear of each other.
void ExpectFittingMenu(const char* shown, Vec2 screen) {
    const Rect card = ScreenRectOf(shown);
    EXPECT_TRUE(Inside(card, screen)) << "the card runs off the screen";
    const Rect carousel = ScreenRectOf("MenuCanvas/Carousel");
    EXPECT_NEAR(card.x + card.width * 0.5f, carousel.x + carousel.width * 0.5f, 1.0f)
        << "the carousel keeps its card centred";
    EXPECT_TRUE(Inside(carousel, screen));
    EXPECT_TRUE(Inside(ScreenRectOf(std::string(shown) + "/Picture"), screen));

    const char* controls[] = {"MenuCanvas/ContinueButton", "MenuCanvas/NewGameButton", "MenuCanvas/PrevButton",
                              "MenuCanvas/NextButton",     "MenuCanvas/GameTitle",      "MenuCanvas/SignInToggle",
                              "MenuCanvas/InfoButton",     "MenuCanvas/PageIcons"};
    for (const char* path : controls) EXPECT_TRUE(Inside(ScreenRectOf(path), screen)) << path;
    // The card, the buttons under it and the corners' controls keep clear of each other.
    const char* apart[] = {"MenuCanvas/ContinueButton", "MenuCanvas/NewGameButton", "MenuCanvas/GameTitle",
                           "MenuCanvas/SignInToggle", "MenuCanvas/InfoButton"};
    for (const char* a : apart) {
        EXPECT_FALSE(Overlap(card, ScreenRectOf(a))) << "card over " << a;
        for (const char* b : apart)
            if (a < b) {
                EXPECT_FALSE(Overlap(ScreenRectOf(a), ScreenRectOf(b))) << a << " over " << b;
            }
    }
    // Upright, the two buttons stack under the card; sideways they sit side by side under it,
    // or, where the screen is short, stack in a column beside it. A carousel narrower than the
    // screen clips the neighbouring cards, which would show beside it.
    const Rect play = ScreenRectOf("MenuCanvas/ContinueButton"), fresh = ScreenRectOf("MenuCanvas/NewGameButton");
    const bool beside = play.x > card.x + card.width;
    if (screen.y > screen.x || beside) {
        EXPECT_GT(play.y, fresh.y + fresh.height) << "Continue above New Game";
        EXPECT_NEAR(play.x, fresh.x, 1.0f);
    } else {
        EXPECT_LT(play.x + play.width, fresh.x) << "Continue left of New Game";
        EXPECT_NEAR(play.y, fresh.y, 1.0f);
    }
    if (beside) {
        EXPECT_FALSE(Overlap(carousel, play)) << "the carousel reaches under Continue";
        EXPECT_FALSE(Overlap(carousel, fresh)) << "the carousel reaches under New Game";
    }
    const auto* mask = Object::Find("MenuCanvas/Carousel")->GetComponent<engine::RectMask2D>();
    EXPECT_EQ(mask && mask->enabled(), carousel.width < screen.x - 1) << "the carousel clips when narrower than the screen";
    EXPECT_TRUE(Inside(ScreenRectOf("NewGameCanvas/NewGameDialog/Panel"), screen));
}

// Every label with text under `path` fits its box.
void ExpectTextFits(const std::string& path) {
    Object* root = Object::Find(path);
    ASSERT_NE(root, nullptr) << path;
    for (engine::Label* l : root->GetComponentsInChildren<engine::Label>()) {
        if (l->text().empty() || !l->gameObject().activeInHierarchy()) continue;
        const Rect box = l->gameObject().GetComponent<engine::RectTransform>()->rect();
        const Vec2 needs = l->preferredSize();
        EXPECT_LE(needs.x, box.width + 1) << path << ": \"" << l->text() << "\" is too wide";
        EXPECT_LE(needs.y, box.height + 1) << path << ": \"" << l->text() << "\" is too tall";
    }
}

// The card's title and its record's caption each keep to one line, whatever the course is called.
void ExpectOneLineTitleAndCaption(const char* card) {
    for (const char* part : {"/Title", "/BestCaption"}) {
        Object* o = Object::Find(std::string(card) + part);
        ASSERT_NE(o, nullptr) << card << part;
        const auto* label = o->GetComponent<engine::Label>();
        EXPECT_LT(label->preferredSize().y, 1.6f * label->fontSize) << card << ": \"" << label->text() << "\" wraps";
    }
}

// A label's type on screen, in pixels.
float TypeSize(const std::string& path) {
    Object* o = Object::Find(path);
    if (!o) return 0;
    const auto* rt = o->GetComponent<engine::RectTransform>();
    return o->GetComponent<engine::Label>()->fontSize * rt->ScreenRect().height / rt->rect().height;
}

class MenuLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScoreManager::ResetForTests();
        ui_ = &world_.engine().AddSystem<engine::UISystem>();
        ui_->SetScreenSize({1280, 720});
        menu_test::InstallServices(world_.engine());
        // A rooftops game in progress puts its pill on that card.
        ASSERT_TRUE(Savable<GameStateData>("rooftops.dat").Save(GameStateData{}));
        menu_test::InstallBuildList(2);
        std::vector<engine::SceneDef> list{game::scenes::MainMenuScene()};
        list.push_back(engine::Engine::Current().buildList()[1]);
        list.push_back(engine::Engine::Current().buildList()[2]);
        engine::SceneManager::SetBuildList(list);
        world_.engine().LoadSceneNow(0);
        world_.Step(2);
        menu_ = Object::FindObjectOfType<MainMenuController>();
        ASSERT_NE(menu_, nullptr);
    }
    void TearDown() override { ScoreManager::ResetForTests(); }

    void Turn(Vec2 screen) {
        ui_->SetScreenSize(screen);
        world_.Step(2);
    }

    engine::testing::TempDataFolder folder_;
    engine::testing::TestWorld world_;
    engine::UISystem* ui_ = nullptr;
    MainMenuController* menu_ = nullptr;
};

TEST_F(MenuLayoutTest, EveryScreenShapeGetsAFittingMenuAndATurnLaysItOutAgain) {
    const engine::TextureId parkPicture = PictureOf(kParkCard).texture;
    ASSERT_NE(parkPicture, engine::kWhiteTexture) << "the card has a picture";
    const std::size_t texturesAtStart = ui_->textures().Ids().size();
    menu_->newGameDialog.Get()->SetActive(true);  // the question over a game in progress, shown throughout

    // One menu, turned and resized in one run; on the second pass the rooftops card is the one shown.
    const Vec2 screens[] = {{1280, 720}, {1080, 2340}, {2340, 1080}, {2048, 1536}, {1280, 720}};
    for (int pass = 0; pass < 2; ++pass) {
        const char* shown = pass == 0 ? kParkCard : kRooftopsCard;
        for (const Vec2 screen : screens) {
            SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y << (pass ? " rooftops" : " park"));
            Turn(screen);
            ExpectFittingMenu(shown, screen);
            ExpectOneLineTitleAndCaption(kParkCard);
            ExpectOneLineTitleAndCaption(kRooftopsCard);
            EXPECT_TRUE(Inside(ScreenRectOf("NewGameCanvas/NewGameDialog/Panel"), screen));
            EXPECT_TRUE(Inside(ScreenRectOf("NoticeCanvas/DataNotice/Panel"), screen));
            EXPECT_TRUE(Inside(ScreenRectOf("NoticeCanvas/DataNotice/Panel/OkButton"), screen));
            EXPECT_TRUE(Inside(ScreenRectOf("LoadingCanvas/FadingOverlay/LoadingTrack"), screen));
            // The bar grows to the track's new width when a course loads.
            EXPECT_NEAR(menu_->LoadingBarWidth(),
                        Object::Find("LoadingCanvas/FadingOverlay/LoadingTrack")->GetComponent<engine::RectTransform>()->rect().width,
                        0.01f);
            if (pass == 1) {
                const Rect pill = ScreenRectOf(std::string(kRooftopsCard) + "/InProgress");
                EXPECT_TRUE(Inside(pill, screen));
                EXPECT_TRUE(Overlap(pill, ScreenRectOf(std::string(kRooftopsCard) + "/Picture"))) << "on the picture";
            }

            // The picture is sharp at its new size: painted again, into the texture it had.
            const engine::Sprite& picture = PictureOf(kParkCard);
            const Rect pictureRect = ScreenRectOf(std::string(kParkCard) + "/Picture");
            EXPECT_EQ(picture.texture, parkPicture);
            EXPECT_NEAR(picture.pixelSize.x, pictureRect.width, 1.5f);
            EXPECT_NEAR(picture.pixelSize.y, pictureRect.height, 1.5f);
            const engine::Bitmap* bitmap = ui_->textures().Get(picture.texture);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->width, static_cast<int>(picture.pixelSize.x));
        }
        if (pass == 0) {
            Object::Find("MenuCanvas/NextButton")->GetComponent<engine::Button>()->onClick.Invoke();
            ASSERT_TRUE(world_.StepUntil([&] { return menu_->SelectedLevelIndex() == 1; }, 200));
            world_.Step(60);  // the glide settles
        }
    }
    EXPECT_EQ(ui_->textures().Ids().size(), texturesAtStart) << "turning the phone piles up no textures";
    EXPECT_EQ(menu_->SelectedLevelIndex(), 1) << "a turn keeps the selected course";
}

TEST_F(MenuLayoutTest, LargerTextGrowsTheMenuAsFarAsItFitsEitherWayUp) {
    auto* layout = Object::Find("MenuCanvas")->GetComponent<engine::ScreenLayout>();
    ASSERT_NE(layout, nullptr);
    menu_->newGameDialog.Get()->SetActive(true);
    struct Row {
        Vec2 screen;
        float least;  // the growth there is room for at 150 %
    };
    // Every shape has room to grow most of the way: a short screen puts the buttons beside the
    // card, a narrow one gives the card's title a line of its own; the menu stays as large as
    // it fits, never smaller than at 100 %.
    for (const Row& r : {Row{{1280, 720}, 1.3f}, Row{{2340, 1080}, 1.25f}, Row{{1080, 2340}, 1.25f}, Row{{2048, 1536}, 1.4f}}) {
        SCOPED_TRACE(testing::Message() << r.screen.x << "x" << r.screen.y);
        ComfortSettings::SetTextScalePercent(100);
        Turn(r.screen);
        const float button = ScreenRectOf("MenuCanvas/ContinueButton").height;
        const float title = TypeSize(std::string(kParkCard) + "/Title");
        ComfortSettings::SetTextScalePercent(150);
        layout->Relayout();
        world_.Step(1);
        const float grown = ScreenRectOf("MenuCanvas/ContinueButton").height / button;
        std::printf("%gx%g at 150 %%: the menu at %.2f x\n", r.screen.x, r.screen.y, grown);
        EXPECT_GE(grown, r.least);
        EXPECT_LE(grown, 1.5f + 1e-3f);
        EXPECT_GE(TypeSize(std::string(kParkCard) + "/Title"), title - 0.5f) << "the card's title never gets smaller";
        ExpectFittingMenu(kParkCard, r.screen);
        ExpectTextFits(kParkCard);
        ExpectTextFits(kRooftopsCard);
        ExpectOneLineTitleAndCaption(kParkCard);
        ExpectOneLineTitleAndCaption(kRooftopsCard);
        // A short card keeps its "Practice" button on the picture, clear of the title.
        const Rect practice = ScreenRectOf(std::string(kParkCard) + "/PracticeButton");
        const Rect picture = ScreenRectOf(std::string(kParkCard) + "/Picture");
        EXPECT_TRUE(practice.x >= picture.x - 0.5f && practice.y >= picture.y - 0.5f &&
                    practice.x + practice.width <= picture.x + picture.width + 0.5f &&
                    practice.y + practice.height <= picture.y + picture.height + 0.5f)
            << "Practice reaches " << picture.y - practice.y << " px below the picture";
        ExpectTextFits("MenuCanvas/ContinueButton");
        ExpectTextFits("MenuCanvas/NewGameButton");
        ExpectTextFits("NewGameCanvas/NewGameDialog/Panel");
    }
    ComfortSettings::SetTextScalePercent(100);
}

}  // namespace

TEST_F(MenuLayoutTest, ACardShowsItsSkyAtOnceAndItsTrackOnceAWorkerHasPaintedIt) {
    auto* pictures = Object::Find("MenuCanvas")->GetComponent<CardPictures>();
    ASSERT_NE(pictures, nullptr);
    ASSERT_TRUE(pictures->parts);
    menu_layout::Card& park = pictures->parts->cards.front();
    auto centre = [&](const engine::Bitmap& b) {
        const std::size_t at = (static_cast<std::size_t>(b.height / 2) * static_cast<std::size_t>(b.width) +
                                static_cast<std::size_t>(b.width / 2)) * 4;
        return engine::Color(b.pixels[at] / 255.0f, b.pixels[at + 1] / 255.0f, b.pixels[at + 2] / 255.0f);
    };

    // A new shape: laid out at once, with the sky where the track will be.
    ui_->SetScreenSize({2340, 1080});
    Object::Find("MenuCanvas")->GetComponent<engine::ScreenLayout>()->Relayout();
    ASSERT_NE(park.painting, nullptr);
    const engine::Bitmap* bitmap = ui_->textures().Get(park.texture);
    ASSERT_NE(bitmap, nullptr);
    const int width = bitmap->width, height = bitmap->height;
    EXPECT_EQ(Vec2(width, height), park.painted);
    const std::uint64_t sketched = bitmap->version;
    const engine::Color sky = centre(*bitmap);
    EXPECT_GT(sky.b, sky.g) << "the park's blue sky";

    // The frame after the worker is done puts the picture in the same texture, at the same size.
    for (int i = 0; i < 5000 && !park.painting->Ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(park.painting->Ready());
    world_.Step(1);
    EXPECT_EQ(park.painting, nullptr);
    bitmap = ui_->textures().Get(park.texture);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_GT(bitmap->version, sketched) << "the uploader sees the change";
    EXPECT_EQ(bitmap->width, width);
    EXPECT_EQ(bitmap->height, height);
    const engine::Color track = centre(*bitmap);
    EXPECT_GT(track.g, track.b) << "the park's green fairway";
}
