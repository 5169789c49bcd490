/*
 * Builds the achievements screen on request from a snapshot of the services' entries. The
 * constructor hooks Open to the services' show event; Open first closes an earlier screen, then
 * sets up canvas, panel and summary, and has Row fill a scrolling list, one call per entry. The
 * rest of the screen hangs below the object in root_, so Close only has to destroy that one and
 * clear the reference. Progress made while the screen is open does not appear until Open runs
 * again.
 */
#include "engine/services/achievements_overlay.h"

#include <string>

#include "engine/core/object.h"
#include "engine/services/local_game_services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"

namespace engine {
namespace {

constexpr Vec2 kReference{1920, 1080};
// The distance from the top of one row to the next. Row makes its element 12 units shorter to
// leave a gap, and Open sizes the list by the same value, so 10 entries give a list 1120 high
// behind a window of 740.
constexpr float kRowHeight = 112;
constexpr float kListWidth = 1060;
const Color kMuted = Color::Hex(0x8D90A6);
const Color kUnlocked = Color::Hex(0x45A035);

// Encodes one code point in one to three bytes, chosen by its size. U+E838 takes the last branch
// and becomes EE A0 B8: its top 4 bits, then two groups of 6.
std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Rows hang from the top edge of the list and y grows upwards, so index 2 sits at -224. The
// entry's definition pointer is read without a check and must not be null.
void Row(Object* list, int index, const AchievementEntry& entry) {
    const AchievementDefinition& def = *entry.definition;
    Object* row = ui::CreateElement("Achievement " + std::to_string(index + 1), list,
                                    {0, -index * kRowHeight}, {kListWidth, kRowHeight - 12}, {0.5f, 1});
    row->AddComponent<Image>()->SetColor(entry.unlocked ? Color::Hex(0xF3FAF0) : Color::Hex(0xF4F5F9));
    ui::CreatePanel("Badge", row, {18, 0}, {76, 76}, entry.unlocked ? kUnlocked : ui::kTrackColor, 38, {0, 0.5f})
        ->rectTransform()->pivot = {0, 0.5f};
    // A definition without an icon holds 0 and gets the glyph that also stands in the panel's
    // heading.
    Label* icon = ui::CreateLabel("Icon", row, Utf8(def.icon ? def.icon : U'\uE838'), {18, 0}, {76, 76}, {0, 0.5f});
    icon->fontSize = 42;
    icon->SetColor(entry.unlocked ? Color(1, 1, 1) : kMuted);

    Label* title = ui::CreateLabel("Title", row, def.title, {120, 18}, {640, 44}, {0, 0.5f});
    title->rectTransform()->pivot = {0, 0.5f};
    title->alignment = TextAlignment::Left;
    title->bold = true;
    title->fontSize = 34;
    title->SetColor(ui::kTextColor);
    Label* text = ui::CreateLabel("Description", row, def.description, {120, -22}, {660, 40}, {0, 0.5f});
    text->rectTransform()->pivot = {0, 0.5f};
    text->alignment = TextAlignment::Left;
    text->fontSize = 26;
    text->SetColor(kMuted);

    // Unlocked is tested first, so a finished incremental achievement shows that word and no
    // count. One still under way shows, for example, "3 / 10".
    std::string state;
    if (entry.unlocked)
        state = "\uE86C Unlocked";
    else if (def.incremental())
        state = std::to_string(entry.currentSteps) + " / " + std::to_string(def.steps);
    else
        state = "\uE897 Locked";
    Label* status = ui::CreateLabel("State", row, state, {-24, 14}, {220, 40}, {1, 0.5f});
    status->rectTransform()->pivot = {1, 0.5f};
    status->alignment = TextAlignment::Right;
    status->fontSize = 28;
    status->bold = entry.unlocked;
    status->SetColor(entry.unlocked ? kUnlocked : ui::kTextColor);
    if (def.incremental() && !entry.unlocked) {
        // A small progress bar under the count.
        Image* bar = ui::CreatePanel("Progress", row, {-24, -24}, {220, 12}, ui::kTrackColor, 6, {1, 0.5f});
        bar->rectTransform()->pivot = {1, 0.5f};
        // With 3 of 10 steps the progress is 0.3 and the fill is 66 of 220 wide. The pivot on the
        // left edge keeps that side in place, so the fill grows to the right.
        Image* fill = ui::CreatePanel("Fill", &bar->gameObject(), {0, 0}, {220 * entry.progress, 12},
                                      ui::kAccentColor, 6, {0, 0.5f});
        fill->rectTransform()->pivot = {0, 0.5f};
    }
}

}  // namespace

AchievementsOverlay::AchievementsOverlay(LocalGameServices& services) : services_(services) {
    // The handler is a member because the destructor must take the same one off the event again.
    onShow_.Set([this] { Open(); });
    services_.OnShowAchievements.Add(onShow_);
}

AchievementsOverlay::~AchievementsOverlay() {
    // The handler captures this, so leaving it on the event would let a later raise call into a
    // destroyed overlay.
    if (onShow_.IsRegistered()) services_.OnShowAchievements.Remove(onShow_);
}

void AchievementsOverlay::Close() {
    // With nothing open Get gives null and the call has no effect, which lets Open call it
    // unconditionally.
    if (Object* r = root_.Get()) Object::Destroy(r);
    root_.Reset();
}

void AchievementsOverlay::Open() {
    // Keeps at most one overlay. Without this a second request would stack a new canvas on the old
    // one, and root_ would lose track of the first.
    Close();
    Object* canvas = ui::CreateCanvas("AchievementsOverlay", kReference, 500);
    root_ = canvas;
    Object::Create("EventSystem", canvas)->AddComponent<EventSystem>();

    // A dim backdrop that also keeps touches from the scene underneath.
    Object* backdrop = ui::CreateStretched("Backdrop", canvas);
    backdrop->AddComponent<Image>()->SetColor(Color(0.08f, 0.09f, 0.14f, 0.55f));

    // Taken once, so that the unlocked count, the list height and the rows agree with each other.
    const auto entries = services_.Achievements();
    int unlocked = 0;
    for (const auto& e : entries) unlocked += e.unlocked ? 1 : 0;

    Image* panel = ui::CreatePanel("Panel", canvas, {0, 0}, {1160, 960}, ui::kPanelColor, 24);
    Object* p = &panel->gameObject();
    Label* title = ui::CreateLabel("Title", p, "\uE838 Achievements", {0, -62}, {900, 70}, {0.5f, 1});
    title->fontSize = 52;
    title->bold = true;
    title->SetColor(ui::kTextColor);
    Label* summary = ui::CreateLabel("Summary", p,
                                     services_.playerName() + " \u00B7 " + std::to_string(unlocked) + " of " +
                                         std::to_string(entries.size()) + " unlocked",
                                     {0, -136}, {900, 40}, {0.5f, 1});
    summary->fontSize = 28;
    summary->SetColor(kMuted);

    Button* close = ui::CreateButton("CloseButton", p, "\uE5CD", {-28, -28}, {88, 88}, ui::kTrackColor, {1, 1});
    // With anchor and pivot both in the top right corner, the offset of -28 is the margin to the
    // panel's edges.
    close->gameObject().GetComponent<RectTransform>()->pivot = {1, 1};
    close->onClick.AddListener([this] { Close(); });

    // The list scrolls vertically inside a mask.
    Object* viewport = ui::CreateElement("Viewport", p, {0, 40}, {kListWidth, 740}, {0.5f, 0});
    viewport->GetComponent<RectTransform>()->pivot = {0.5f, 0};
    viewport->AddComponent<RectMask2D>();
    viewport->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.01f));  // takes the drags
    Object* list = ui::CreateElement("Content", viewport, {0, 0},
                                     {kListWidth, kRowHeight * static_cast<float>(entries.size())}, {0.5f, 1});
    // The pivot on the top edge makes the list start at the top of the window and extend
    // downwards, which the negative row offsets rely on.
    list->GetComponent<RectTransform>()->pivot = {0.5f, 1};
    for (std::size_t i = 0; i < entries.size(); ++i) Row(list, static_cast<int>(i), entries[i]);
    auto* scroll = viewport->AddComponent<ScrollRect>();
    scroll->content = list->GetComponent<RectTransform>();
    scroll->horizontal = false;
}

}  // namespace engine
