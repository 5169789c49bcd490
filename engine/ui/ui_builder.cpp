/*
 * Builds ready-made canvases and controls as objects with their components, children and default
 * look. The control builders start from CreateElement or CreateStretched, which make the
 * rectangle, then add images, labels and the control component, and wire its references to the
 * children just made. Corner radius, font size and track thickness follow from the height passed
 * in, so a control keeps its proportions. Labels laid over a control turn raycastTarget off so
 * that the finger reaches the control's own graphic.
 */
#include "engine/ui/ui_builder.h"

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine::ui {
namespace {

Object* SetupCanvas(Object* o, Vec2 reference, int sortingOrder) {
    o->AddComponent<RectTransform>();
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = 0.5f;
    return o;
}

}  // namespace

Object* CreateCanvas(std::string_view name, Vec2 reference, int sortingOrder) {
    return SetupCanvas(Object::Create(name), reference, sortingOrder);
}

Object* CreateCanvas(std::string_view name, Vec2 reference, int sortingOrder, Scene& scene) {
    return SetupCanvas(Object::Create(name, scene), reference, sortingOrder);
}

Object* CreateElement(std::string_view name, Object* parent, Vec2 position, Vec2 size, Vec2 anchor) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // One point serves as anchor and pivot: with {1, 1} and position {0, 0} the element's top
    // right corner sits on the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

Object* CreateStretched(std::string_view name, Object* parent, float inset) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->StretchToParent(inset);
    return o;
}

Image* CreatePanel(std::string_view name, Object* parent, Vec2 position, Vec2 size, const Color& color,
                   float cornerRadius, Vec2 anchor) {
    auto* img = CreateElement(name, parent, position, size, anchor)->AddComponent<Image>();
    img->SetColor(color);
    img->cornerRadius = cornerRadius;
    return img;
}

Label* CreateLabel(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                   Vec2 anchor) {
    auto* label = CreateElement(name, parent, position, size, anchor)->AddComponent<Label>();
    label->SetText(text);
    return label;
}

Button* CreateButton(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                     const Color& color, Vec2 anchor) {
    // Half the height rounds the ends fully: 60 high gives radius 30 and, below, font size 24.
    Image* bg = CreatePanel(name, parent, position, size, color, size.y * 0.5f, anchor);
    Object* o = &bg->gameObject();
    auto* button = o->AddComponent<Button>();
    Label* label = CreateStretched("Label", o, 0)->AddComponent<Label>();
    label->SetText(text);
    label->fontSize = size.y * 0.4f;
    label->bold = true;
    label->raycastTarget = false;
    // Weighs the channels by perceived brightness: {0.2, 0.4, 0.8} gives about 0.38, so white
    // text; {1, 0.9, 0.6} gives about 0.90, so kTextColor. The accent colour gets white whatever
    // its brightness.
    const bool dark = color.r * 0.3f + color.g * 0.59f + color.b * 0.11f < 0.75f || color == kAccentColor;
    label->SetColor(dark ? Color(1, 1, 1, 1) : kTextColor);
    return button;
}

Slider* CreateSlider(std::string_view name, Object* parent, Vec2 position, Vec2 size, Vec2 anchor) {
    Object* o = CreateElement(name, parent, position, size, anchor);
    // The whole element takes the finger, not only the thin track.
    o->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    const float h = size.y;
    const float track = h * 0.32f;
    Object* bg = CreateStretched("Background", o);
    auto* bgRt = bg->GetComponent<RectTransform>();
    // Both vertical anchors meet at mid-height, so sizeDelta.y becomes the bar's own height, 16
    // for a slider 50 high, while the width still follows the parent.
    bgRt->anchorMin = {0, 0.5f};
    bgRt->anchorMax = {1, 0.5f};
    bgRt->sizeDelta = {0, track};
    auto* bgImg = bg->AddComponent<Image>();
    bgImg->SetColor(kTrackColor);
    bgImg->cornerRadius = track * 0.5f;

    Object* fillArea = CreateStretched("Fill Area", o);
    auto* faRt = fillArea->GetComponent<RectTransform>();
    faRt->anchorMin = {0, 0.5f};
    faRt->anchorMax = {1, 0.5f};
    faRt->sizeDelta = {0, track};
    // Slider rewrites the fill's anchors as fractions of its parent, so the fill needs this area,
    // as wide as the track, around it.
    Object* fill = CreateStretched("Fill", fillArea);
    auto* fillImg = fill->AddComponent<Image>();
    fillImg->SetColor(kAccentColor);
    fillImg->cornerRadius = track * 0.5f;
    fillImg->raycastTarget = false;

    // The handle's centre runs from one end of the track to the other.
    Object* slide = CreateStretched("Handle Slide Area", o);
    auto* slideRt = slide->GetComponent<RectTransform>();
    // Narrower by one handle: a 300 by 50 slider leaves 250 for the handle's centre to travel.
    // Slider maps the finger onto this same rectangle, the handle's parent.
    slideRt->sizeDelta = {-h, 0};
    Object* handle = CreateElement("Handle", slide, {0, 0}, {h, h}, {0, 0.5f});
    // CreateElement put the pivot on the left edge; centred, the middle of the knob sits on the
    // anchor that Slider moves.
    handle->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    auto* knob = handle->AddComponent<Image>();
    knob->SetColor({1, 1, 1, 1});
    knob->cornerRadius = h * 0.5f;
    knob->shadow = UiShadow{{0.1f, 0.1f, 0.2f, 0.28f}, {0, -2}, h * 0.22f};
    Object* dot = CreateElement("Dot", handle, {0, 0}, {h * 0.36f, h * 0.36f});
    auto* dotImg = dot->AddComponent<Image>();
    dotImg->SetColor(kAccentColor);
    dotImg->cornerRadius = h;
    dotImg->raycastTarget = false;

    auto* slider = o->AddComponent<Slider>();
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->handleRect = handle->GetComponent<RectTransform>();
    // Without this the tint would go to the object's own graphic, the fully transparent image, and
    // show nothing.
    slider->SetTargetGraphic(knob);
    // The value is 0 already; the call matters for placing the fill and handle now that both are
    // set.
    slider->SetValueWithoutNotify(0);
    return slider;
}

Toggle* CreateToggle(std::string_view name, Object* parent, std::string_view text, Vec2 position, Vec2 size,
                     Vec2 anchor) {
    Image* bg = CreatePanel(name, parent, position, size, kTrackColor, size.y * 0.5f, anchor);
    Object* o = &bg->gameObject();
    Object* on = CreateStretched("Checkmark", o, 0);
    auto* onImg = on->AddComponent<Image>();
    onImg->SetColor(kAccentColor);
    onImg->cornerRadius = size.y * 0.5f;
    onImg->raycastTarget = false;
    auto* label = CreateStretched("Label", o, 0)->AddComponent<Label>();
    label->SetText(text);
    label->fontSize = size.y * 0.42f;
    label->bold = true;
    label->raycastTarget = false;
    auto* toggle = o->AddComponent<Toggle>();
    // The toggle starts off, so this pill is hidden at once, without a fade, when Toggle first
    // sees it.
    toggle->graphic = onImg;
    toggle->SetTargetGraphic(bg);
    // The words stay readable on both: white on the accent pill, dark on the track.
    label->SetColor(kTextColor);
    toggle->onValueChanged.AddListener([label](bool isOn) { label->SetColor(isOn ? Color(1, 1, 1, 1) : kTextColor); });
    return toggle;
}

}  // namespace engine::ui
