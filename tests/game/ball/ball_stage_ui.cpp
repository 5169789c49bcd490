// The interface systems of BallStage, in a file of their own: engine/ui/ui_system.h and the
// physics headers both declare an engine::RaycastHit, so no file can include both.
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ballstage {

void InstallUi(engine::Engine& engine) {
    engine.AddSystem<engine::UISystem>().SetScreenSize({1080, 1920});
    engine::Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
}

void ResetUiScreen() { engine::UiScreen::size = {1280, 720}; }

}  // namespace ballstage
