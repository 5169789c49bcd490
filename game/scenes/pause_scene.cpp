/*
 * Builds the whole pause menu in code: nested canvases for the pages, the controls on them, and
 * the controller that answers them. BuildPauseMenu first creates the widgets through the small
 * factory helpers, then records the finished landscape positions in a PauseLayoutParts, and only
 * then hands those to the screen layout, which calls LayOutPause with the canvas size. The
 * controller is added last, given its widgets and bound to their events. Sizes and offsets are in
 * units of the reference canvas, with y running downwards as negative numbers from a top anchor.
 * Object names matter, because later steps find the cards and the divider by path.
 */
#include "game/scenes/pause_scene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gamepad_navigation.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/storage/content_folder.h"
#include "game/replay/ghost_trace.h"
#include "game/scenes/comfort_page.h"
#include "game/ui/comfort_menu.h"
#include "game/ui/pause.h"
#include "game/ui/text_scale.h"

namespace scenes {
namespace {

using namespace engine;

// Glyphs of the icon font (Material Icons).
constexpr const char* kIconTrace = "\uE8F4";  // an eye: the ghost's trace
constexpr const char* kIconPause = "\uE034";
constexpr const char* kIconPlay = "\uE037";
constexpr const char* kIconReplay = "\uE042";
constexpr const char* kIconSkip = "\uE044";
constexpr const char* kIconHome = "\uE88A";
constexpr const char* kIconVolume = "\uE050";
constexpr const char* kIconMusic = "\uE405";
constexpr const char* kIconSwapH = "\uE8D4";
constexpr const char* kIconSwapV = "\uE8D5";
constexpr const char* kIconTune = "\uE429";
constexpr const char* kIconLeft = "\uE5CB";
constexpr const char* kIconRight = "\uE5CC";
constexpr const char* kIconHeart = "\uE87D";
constexpr const char* kIconBack = "\uE5C4";
constexpr const char* kIconAccess = "\uE84E";

constexpr Vec2 kReference{1920, 1080};
constexpr Color kMutedText = Color::Hex(0x8D90A6);
const UiShadow kPanelShadow{Color(0.08f, 0.10f, 0.22f, 0.30f), {0, -12}, 48};

// The glyph goes into the same string as the caption, so one label carries both and they share its
// size, colour and alignment.
std::string Icon(const char* glyph, const std::string& text) { return std::string(glyph) + "  " + text; }

/// A page of the menu: a nested canvas over the whole screen, so it can be switched on
/// and off as a whole.
Canvas* Page(const char* name, Object* root) {
    // The name becomes the first step of the paths used later, such as "Confirmation/Panel", so
    // renaming a page means changing those lookups too.
    Object* o = ui::CreateStretched(name, root);
    return o->AddComponent<Canvas>();
}

// Each card is named "Panel" whatever page it is on, which lets the text-scale step below find the
// cards by one pattern. Callers that need the object rather than the picture take gameObject() of
// the result.
Image* Card(Object* page, Vec2 size) {
    Image* panel = ui::CreatePanel("Panel", page, {0, 0}, size, ui::kPanelColor, 24);
    panel->shadow = kPanelShadow;
    return panel;
}

// The default anchor is the parent's top-left corner, so a caption placed lower has a more
// negative y. Labels are taken out of raycasting so that they do not catch a pointer meant for the
// control they lie on.
Label* Text(const char* name, Object* parent, const std::string& text, Vec2 position, Vec2 size, float fontSize,
            Vec2 anchor = {0, 1}, TextAlignment alignment = TextAlignment::Left) {
    Label* l = ui::CreateLabel(name, parent, text, position, size, anchor);
    l->fontSize = fontSize;
    l->alignment = alignment;
    l->raycastTarget = false;
    l->SetColor(ui::kTextColor);
    return l;
}

Button* SecondaryButton(const char* name, Object* parent, const std::string& text, Vec2 position, Vec2 size,
                        Vec2 anchor = {0, 1}) {
    // CreateButton makes the label as a child of the button, so its font size can only be set
    // afterwards, through the child.
    Button* b = ui::CreateButton(name, parent, text, position, size, ui::kTrackColor, anchor);
    b->gameObject().GetComponentInChildren<Label>()->fontSize = 38;
    return b;
}

Button* PrimaryButton(const char* name, Object* parent, const std::string& text, Vec2 position, Vec2 size,
                      Vec2 anchor = {0, 1}) {
    Button* b = ui::CreateButton(name, parent, text, position, size, ui::kAccentColor, anchor);
    b->gameObject().GetComponent<Image>()->shadow = UiShadow{Color::Hex(0xFF8A3D, 0.35f), {0, -6}, 24};
    // The caption scales with the button's height: Resume is 132 high and gets about 47.5, the 112
    // high dialog buttons get about 40.3.
    b->gameObject().GetComponentInChildren<Label>()->fontSize = size.y * 0.36f;
    return b;
}

// What BuildPauseMenu needs from a volume row: the slider to listen to and the number label, which
// starts out empty and is handed to the controller.
struct SliderRow {
    Slider* slider;
    Label* value;
};

// Rows of the settings column: a caption on the left, the control from x = 360 on.
constexpr float kRowX = 64;
// Measured from the panel's edge, while controls are children of a row that itself starts at
// kRowX. Hence the kControlX - kRowX in the rows: 360 - 64 = 296 inside the row.
constexpr float kControlX = 360;
constexpr float kRowHeight = 104;

// The row is 860 wide from x = 64, so it ends at 924 and stays clear of the divider at 968. The
// caption's 290 units end just before the controls at 296.
Object* Row(const char* name, Object* panel, const std::string& caption, float y) {
    Object* row = ui::CreateElement(name, panel, {kRowX, y}, {860, kRowHeight}, {0, 1});
    Text("Caption", row, caption, {0, 0}, {290, kRowHeight}, 38);
    return row;
}

SliderRow VolumeRow(const char* name, Object* panel, const std::string& caption, float y) {
    Object* row = Row(name, panel, caption, y);
    Slider* s = ui::CreateSlider("Slider", row, {kControlX - kRowX + 8, -4}, {400, 96}, {0, 1});
    // The range is set before BuildPauseMenu adds the volume listeners, so setting it cannot reach
    // the controller.
    s->SetMinValue(0);
    s->SetMaxValue(100);
    // The number is right-aligned and ends at 730 + 100 = 830, just before the percent sign at
    // 832. The sign is a label of its own, so it stays put while the number goes from one digit to
    // three.
    Label* value = Text("Value", row, "", {730, 0}, {100, kRowHeight}, 36, {0, 1}, TextAlignment::Right);
    value->bold = true;
    value->SetColor(kMutedText);
    Label* percent = Text("Percent", row, "%", {832, 0}, {40, kRowHeight}, 30, {0, 1});
    percent->SetColor(kMutedText);
    return {s, value};
}

// The first and second choice of an AxisRow. For rows that are not about an axis the names are
// only positions: in the Ghost row `normal` is "Off" and `inverted` is "Trace".
struct TogglePair {
    Toggle* normal;
    Toggle* inverted;
};

// A row of two choices of which one is on: "Normal" and "Inverted" unless named otherwise.
TogglePair AxisRow(const char* name, Object* panel, const std::string& caption, float y, const char* first = "Normal",
                   const char* second = "Inverted") {
    Object* row = Row(name, panel, caption, y);
    // The group sits on the row, so each row's pair is exclusive by itself and does not affect the
    // other rows.
    auto* group = row->AddComponent<ToggleGroup>();
    // The choice's text doubles as the object's name, so changing a caption also changes the path
    // to that toggle.
    Toggle* normal = ui::CreateToggle(first, row, first, {kControlX - kRowX, -8}, {250, 88}, {0, 1});
    Toggle* inverted = ui::CreateToggle(second, row, second, {kControlX - kRowX + 268, -8}, {250, 88}, {0, 1});
    for (Toggle* t : {normal, inverted}) {
        t->SetGroup(group);
        t->gameObject().GetComponentInChildren<Label>()->fontSize = 34;
    }
    return {normal, inverted};
}

std::string CreditsText() {
    // Read once, while the menu is being built. A file that cannot be opened logs a warning and
    // gives a one-line fallback, so the page still has text; an empty file gives an empty page.
    const std::filesystem::path file = engine::ContentFolder::File("credits.txt");
    std::ifstream in(file);
    if (!in) {
        Log::Warning("Pause: no credits at " + file.string());
        return "<b>Little Loop Games</b>";
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Trailing line breaks are dropped because they would count as empty lines in the centred text
    // block.
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The pieces of the menu that move when the screen changes shape, and where the builder
// put them (the landscape layout).
struct PauseLayoutParts {
    // Held as Ref and checked with Get() when used, since the layout callback keeps these for
    // later calls.
    Ref<RectTransform> panel, divider, confirmation, credits, comfort;
    std::vector<Ref<RectTransform>> actions;  // resume, restart, skip, quit, credits, comfort
    Vec2 panelSize, dividerAt, dividerSize;
    std::vector<Vec2> actionsAt;
    float settingsBottom = 0;  // lowest edge of the settings column, from the panel's top
};

// Has to run after the settings rows, the divider and the buttons exist, and before LayOutPause
// first moves anything, because what it reads here is taken as the landscape layout from then on.
// The first button in `actions` also serves as the reference for centring the column in portrait.
PauseLayoutParts GatherPauseLayout(Object* panel, const std::vector<Button*>& actions) {
    PauseLayoutParts parts;
    parts.panel = panel->GetComponent<RectTransform>();
    parts.panelSize = parts.panel->sizeDelta;
    RectTransform* divider = panel->FindChild("Divider")->GetComponent<RectTransform>();
    parts.divider = divider;
    parts.dividerAt = divider->anchoredPosition;
    parts.dividerSize = divider->sizeDelta;
    for (Button* b : actions) {
        auto* rt = b->gameObject().GetComponent<RectTransform>();
        parts.actions.push_back(rt);
        parts.actionsAt.push_back(rt->anchoredPosition);
    }
    // Everything left of the divider belongs to the settings column, whatever rows it has.
    for (int i = 0; i < panel->childCount(); ++i) {
        // Rows are found by position, so a new settings row is picked up without being listed. The
        // title is skipped for its centred anchor, and the buttons at x = 1032 for lying right of
        // the divider at 968. The lowest row is Ghost: -810 - 104 gives a settingsBottom of -914.
        auto* rt = panel->GetChild(i)->GetComponent<RectTransform>();
        if (!rt || rt == divider || rt->anchorMin != Vec2(0, 1) || rt->anchoredPosition.x >= parts.dividerAt.x) continue;
        parts.settingsBottom = std::min(parts.settingsBottom, rt->anchoredPosition.y - rt->sizeDelta.y);
    }
    return parts;
}

// Shrinks a card just enough to fit the canvas with a margin (never grows it).
void FitCard(RectTransform* card, Vec2 units) {
    if (!card) return;
    const Vec2 size = card->sizeDelta;
    // The 40 leaves 20 units free on each side. A 1600 x 980 card on 1920 x 1080 units keeps scale
    // 1; with only 900 units of height it gets 860 / 980, about 0.88. The scale does not change
    // sizeDelta, so repeated calls do not shrink the card further.
    const float fit = std::min({1.0f, (units.x - 40) / size.x, (units.y - 40) / size.y});
    card->transform().SetLocalScale({fit, fit, 1});
}

// Landscape: settings on the left, actions on the right of a divider, as built. Portrait:
// the actions under the settings, so the card stays narrow enough for a phone held upright.
void LayOutPause(const PauseLayoutParts& parts, Vec2 units) {
    // Both branches start from the recorded positions and not the current ones, so switching back
    // and forth any number of times does not make the pieces drift.
    RectTransform* panel = parts.panel.Get();
    RectTransform* divider = parts.divider.Get();
    if (!panel || !divider || parts.actions.empty()) return;
    if (!ScreenLayout::Portrait(units)) {
        panel->sizeDelta = parts.panelSize;
        divider->anchoredPosition = parts.dividerAt;
        divider->sizeDelta = parts.dividerSize;
        for (std::size_t i = 0; i < parts.actions.size(); ++i)
            if (RectTransform* a = parts.actions[i].Get()) a->anchoredPosition = parts.actionsAt[i];
    } else {
        // With the menu as built: width is 968 + 32 = 1000 and top is -914 - 40 = -954. The
        // divider is turned on its side, its old thickness of 4 becoming its height and 1000 - 128
        // = 872 its length.
        const float width = parts.dividerAt.x + 32;  // the settings column and its margins
        const float top = parts.settingsBottom - 40;
        divider->anchoredPosition = {64, top + 20};
        divider->sizeDelta = {width - 128, parts.dividerSize.x};
        // The action column keeps its own arrangement, moved under the settings, centred.
        const Vec2 shift = Vec2((width - parts.actions[0]->sizeDelta.x) * 0.5f, top) - parts.actionsAt[0];
        // The shift is (248, -954) - (1032, -160) = (-784, -794), which puts Resume at (248, -954)
        // and the Credits and Comfort links at y = -1500. Their lower edge, -1588, is the lowest,
        // so the panel becomes 40 + 1588 = 1628 high.
        float bottom = top;
        for (std::size_t i = 0; i < parts.actions.size(); ++i)
            if (RectTransform* a = parts.actions[i].Get()) {
                a->anchoredPosition = parts.actionsAt[i] + shift;
                bottom = std::min(bottom, a->anchoredPosition.y - a->sizeDelta.y);
            }
        panel->sizeDelta = {width, 40 - bottom};
    }
    // The comfort page is arranged before the fitting below, because FitCard works from the size a
    // card has at that moment.
    if (RectTransform* comfort = parts.comfort.Get()) LayOutComfortPage(&comfort->gameObject(), ScreenLayout::Portrait(units));
    FitCard(panel, units);
    FitCard(parts.confirmation.Get(), units);
    FitCard(parts.credits.Get(), units);
    FitCard(parts.comfort.Get(), units);
}

}  // namespace

// The order matters: controls first, then the layout that measures them, then the controller that
// is given them. The event listeners on the controller come at the very end, when its fields are
// filled.
Pause* BuildPauseMenu() {
    auto* events = Object::Create("EventSystem")->AddComponent<EventSystem>();
    events->gameObject().AddComponent<engine::GamepadNavigation>();
    Object* root = ui::CreateCanvas("PauseCanvas", kReference, kPauseSortingOrder);
    ui::CreateStretched("Dim", root)->AddComponent<Image>()->SetColor(Color::Hex(0x1B1E33, 0.45f));

    // [SECTION] main page
    Canvas* main = Page("Main", root);
    main->gameObject().AddComponent<Animator>()->SetInOut(AnimClip::PopIn(0.92f), AnimClip::PopOut(0.92f));
    Object* panel = &Card(&main->gameObject(), {1600, 980})->gameObject();
    Label* title = Text("Title", panel, Icon(kIconPause, "Paused"), {0, -34}, {800, 110}, 64, {0.5f, 1},
                        TextAlignment::Center);
    title->bold = true;

    const SliderRow sfx = VolumeRow("Effects", panel, Icon(kIconVolume, "Effects"), -170);
    const SliderRow music = VolumeRow("Music", panel, Icon(kIconMusic, "Music"), -300);
    const TogglePair turn = AxisRow("Turn", panel, Icon(kIconSwapH, "Turn"), -430);
    const TogglePair tilt = AxisRow("Tilt", panel, Icon(kIconSwapV, "Tilt"), -560);

    Object* quality = Row("Quality", panel, Icon(kIconTune, "Quality"), -690);
    // The three parts join without gaps: 296 + 88 + 342 + 88 = 814, the same right edge as the
    // toggle pairs, 296 + 268 + 250.
    Button* less = SecondaryButton("Decrease", quality, kIconLeft, {kControlX - kRowX, -8}, {88, 88});
    Label* level = Text("Level", quality, "", {kControlX - kRowX + 88, 0}, {342, kRowHeight}, 36, {0, 1},
                        TextAlignment::Center);
    level->bold = true;
    Button* more = SecondaryButton("Increase", quality, kIconRight, {kControlX - kRowX + 430, -8}, {88, 88});
    for (Button* b : {less, more}) b->gameObject().GetComponentInChildren<Label>()->fontSize = 52;

    // The best round's path, drawn faintly while aiming: off until the player wants it.
    const TogglePair ghost = AxisRow("Ghost", panel, Icon(kIconTrace, "Ghost"), -810, "Off", "Trace");
    Toggle* ghostOff = ghost.normal;
    Toggle* ghostOn = ghost.inverted;
    // Both toggles are set from the stored choice, so exactly one is on, and silently, so opening
    // the menu does not write the setting back. This row is wired straight to GhostTrace and is
    // not known to the controller; the state is read only here.
    ghostOn->SetIsOnWithoutNotify(GhostTrace::Enabled());
    ghostOff->SetIsOnWithoutNotify(!GhostTrace::Enabled());
    ghostOn->onValueChanged.AddListener([](bool on) {
        if (on) GhostTrace::SetEnabled(true);
    });
    ghostOff->onValueChanged.AddListener([](bool on) {
        if (on) GhostTrace::SetEnabled(false);
    });

    // Runs from the top of the first row to -170 - 624 = -794, level with the bottom of the link
    // buttons (-706 - 88). GatherPauseLayout finds it by the name "Divider".
    ui::CreatePanel("Divider", panel, {968, -170}, {4, 624}, ui::kTrackColor, 2, {0, 1});

    // The column starts 64 right of the divider's x and ends at 1032 + 504 = 1536, leaving the
    // same 64 margin to the card's edge as the settings have on the left.
    constexpr float kActionX = 1032;
    constexpr Vec2 kAction{504, 104};
    Button* resume = PrimaryButton("Resume", panel, Icon(kIconPlay, "Resume"), {kActionX, -160}, {504, 132});
    events->gameObject().GetComponent<engine::GamepadNavigation>()->firstChoices = {resume};  // a pad's first press
    Button* restart = SecondaryButton("Restart", panel, Icon(kIconReplay, "Restart Track"), {kActionX, -326}, kAction);
    Button* skip = SecondaryButton("Skip", panel, Icon(kIconSkip, "Skip Track"), {kActionX, -450}, kAction);
    Button* quit = SecondaryButton("Quit", panel, Icon(kIconHome, "Quit to Menu"), {kActionX, -574}, kAction);
    // Credits and Comfort share one line of the column: 244 + 16 + 244 = 504, the width of the
    // buttons above. Their background is fully transparent, so they read as links.
    Button* credits = ui::CreateButton("Credits", panel, Icon(kIconHeart, "Credits"), {kActionX, -706}, {244, 88},
                                       Color(1, 1, 1, 0), {0, 1});
    Button* comfort = ui::CreateButton("Comfort", panel, Icon(kIconAccess, "Comfort"), {kActionX + 260, -706},
                                       {244, 88}, Color(1, 1, 1, 0), {0, 1});
    for (Button* link : {credits, comfort}) {
        auto* linkLabel = link->gameObject().GetComponentInChildren<Label>();
        linkLabel->fontSize = 34;
        linkLabel->SetColor(ui::kAccentColor);
    }

    // [SECTION] confirmation dialog
    Canvas* confirmation = Page("Confirmation", root);
    Object* dialog = &Card(&confirmation->gameObject(), {900, 460})->gameObject();
    // Title and note stay empty here because one dialog serves restart, skip and quit; both labels
    // are handed to the controller.
    Label* question = Text("Title", dialog, "", {0, -56}, {800, 100}, 58, {0.5f, 1}, TextAlignment::Center);
    question->bold = true;
    Label* note = Text("Note", dialog, "", {0, -150}, {820, 110}, 34, {0.5f, 1}, TextAlignment::Center);
    note->SetColor(kMutedText);
    // Cancel and Accept get no listener in this function; they are only passed on to the
    // controller as fields.
    Button* cancel = SecondaryButton("Cancel", dialog, "Cancel", {-200, 64}, {360, 112}, {0.5f, 0});
    Button* accept = PrimaryButton("Accept", dialog, "Accept", {200, 64}, {360, 112}, {0.5f, 0});

    // [SECTION] credits page
    Canvas* creditsPage = Page("Credits", root);
    Object* card = &Card(&creditsPage->gameObject(), {1160, 860})->gameObject();
    Label* creditsTitle = Text("Title", card, Icon(kIconHeart, "Credits"), {0, -40}, {900, 100}, 60, {0.5f, 1},
                               TextAlignment::Center);
    creditsTitle->bold = true;
    creditsTitle->SetColor(ui::kAccentColor);
    Label* body = Text("Text", card, CreditsText(), {0, -150}, {1060, 500}, 31, {0.5f, 1}, TextAlignment::Center);
    body->lineSpacing = 0.12f;
    Button* back = PrimaryButton("Back", card, Icon(kIconBack, "Back"), {0, 60}, {400, 112}, {0.5f, 0});

    // [SECTION] comfort page
    ComfortMenu* comfortMenu = BuildComfortPage(root, main);

    // [SECTION] layout for the screen's shape, again on every change of it
    PauseLayoutParts parts = GatherPauseLayout(panel, {resume, restart, skip, quit, credits, comfort});
    parts.confirmation = dialog->GetComponent<RectTransform>();
    // The card of the credits page, not the Credits button, which is already among the actions.
    parts.credits = card->GetComponent<RectTransform>();
    // The comfort page is built by another function, so its card is looked up by path. If it is
    // not found the Ref stays empty and LayOutPause skips that page.
    if (Object* comfortPanel = root->FindChild("Comfort/Panel")) parts.comfort = comfortPanel->GetComponent<RectTransform>();
    // `parts` is captured by copy because the callback outlives this function.
    root->AddComponent<ScreenLayout>()->Add([parts](Vec2 units) { LayOutPause(parts, units); });
    // The player's text size: the menu grows as far as its cards fit on the screen.
    auto* textScale = root->AddComponent<InterfaceTextScale>();
    for (const char* page : {"Main/Panel", "Confirmation/Panel", "Credits/Panel", "Comfort/Panel"})
        if (Object* o = root->FindChild(page)) textScale->mustFit.emplace_back(o->GetComponent<RectTransform>());

    // [SECTION] controller and bindings
    auto* pause = Object::Create("Pause")->AddComponent<Pause>();
    // The fields are filled only after AddComponent has returned, so nothing the controller does
    // while being added can rely on them.
    pause->eventSystem = events;
    pause->sfxSlider = sfx.slider;
    pause->sfxVolText = sfx.value;
    pause->musicSlider = music.slider;
    pause->musicVolText = music.value;
    pause->qualityText = level;
    pause->decreaseQualityButton = less;
    pause->increaseQualityButton = more;
    // Turn is the x axis and Tilt the y axis; the listeners below follow the same pairing.
    pause->xAxisInverted = turn.inverted;
    pause->xAxisNormal = turn.normal;
    pause->yAxisInverted = tilt.inverted;
    pause->yAxisNormal = tilt.normal;
    pause->mainCanvas = main;
    pause->confirmationCanvas = confirmation;
    pause->confirmationTitle = question;
    pause->confirmationNote = note;
    pause->cancelButton = cancel;
    pause->acceptButton = accept;
    pause->creditsCanvas = creditsPage;

    const Ref<Pause> p(pause);
    // Wraps a controller method without arguments as a click handler. The Ref is checked at each
    // click, so a click that comes after the controller is gone does nothing.
    const auto bind = [p](void (Pause::*op)()) {
        return [p, op] {
            if (Pause* target = p.Get()) (target->*op)();
        };
    };
    resume->onClick.AddListener(bind(&Pause::Resume));
    // The new value is ignored and the controller is only told that something changed; it holds
    // the slider itself.
    sfx.slider->onValueChanged.AddListener([p](float) {
        if (p) p->OnSfxVolumeChanged();
    });
    music.slider->onValueChanged.AddListener([p](float) {
        if (p) p->OnMusicVolumeChanged();
    });
    less->onClick.AddListener(bind(&Pause::CallDecreaseQuality));
    more->onClick.AddListener(bind(&Pause::CallIncreaseQuality));
    // Each toggle of a pair speaks only when it is switched on; the group switches the other off.
    const auto axis = [p](void (Pause::*setter)(bool), bool inverted) {
        return [p, setter, inverted](bool on) {
            // Choosing Inverted also switches Normal off, and both toggles report it. Without the
            // test for `on`, Normal's report would call the setter with false and could undo the
            // choice just made.
            if (Pause* target = p.Get(); target && on) (target->*setter)(inverted);
        };
    };
    turn.inverted->onValueChanged.AddListener(axis(&Pause::SetXAxisInverted, true));
    turn.normal->onValueChanged.AddListener(axis(&Pause::SetXAxisInverted, false));
    tilt.inverted->onValueChanged.AddListener(axis(&Pause::SetYAxisInverted, true));
    tilt.normal->onValueChanged.AddListener(axis(&Pause::SetYAxisInverted, false));
    // Restart, quit and skip only open the confirmation dialog, unlike Resume, which calls its
    // action directly.
    restart->onClick.AddListener(bind(&Pause::ShowRespawnConfirmation));
    quit->onClick.AddListener(bind(&Pause::ShowMainMenuConfirmation));
    skip->onClick.AddListener(bind(&Pause::ShowSkipConfirmation));
    credits->onClick.AddListener(bind(&Pause::ShowCredits));
    back->onClick.AddListener(bind(&Pause::HideCredits));
    const Ref<ComfortMenu> comfortRef(comfortMenu);
    // Goes to the comfort page's own controller, so it needs a Ref of its own and cannot use bind.
    comfort->onClick.AddListener([comfortRef] {
        if (comfortRef) comfortRef->Show();
    });
    return pause;
}

SceneDef PauseSceneDef() {
    // The Scene argument is unused, since the builder creates its objects without naming a scene,
    // and the returned controller is dropped because the scene needs no handle to it.
    return SceneDef{kPauseSceneName, kPauseScenePath, BuildAtOnce([](Scene&) { BuildPauseMenu(); })};
}

}  // namespace scenes
