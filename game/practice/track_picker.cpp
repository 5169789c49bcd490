/*
 * Shows a panel of track tiles for one course at a time and turns a click on a tile into a
 * practice request followed by a scene load. Opening first fits the card to the screen, which may
 * throw away tiles of another size, and then builds or reuses the course's tiles. Building them
 * puts placeholder textures in the store and queues a paint job; Update() runs these jobs one
 * after another in the background and copies the finished bitmaps over the placeholders. The
 * tiles, the queue and the layout values are touched on the main thread, while the worker has only
 * its own copy of the course.
 */
#include "game/practice/track_picker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builder.h"
#include "game/menu/main_menu_controller.h"
#include "game/menu/menu_art.h"
#include "game/practice/practice_session.h"
#include "game/practice/track_bests.h"

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

const Color kMuted = Color::Hex(0x8D90A6);

// The card in canvas units for a screen of `units`: most of the screen, not too wide.
Vec2 CardSize(Vec2 units, bool portrait) {
    // A portrait screen of 1080 x 1920 units gives a card of 1040 x 1500, and a landscape one of
    // 1920 x 1080 gives 1220 x 690.
    return portrait ? Vec2(units.x - 40, std::min(units.y - 80, 1500.0f))
                    : Vec2(std::min(units.x - 40, 1220.0f), std::min(units.y - 30, 690.0f));
}

constexpr Color kBestColor = Color::Hex(0xE0A100);
constexpr float kSpacing = 14;

// Labels made here let touches through, so a click on a tile's text still reaches the button
// beneath.
engine::Label* Text(const char* name, Object* parent, const std::string& text, Vec2 position, Vec2 size, float fontSize,
                    const Color& color, bool bold, Vec2 anchor) {
    engine::Label* label = ui::CreateLabel(name, parent, text, position, size, anchor);
    label->fontSize = fontSize;
    label->SetColor(color);
    label->bold = bold;
    label->alignment = engine::TextAlignment::Left;
    label->raycastTarget = false;
    return label;
}

}  // namespace

// Gives each course one empty slot. The courses have to be in place before this runs, because
// Tiles() indexes the slots without a check.
void TrackPicker::Awake() {
    tileSets.assign(courses.size(), nullptr);
    if (Object* p = panel.Get()) p->SetActive(false);
}

bool TrackPicker::IsOpen() const {
    const Object* p = panel.Get();
    return p && p->activeSelf();
}

void TrackPicker::Open(int level) {
    // A course without data has no value in the list, and asking for it leaves the picker as it
    // was.
    if (level < 0 || level >= static_cast<int>(courses.size()) || !courses[static_cast<std::size_t>(level)]) return;
    for (std::size_t i = 0; i < tileSets.size(); ++i)
        if (tileSets[i]) tileSets[i]->SetActive(static_cast<int>(i) == level);
    // Has to come before Tiles(), which lays out by areaSize and columns; run afterwards, it could
    // destroy the tiles just made.
    FitToScreen();
    Tiles(level)->SetActive(true);
    openLevel = level;
    if (engine::Label* t = title.Get())
        t->SetText(std::string("\uE153  Practice  \u00B7  ") +
                   (level < static_cast<int>(courseTitles.size()) ? courseTitles[static_cast<std::size_t>(level)] : ""));
    if (Object* p = panel.Get()) p->SetActive(true);
}

void TrackPicker::Close() {
    if (Object* p = panel.Get()) p->SetActive(false);
    // With no open course, Pick() does nothing.
    openLevel = -1;
}

void TrackPicker::Pick(int track) {
    MainMenuController* m = menu.Get();
    // The menu plays its own selection, so a pick is dropped if that is no longer the course shown
    // here; otherwise the request would name one course and the menu would start another.
    if (!m || openLevel < 0 || m->SelectedLevelIndex() != openLevel) return;
    // The request is stored before the scene is started, so that it is there when the scene asks
    // for it.
    PracticeSession::Instance().Begin(openLevel, track);
    Close();
    m->PlaySelectedScene();
}

