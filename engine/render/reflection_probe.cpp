/*
 * Gives each probe its own id and records render requests, which stay pending until the renderer
 * calls MarkRendered().
 */
#include "engine/render/reflection_probe.h"

#include <atomic>

#include "engine/render/registry.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextProbeId{1};
}

ReflectionProbe::ReflectionProbe() : id_(nextProbeId++) {}
// A copy takes the resolution but not the render count or pending request, so it starts as never
// rendered.
ReflectionProbe::ReflectionProbe(const ReflectionProbe& other)
    : Cloneable<ReflectionProbe>(other), resolution(other.resolution), id_(nextProbeId++) {}

int ReflectionProbe::RenderProbe() {
    pending_ = true;
    return ++requests_;
}

void ReflectionProbe::OnEnable() { Registry<ReflectionProbe>::Add(this); }
void ReflectionProbe::OnDisable() { Registry<ReflectionProbe>::Remove(this); }

}  // namespace engine
