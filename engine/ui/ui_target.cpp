#include "engine/ui/ui_target.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

std::optional<Vec2> OnScreenCentre(const Object& o) {
    const auto* rt = o.GetComponent<RectTransform>();
    if (!rt || !ComputeGroupState(o).visible) return std::nullopt;
    Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (!canvas || !canvas->rootCanvas()->isActiveAndEnabled()) return std::nullopt;
    const Rect r = rt->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return r.center();
}

}  // namespace

std::optional<Vec2> ResolveUiTarget(std::string_view path) {
    // Names repeat ("Label", a button hidden by its "out" pose beside the one shown): the
    // target is the first element of that name or path that is on screen, not merely the
    // first one found.
    std::optional<Vec2> found;
    const auto slash = path.find('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(path.rfind('/') + 1);
    Object::ForEachObject([&](Object& o) {
        if (found || o.name() != name || !o.activeInHierarchy()) return;
        if (slash != std::string_view::npos) {
            const std::string full = o.Path();
            if (full != path) return;
        }
        found = OnScreenCentre(o);
    });
    return found;
}

}  // namespace engine