void TrackPicker::FitToScreen() {
    const Object* p = panel.Get();
    // The scaler is looked up on the panel's direct parent. If there is none, the sizes set by the
    // builder stay in use.
    const Object* canvas = p ? p->parent() : nullptr;
    const auto* scaler = canvas ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    if (!scaler) return;
    const float scale = scaler->ScaleFor(engine::UiScreen::size);
    // The screen size is in pixels, and dividing by the scale gives canvas units: 1920 pixels at a
    // scale of 1.5 are 1280 units.
    const Vec2 units = engine::UiScreen::size / scale;
    // The margin treats a nearly square window as landscape: 1000 x 1040 is landscape, 1000 x 1060
    // is portrait.
    const bool portrait = units.y > units.x * 1.05f;
    const Vec2 size = CardSize(units, portrait);
    // Leaves room for the side margins and the title row: a card of 1220 x 690 has a tile area of
    // 1180 x 580. BuildTrackPicker() uses the same margins, so change both together.
    const Vec2 area{size.x - 40, size.y - 110};
    const int cols = portrait ? 3 : 6;
    if (engine::RectTransform* c = card.Get()) c->sizeDelta = size;
    if (Object* t = tileArea.Get()) t->GetComponent<engine::RectTransform>()->sizeDelta = area;
    // The scale is compared as well, because the pictures are made in screen pixels and would no
    // longer match even if the layout did.
    if (area == areaSize && cols == columns && scale == pixelsPerUnit) return;
    areaSize = area;
    columns = cols;
    pixelsPerUnit = scale;
    // The sets of all courses go, not just the open one, since they share one layout. An empty
    // slot makes Tiles() build the set again when it is next opened.
    for (Object*& set : tileSets) {
        if (set) Object::Destroy(set);
        set = nullptr;
    }
    toPaint.clear();  // for tiles that are gone (a picture on its way lands in its own texture)
}

std::size_t TrackPicker::picturesToCome() const {
    // A running job counts with all its textures until Update() has taken its result, as its
    // pictures arrive together.
    std::size_t count = painting ? paintingInto.size() : 0;
    for (const Pictures& p : toPaint) count += p.textures.size();
    return count;
}

void TrackPicker::Update() {
    if (painting && painting->Ready()) {
        std::vector<engine::Bitmap> pictures = painting->Take();
        painting.reset();
        // Pictures and textures are paired by index, and the shorter list sets the end.
        for (std::size_t i = 0; i < pictures.size() && i < paintingInto.size(); ++i) {
            engine::Bitmap* shown = store ? store->Get(paintingInto[i]) : nullptr;
            // A texture that the store no longer gives out is skipped, and the others still get
            // their pictures.
            if (!shown) continue;
            // The version must be read from the old bitmap before the next statement replaces it.
            pictures[i].version = shown->version + 1;  // the uploader sees the change
            *shown = std::move(pictures[i]);
        }
        paintingInto.clear();
    }
    // Starts at most one job at a time, and can do so in the same frame in which the last one
    // finished. Both parts are moved out of the front entry before it is popped.
    if (!painting && !toPaint.empty()) {
        paintingInto = std::move(toPaint.front().textures);
        painting = std::make_unique<engine::BackgroundTask<std::vector<engine::Bitmap>>>(std::move(toPaint.front().paint));
        toPaint.pop_front();
    }
}

