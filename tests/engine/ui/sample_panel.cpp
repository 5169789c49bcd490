/*
 * Assembles a pause menu as a tree of objects: a canvas holds a dimming layer and a panel, and the
 * title, setting rows and buttons hang from the panel. The row helpers each make an 820 x 80 strip
 * anchored to the panel's top centre and place a caption and controls inside it. Positions are
 * offsets from the anchor, so y is negative going down from a top edge and positive going up from
 * a bottom one. Object names matter, because the picture test finds the pieces by path, such as
 * PauseCanvas/Panel/CameraX/Normal.
 */
#include "tests/engine/ui/sample_panel.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"

namespace ui_sample {

using namespace engine;

namespace {

// Material Icons codepoints.
constexpr const char* kIconPause = "\xEE\x80\xB4";     // U+E034 pause
// The icons are UTF-8 strings so that one label can mix them with ordinary words.
constexpr const char* kIconPlay = "\xEE\x80\xB7";      // U+E037 play_arrow
constexpr const char* kIconReplay = "\xEE\x81\x82";    // U+E042 replay
constexpr const char* kIconHome = "\xEE\xA2\x8A";      // U+E88A home
constexpr const char* kIconVolume = "\xEE\x81\x90";    // U+E050 volume_up
constexpr const char* kIconMusic = "\xEE\x90\x85";     // U+E405 music_note
constexpr const char* kIconSwapH = "\xEE\xA3\x94";     // U+E8D4 swap_horiz
constexpr const char* kIconSwapV = "\xEE\xA3\x95";     // U+E8D5 swap_vert
constexpr const char* kIconQuality = "\xEE\x8F\xB7";   // U+E3F7 hdr_strong (tune-like)
constexpr const char* kIconLeft = "\xEE\x97\x8B";      // U+E5CB chevron_left
constexpr const char* kIconRight = "\xEE\x97\x8C";     // U+E5CC chevron_right

// Puts the caption 56 units in from the row's left edge; y is relative to the row's top, not to
// the panel.
Label* RowLabel(Object* panel, const std::string& text, float y) {
    Label* l = ui::CreateLabel("Label", panel, text, {56, y}, {300, 80}, {0, 1});
    l->fontSize = 34;
    l->alignment = TextAlignment::Left;
    l->raycastTarget = false;
    return l;
}

// The slider is 64 high and starts 8 below the row's top, which centres it in the 80-unit row.
void SliderRow(Object* panel, const char* name, const std::string& text, float y, float value) {
    Object* row = ui::CreateElement(name, panel, {0, y}, {820, 80}, {0.5f, 1});
    RowLabel(row, text, 0);
    Slider* s = ui::CreateSlider("Slider", row, {300, -8}, {380, 64}, {0, 1});
    // The range goes in before the value, so that the value is set against 0 to 100 and not
    // against whatever range the slider started with.
    s->SetMinValue(0);
    s->SetMaxValue(100);
    s->SetValue(value);
    // The first text is written here because the listener is attached only after the value is set.
    // The cast drops the fraction, so 49.9 reads 49%.
    Label* pct = ui::CreateLabel("Value", row, std::to_string(static_cast<int>(value)) + "%", {-56, 0}, {110, 80}, {1, 1});
    pct->fontSize = 32;
    pct->bold = true;
    pct->alignment = TextAlignment::Right;
    pct->SetColor(Color::Hex(0x8D90A6));
    // The lambda keeps a bare pointer to the label, so the label must live as long as the slider
    // can report changes; both belong to the same row.
    s->onValueChanged.AddListener([pct](float v) { pct->SetText(std::to_string(static_cast<int>(v)) + "%"); });
}

// The two toggles span 300 to 520 and 544 to 764 of the 820-unit row, leaving 24 between them and
// 56 at the right edge.
void ChoiceRow(Object* panel, const char* name, const std::string& text, float y, bool inverted) {
    Object* row = ui::CreateElement(name, panel, {0, y}, {820, 80}, {0.5f, 1});
    RowLabel(row, text, 0);
    auto* group = row->AddComponent<ToggleGroup>();
    Toggle* normal = ui::CreateToggle("Normal", row, "Normal", {300, -6}, {220, 68}, {0, 1});
    Toggle* inv = ui::CreateToggle("Inverted", row, "Inverted", {-56, -6}, {220, 68}, {1, 1});
    // Both join the group before one is switched on, so the group is already in place when the
    // starting choice is made.
    normal->SetGroup(group);
    inv->SetGroup(group);
    (inverted ? inv : normal)->SetIsOn(true);
}

}  // namespace

Object* BuildSamplePanel() {
    Object* canvas = ui::CreateCanvas("PauseCanvas", {1920, 1080}, 10);
    // The game behind, dimmed.
    ui::CreatePanel("Dim", canvas, {0, 0}, {0, 0}, Color::Hex(0x1B1E33, 0.35f), 0)->gameObject()
        .GetComponent<RectTransform>()->StretchToParent();

    Image* panel = ui::CreatePanel("Panel", canvas, {0, 0}, {820, 940}, ui::kPanelColor, 24);
    panel->shadow = UiShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -12}, 48};
    Object* p = &panel->gameObject();

    // The icon is wrapped in std::string because two C strings cannot be joined with +.
    Label* title = ui::CreateLabel("Title", p, std::string(kIconPause) + " Paused", {0, -40}, {700, 90}, {0.5f, 1});
    title->fontSize = 60;
    title->bold = true;

    // Rows are 90 apart within a group and 100 apart between groups. The last one starts at -540
    // and ends 620 below the panel's top, 320 above its bottom.
    SliderRow(p, "Effects", std::string(kIconVolume) + "  Effects", -170, 80);
    SliderRow(p, "Music", std::string(kIconMusic) + "  Music", -260, 50);
    ChoiceRow(p, "CameraX", std::string(kIconSwapH) + "  Turn", -360, false);
    ChoiceRow(p, "CameraY", std::string(kIconSwapV) + "  Tilt", -450, true);

    Object* quality = ui::CreateElement("Quality", p, {0, -540}, {820, 80}, {0.5f, 1});
    RowLabel(quality, std::string(kIconQuality) + "  Quality", 0);
    Button* less = ui::CreateButton("Decrease", quality, kIconLeft, {300, -6}, {68, 68}, ui::kTrackColor, {0, 1});
    // A button's text sits on a child object, so its label is looked up among the children.
    less->gameObject().GetComponentInChildren<Label>()->fontSize = 44;
    Label* level = ui::CreateLabel("Level", quality, "Beautiful", {-56 - 68 - 4, 0}, {300, 80}, {1, 1});
    level->fontSize = 32;
    level->bold = true;
    Button* more = ui::CreateButton("Increase", quality, kIconRight, {-56, -6}, {68, 68}, ui::kTrackColor, {1, 1});
    more->gameObject().GetComponentInChildren<Label>()->fontSize = 44;
    // Replaces the rectangle given at creation. The right edge now lies at 820 - 124 = 696,
    // exactly where the Increase button begins (764 - 68).
    level->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-56 - 68, 0};
    level->gameObject().GetComponent<RectTransform>()->sizeDelta = {380 - 2 * 68 + 4, 80};

    // 708 wide is the panel's 820 less 56 at each side, matching the rows. Its top is at 180 + 112
    // = 292, which leaves 28 below the quality row.
    Button* resume = ui::CreateButton("ResumeButton", p, std::string(kIconPlay) + " Resume", {0, 180}, {708, 112},
                                      ui::kAccentColor, {0.5f, 0});
    auto* resumeImg = resume->gameObject().GetComponent<Image>();
    resumeImg->shadow = UiShadow{Color::Hex(0xFF8A3D, 0.35f), {0, -6}, 24};
    // Restart spans -354 to -10 from the centre and Menu 10 to 354, so together they are as wide
    // as Resume. Their tops, at 52 + 96 = 148, stay 32 below it.
    Button* restart = ui::CreateButton("RestartButton", p, std::string(kIconReplay) + " Restart", {-182, 52},
                                       {344, 96}, ui::kTrackColor, {0.5f, 0});
    Button* menu = ui::CreateButton("MenuButton", p, std::string(kIconHome) + " Menu", {182, 52}, {344, 96},
                                    ui::kTrackColor, {0.5f, 0});
    for (Button* b : {restart, menu}) b->gameObject().GetComponentInChildren<Label>()->fontSize = 34;
    return canvas;
}

}  // namespace ui_sample
