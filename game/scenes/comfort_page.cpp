/*
 * Builds the comfort card and connects its controls to the stored settings. Each row is a caption
 * with either a group of toggles or the meter slider; a toggle that is switched on writes its
 * setting directly, while the slider and the Back button go through the ComfortMenu. The menu also
 * receives pointers to the controls, so it can reach them later. The page is built in the sideways
 * layout, and LayOutComfortPage moves the same rows between the two layouts by looking them up by
 * name.
 */
#include "game/scenes/comfort_page.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "game/persistence/comfort_settings.h"
#include "game/ui/comfort_menu.h"

namespace scenes {
namespace {

using namespace engine;

constexpr const char* kIconAccess = "\uE84E";
constexpr const char* kIconBack = "\uE5C4";
constexpr Color kMuted = Color::Hex(0x8D90A6);

// Two columns of rows: a caption, then the choices from kChoiceX on.
constexpr float kColumnX[] = {56, 900};
constexpr float kCaptionWidth = 270;
constexpr float kChoiceX = 280;
constexpr float kChoicesWidth = 520;
constexpr float kRowHeight = 104;
constexpr float kFirstRowY = -160;
constexpr float kRowStep = 128;

Label* Caption(Object* row, const std::string& text) {
    Label* l = ui::CreateLabel("Caption", row, text, {0, 0}, {kCaptionWidth, kRowHeight}, {0, 1});
    l->fontSize = 36;
    l->alignment = TextAlignment::Left;
    l->raycastTarget = false;
    l->SetColor(ui::kTextColor);
    return l;
}

// Sideways the rows stand in two columns of up to four; upright in one, the second column's
// rows after the first's.
struct RowPlace {
    const char* name;
    int column, index;
};
// Names, columns and indices here must match the Row calls in BuildComfortPage: the layout finds
// rows by name, and a name it can't find is skipped without a word.
constexpr RowPlace kRows[] = {{"Hand", 0, 0},      {"ShotButton", 0, 1}, {"Shot", 0, 2},    {"MeterSpeed", 0, 3},
                              {"Vibration", 1, 0}, {"SlopeHint", 1, 1},  {"TextSize", 1, 2}};
constexpr int kRowsPerColumn = 4;
constexpr Vec2 kSidewaysPanel{1760, 900};
// One column, its margins, and under the last row the gap and the Back button's band (60 + 112).
constexpr float kUprightWidth = 2 * kColumnX[0] + kChoiceX + kChoicesWidth;
// With seven rows this is 160 + 128 * 6 + 104 + 40 + 172 = 1244. It follows the size of kRows, so
// a row added there makes the upright card taller by itself.
constexpr float kUprightHeight = -kFirstRowY + kRowStep * static_cast<float>(std::size(kRows) - 1) + kRowHeight + 40 + 172;

// Positions run down from the panel's top left corner, so y is negative: index 3 stands at -160 -
// 3 * 128 = -544.
Vec2 RowAt(int column, int index) { return {kColumnX[column], kFirstRowY - kRowStep * static_cast<float>(index)}; }

Object* Row(const char* name, Object* panel, int column, int index, const std::string& caption) {
    Object* row = ui::CreateElement(name, panel, RowAt(column, index), {kChoiceX + kChoicesWidth, kRowHeight}, {0, 1});
    Caption(row, caption);
    return row;
}

/// One toggle per value, side by side, in one group.
std::vector<Toggle*> Choices(Object* row, const std::vector<std::pair<const char*, const char*>>& names) {
    auto* group = row->AddComponent<ToggleGroup>();
    const float gap = 14;
    // The choices share the width left after the gaps: two get (520 - 14) / 2 = 253 each, three
    // get (520 - 28) / 3 = 164. The list must not be empty, as its size is the divisor.
    const float width = (kChoicesWidth - gap * static_cast<float>(names.size() - 1)) / static_cast<float>(names.size());
    std::vector<Toggle*> toggles;
    for (std::size_t i = 0; i < names.size(); ++i) {
        Toggle* t = ui::CreateToggle(names[i].first, row, names[i].second,
                                     {kChoiceX + static_cast<float>(i) * (width + gap), -8}, {width, 88}, {0, 1});
        t->SetGroup(group);
        t->gameObject().GetComponentInChildren<Label>()->fontSize = 32;
        toggles.push_back(t);
    }
    return toggles;
}

// A toggle that calls `apply` when it is switched on (the group switches the others off).
template <class F>
void OnChosen(Toggle* toggle, F apply) {
    // Changing a choice also reports the old toggle going off. Ignoring that report means one
    // write per change, with the new value, whichever of the two toggles reports first.
    toggle->onValueChanged.AddListener([apply](bool on) {
        if (on) apply();
    });
}

}  // namespace

// Can be called again at each change of orientation, since positions are set outright and not
// shifted. Upright, a second-column row goes to 4 + its index: "TextSize" (1, 2) becomes index 6,
// at y -928. Without a panel nothing happens.
void LayOutComfortPage(Object* panel, bool upright) {
    if (!panel) return;
    if (auto* rt = panel->GetComponent<RectTransform>()) rt->sizeDelta = upright ? Vec2(kUprightWidth, kUprightHeight) : kSidewaysPanel;
    for (const RowPlace& r : kRows)
        if (Object* row = panel->FindChild(r.name))
            row->GetComponent<RectTransform>()->anchoredPosition =
                upright ? RowAt(0, r.column * kRowsPerColumn + r.index) : RowAt(r.column, r.index);
}

ComfortMenu* BuildComfortPage(Object* root, Canvas* mainCanvas) {
    Object* pageObject = ui::CreateStretched("Comfort", root);
    auto* page = pageObject->AddComponent<Canvas>();
    Image* card = ui::CreatePanel("Panel", pageObject, {0, 0}, kSidewaysPanel, ui::kPanelColor, 24);
    card->shadow = UiShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -12}, 48};
    Object* panel = &card->gameObject();
    Label* title = ui::CreateLabel("Title", panel, std::string(kIconAccess) + "  Comfort", {0, -34}, {900, 110},
                                   {0.5f, 1});
    title->fontSize = 60;
    title->bold = true;
    title->raycastTarget = false;
    title->SetColor(ui::kTextColor);

    // The menu component lives on an object of its own and not under the page, which it reaches
    // through the pointers set here.
    auto* menu = Object::Create("ComfortMenu")->AddComponent<ComfortMenu>();
    menu->page = page;
    menu->mainCanvas = mainCanvas;

    const auto hand = Choices(Row("Hand", panel, 0, 0, "Hand"), {{"Right", "Right"}, {"Left", "Left"}});
    menu->rightHanded = hand[0];
    menu->leftHanded = hand[1];
    OnChosen(hand[0], [] { ComfortSettings::SetLeftHanded(false); });
    OnChosen(hand[1], [] { ComfortSettings::SetLeftHanded(true); });

    const auto sizes =
        Choices(Row("ShotButton", panel, 0, 1, "Shot button"), {{"Small", "Small"}, {"Medium", "Medium"}, {"Large", "Large"}});
    // The loop index is cast straight to ShotButtonSize, so the captions above must stay in the
    // order of the enum's values.
    for (int i = 0; i < 3; ++i) {
        menu->buttonSizes[i] = sizes[i];
        OnChosen(sizes[i], [i] { ComfortSettings::SetButtonSize(static_cast<ShotButtonSize>(i)); });
    }

    const auto mode = Choices(Row("Shot", panel, 0, 2, "Shot"), {{"Hold", "Hold"}, {"Tap", "Tap twice"}});
    menu->holdMode = mode[0];
    menu->tapMode = mode[1];
    OnChosen(mode[0], [] { ComfortSettings::SetMode(ShotMode::HoldAndRelease); });
    OnChosen(mode[1], [] { ComfortSettings::SetMode(ShotMode::TapTwice); });

    Object* meterRow = Row("MeterSpeed", panel, 0, 3, "Meter speed");
    Slider* meter = ui::CreateSlider("Slider", meterRow, {kChoiceX + 8, -4}, {360, 96}, {0, 1});
    // The slider counts in whole percent while the setting's limits are factors, hence the 100: a
    // limit of 0.5 would become 50.
    meter->SetMinValue(ComfortSettings::kMinMeterSpeed * 100);
    meter->SetMaxValue(ComfortSettings::kMaxMeterSpeed * 100);
    meter->wholeNumbers = true;
    Label* meterText = ui::CreateLabel("Value", meterRow, "100", {kChoiceX + 380, 0}, {90, kRowHeight}, {0, 1});
    meterText->fontSize = 34;
    meterText->bold = true;
    meterText->alignment = TextAlignment::Right;
    meterText->raycastTarget = false;
    meterText->SetColor(kMuted);
    Label* percent = ui::CreateLabel("Percent", meterRow, "%", {kChoiceX + 474, 0}, {40, kRowHeight}, {0, 1});
    percent->fontSize = 30;
    percent->raycastTarget = false;
    percent->SetColor(kMuted);
    menu->meterSpeed = meter;
    menu->meterSpeedText = meterText;
    // Both listeners that call the menu hold this Ref and test it first, so an event that comes
    // when the menu is gone does nothing.
    const Ref<ComfortMenu> m(menu);
    meter->onValueChanged.AddListener([m](float) {
        if (m) m->OnMeterSpeedChanged();
    });

    const auto vibration = Choices(Row("Vibration", panel, 1, 0, "Vibration"), {{"On", "On"}, {"Off", "Off"}});
    menu->vibrationOn = vibration[0];
    menu->vibrationOff = vibration[1];
    OnChosen(vibration[0], [] { ComfortSettings::SetVibration(true); });
    OnChosen(vibration[1], [] { ComfortSettings::SetVibration(false); });

    // Here "Off" comes first, the other way round from the vibration row, so index 0 switches the
    // hint off.
    const auto hint = Choices(Row("SlopeHint", panel, 1, 1, "Slope hint"), {{"Off", "Off"}, {"On", "On"}});
    menu->slopeHintOff = hint[0];
    menu->slopeHintOn = hint[1];
    OnChosen(hint[0], [] { ComfortSettings::SetSlopeHint(false); });
    OnChosen(hint[1], [] { ComfortSettings::SetSlopeHint(true); });

    const auto text = Choices(Row("TextSize", panel, 1, 2, "Text size"),
                              {{"100", "100 %"}, {"125", "125 %"}, {"150", "150 %"}});
    for (int i = 0; i < 3; ++i) {
        menu->textSizes[i] = text[i];
        // The labels above and kTextScales must keep the same order, because the value stored
        // comes from the array and not from the label.
        const int percentValue = ComfortSettings::kTextScales[i];
        OnChosen(text[i], [percentValue] { ComfortSettings::SetTextScalePercent(percentValue); });
    }

    Button* back = ui::CreateButton("Back", panel, std::string(kIconBack) + "  Back", {0, 60}, {400, 112},
                                    ui::kAccentColor, {0.5f, 0});
    back->gameObject().GetComponentInChildren<Label>()->fontSize = 40;
    back->onClick.AddListener([m] {
        if (m) m->Hide();
    });
    return menu;
}

}  // namespace scenes
