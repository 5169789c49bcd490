#include "engine/ui/ui_target.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::optional<Vec2> ResolveUiTarget(std::string_view path) {
    Object* o = Object::Find(path);
    if (!o) return std::nullopt;
    const auto* rt = o->GetComponent<RectTransform>();
    if (!rt || !ComputeGroupState(*o).visible) return std::nullopt;
    Canvas* canvas = o->GetComponentInParent<Canvas>();
    if (!canvas || !canvas->rootCanvas()->isActiveAndEnabled()) return std::nullopt;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return r.center();
}

}  // namespace engine