Object* TrackPicker::Tiles(int level) {
    // A reference to the slot, so that storing the new set below also caches it for the next
    // opening.
    Object*& set = tileSets[static_cast<std::size_t>(level)];
    if (set) return set;
    const game::trackkit::CourseDef& course = *courses[static_cast<std::size_t>(level)];
    set = ui::CreateStretched(level == 0 ? "ParkTracks" : "RooftopsTracks", tileArea.Get());

    const int count = static_cast<int>(course.tracks.size());
    const int cols = std::max(1, columns);
    // Rounds up, so 9 tracks in 6 columns take (9 + 5) / 6 = 2 rows.
    const int rows = (count + cols - 1) / cols;
    // The gaps come off before dividing: 1180 units in 6 columns leave (1180 - 70) / 6 = 185 per
    // tile. The lower limit on rows avoids a division by zero for a course without tracks.
    const Vec2 tile{(areaSize.x - kSpacing * static_cast<float>(cols - 1)) / static_cast<float>(cols),
                    (areaSize.y - kSpacing * static_cast<float>(rows - 1)) / static_cast<float>(std::max(1, rows))};
    const float pictureHeight = std::round(tile.y * 0.52f);
    const engine::Ref<TrackPicker> self(this);
    // Every tile's picture has the same size.
    const int pw = std::max(8, static_cast<int>(tile.x * pixelsPerUnit));
    // The bitmap is sized in screen pixels, not canvas units, so that it is shown without
    // stretching; the minimum of 8 keeps a tiny window from asking for an empty bitmap.
    const int ph = std::max(8, static_cast<int>(pictureHeight * pixelsPerUnit));
    const float corner = 18 * pixelsPerUnit;
    Pictures pictures;
    for (int i = 0; i < count; ++i) {
        const game::trackkit::TrackDef& def = course.tracks[static_cast<std::size_t>(i)];
        // Tiles fill row by row from the top left, and y is negative going down. With tiles 185
        // wide in 6 columns, i = 7 lands in column 1 of row 1, at x = 199.
        const Vec2 at{static_cast<float>(i % cols) * (tile.x + kSpacing), -static_cast<float>(i / cols) * (tile.y + kSpacing)};
        engine::Button* button = ui::CreateButton("Track " + std::to_string(i + 1), set, "", at, tile, Color(1, 1, 1, 1), {0, 1});
        Object* o = &button->gameObject();
        o->GetComponent<engine::Image>()->cornerRadius = 18;
        o->GetComponent<engine::Image>()->shadow = engine::UiShadow{Color(0.08f, 0.1f, 0.2f, 0.18f), {0, -4}, 14};

        engine::Image* picture = ui::CreatePanel("Picture", o, {0, 0}, {tile.x, pictureHeight}, Color::Hex(0xCFE6F7), 18, {0.5f, 1});
        picture->raycastTarget = false;
        // Without a store the tile keeps its plain coloured panel, and nothing is queued for
        // painting.
        if (store) {
            engine::Sprite s;
            s.name = "practice-" + std::to_string(level) + "-" + std::to_string(i);
            s.pixelSize = {static_cast<float>(pw), static_cast<float>(ph)};
            s.pixelsPerUnit = pixelsPerUnit;
            s.texture = store->Add(menu_art::CourseSky(course, pw, ph, corner));
            // Added in track order, which is the order in which the worker returns its bitmaps.
            pictures.textures.push_back(s.texture);
            picture->SetSprite(s);
            picture->SetColor(Color(1, 1, 1, 1));
            // The radius was already passed on in pixels for the bitmap itself, so the image does
            // not round it a second time.
            picture->cornerRadius = 0;
        }
        // Under the picture: the number and name (room for two lines), then par and best.
        const float body = tile.y - pictureHeight;
        // A tile 184 high has a picture of 96 and a body of 88, which gives a font size of 22; the
        // limits keep text readable on small tiles and modest on large ones.
        const float fontSize = std::clamp(body * 0.25f, 14.0f, 24.0f);
        engine::Label* name = Text("Name", o, std::to_string(i + 1) + "  " + def.name, {12, -(pictureHeight + 6)},
                                   {tile.x - 22, fontSize * 2.5f}, fontSize, ui::kTextColor, true, {0, 1});
        name->alignment = engine::TextAlignment::TopLeft;
        name->lineSpacing = -0.1f;
        // Measured from the tile's top edge to the middle of the bottom line; the par and best
        // labels get a pivot at half height to match.
        const float lineY = -(tile.y - fontSize * 0.9f);
        const int best = TrackBests::Instance().Best(level, i);
        Text("Par", o, "Par " + std::to_string(def.par), {12, lineY}, {tile.x * 0.5f, fontSize * 1.3f}, fontSize * 0.85f,
             kMuted, false, {0, 1})
            ->rectTransform()
            ->pivot = {0, 0.5f};
        engine::Label* bestLabel = Text("Best", o, best > 0 ? "\uE838 " + std::to_string(best) : "", {-12, lineY},
                                        {tile.x * 0.5f, fontSize * 1.3f}, fontSize * 0.85f, kBestColor, true, {1, 1});
        bestLabel->alignment = engine::TextAlignment::Right;
        bestLabel->rectTransform()->pivot = {1, 0.5f};
        // The index is captured by value, as the loop has long ended when a click comes, and the
        // reference to the picker is tested before use.
        button->onClick.AddListener([self, i] {
            if (self) self->Pick(i);
        });
    }
    if (!pictures.textures.empty()) {
        // The worker paints from its own copy of the course (the picker's may change meanwhile).
        pictures.paint = [course, pw, ph, corner] {
            std::vector<engine::Bitmap> out;
            for (int i = 0; i < static_cast<int>(course.tracks.size()); ++i)
                out.push_back(menu_art::CoursePicture(course, i, pw, ph, corner));
            return out;
        };
        // Only queued here; Update() starts the job, so opening the panel does not wait for it.
        toPaint.push_back(std::move(pictures));
    }
    return set;
}

