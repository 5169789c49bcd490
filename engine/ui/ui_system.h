#pragma once
// UISystem: the interface toolkit's engine system. Install it once at start-up:
//
//   engine::InstallUi(engine);               // ui_overlay.h: system, overlay pass, resolver
// or by hand (tests):
//   auto& ui = engine.AddSystem<engine::UISystem>();
//   ui.SetScreenSize({w, h});                  // fixes the size; else it follows engine::Screen
//   ui.QueuePointer(PointerInput::Down(0, p));  // any time; seen at the next DispatchInput
//   const DrawList& list = ui.BuildDrawList();  // after the 3D view
//
// DispatchInput (step 2 of the frame) takes this frame's touches from the InputSystem (when
// one is installed) and then the queued pointer changes, in order, and hands them to the
// current EventSystem; without an enabled one they are dropped. The draw list covers every
// enabled root canvas in sorting order. Owns the UI texture store and the fonts.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/font_library.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_texture.h"

namespace engine {

class Graphic;

struct UiRaycastHit {
    Object* object = nullptr;
    Graphic* graphic = nullptr;
};

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// The installed system, or null.
    static UISystem* Current() { return current_; }

    /// Fixes the screen size (pixels) the canvases fill, instead of following engine::Screen.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const;
    /// The overlay pass tells the size of the picture it draws into (unless fixed).
    void FollowPictureSize(Vec2 pixels);

    void QueuePointer(const PointerInput& input) { queue_.push_back(input); }
    void DispatchInput() override;

    /// Hit-testable graphics under a screen position, topmost first.
    std::vector<UiRaycastHit> RaycastAll(Vec2 screenPosition) const;
    /// The object of the topmost hit-testable graphic, or null.
    Object* Raycast(Vec2 screenPosition) const;

    /// Paints every enabled root canvas into the draw list and returns it.
    const DrawList& BuildDrawList();
    const DrawList& drawList() const { return drawList_; }

    TextureStore& textures() { return textures_; }
    FontLibrary& fonts() { return *fonts_; }

private:
    static inline UISystem* current_ = nullptr;
    TextureStore textures_;
    std::unique_ptr<FontLibrary> fonts_;
    std::vector<PointerInput> queue_;
    bool fixedScreen_ = false;
    DrawList drawList_;
};

}  // namespace engine
