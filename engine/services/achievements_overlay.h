#pragma once
// The local game services' achievements screen: an in-game overlay listing every
// achievement with its title, description, and its state (unlocked, or the steps reached of
// an incremental one). Opened by LocalGameServices::ShowAchievementsUI (through its
// OnShowAchievements event) over whatever scene is active; closed by its close button or
// by the next scene load. On a phone the platform's own screen takes its place.

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

class LocalGameServices;
class Object;

class AchievementsOverlay : public EngineSystem {
public:
    /// Listens to `services`, which must outlive the overlay (both are engine systems).
    explicit AchievementsOverlay(LocalGameServices& services);
    ~AchievementsOverlay() override;

    /// Builds the overlay in the active scene (replacing an open one).
    void Open();
    void Close();
    bool IsOpen() const { return static_cast<bool>(root_); }
    /// The overlay's root canvas object, or null when closed.
    Object* root() const { return root_.Get(); }

private:
    LocalGameServices& services_;
    Handler<> onShow_;
    Ref<Object> root_;
};

}  // namespace engine