namespace practice {

TrackPicker* BuildTrackPicker(Object* canvas, const std::vector<Object*>& cards, MainMenuController* menu,
                              std::vector<std::optional<game::trackkit::CourseDef>> courses, std::vector<std::string> titles,
                              engine::TextureStore* store, float pixelsPerUnit, Vec2 units) {
    // The same orientation test and column counts as in FitToScreen(); if they differed, the first
    // opening would change the layout set here.
    const bool portrait = units.y > units.x * 1.05f;
    Object* root = ui::CreateStretched("TrackPicker", canvas);
    root->AddComponent<engine::Image>()->SetColor(Color(0.07f, 0.08f, 0.16f, 0.55f));  // takes the touches behind it
    const Vec2 size = CardSize(units, portrait);
    engine::Image* card = ui::CreatePanel("Panel", root, {0, 0}, size, ui::kPanelColor, 24);
    card->shadow = engine::UiShadow{Color(0.05f, 0.05f, 0.15f, 0.35f), {0, -10}, 40};
    Object* p = &card->gameObject();
    engine::Label* title = Text("Title", p, "", {30, -44}, {size.x - 160, 60}, 38, ui::kTextColor, true, {0, 1});
    title->rectTransform()->pivot = {0, 0.5f};
    engine::Button* close = ui::CreateButton("PickerCloseButton", p, "\uE5CD", {-16, -12}, {72, 72}, ui::kTrackColor, {1, 1});
    close->gameObject().GetComponentInChildren<engine::Label>()->SetColor(ui::kTextColor);
    const Vec2 area{size.x - 40, size.y - 110};
    Object* tiles = ui::CreateElement("Tiles", p, {20, -90}, area, {0, 1});

    auto* picker = root->AddComponent<TrackPicker>();
    picker->menu = menu;
    // The picker sits on the object it shows and hides, so closing the panel also deactivates the
    // picker's own object.
    picker->panel = root;
    picker->card = card->rectTransform();
    picker->tileArea = tiles;
    picker->title = title;
    picker->courses = std::move(courses);
    picker->courseTitles = std::move(titles);
    // Held as a plain pointer and used whenever tiles are built or pictures arrive, so the store
    // has to outlive the picker.
    picker->store = store;
    picker->pixelsPerUnit = pixelsPerUnit;
    picker->areaSize = area;
    picker->columns = portrait ? 3 : 6;
    const engine::Ref<TrackPicker> self(picker);
    close->onClick.AddListener([self] {
        if (self) self->Close();
    });

    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A missing card is skipped without shifting the rest, because the position in the list is
        // the course index given to Open().
        if (!cards[i]) continue;
        engine::Button* open =
            ui::CreateButton("PracticeButton", cards[i], "\uE153 Practice", {16, -16}, {200, 64}, ui::kPanelColor, {0, 1});
        auto* label = open->gameObject().GetComponentInChildren<engine::Label>();
        label->fontSize = 26;
        label->bold = true;
        label->SetColor(ui::kTextColor);
        open->gameObject().GetComponent<engine::Image>()->shadow = engine::UiShadow{Color(0.08f, 0.1f, 0.2f, 0.25f), {0, -4}, 16};
        const int level = static_cast<int>(i);
        open->onClick.AddListener([self, level] {
            if (self) self->Open(level);
        });
    }
    return picker;
}

}  // namespace practice
