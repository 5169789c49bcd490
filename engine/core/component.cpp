/*
 * Forwards a component's requests to its owner, the current Engine and that engine's scheduler,
 * after checking the states in which a request must do nothing. The component keeps its own flags,
 * while the engine runs the hooks and the scheduler holds routines and delayed calls.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored at this point. A component not yet awakened, or on an inactive
    // object, gets no hook now; the engine reads the flag when it awakens the component or its
    // object becomes active.
    if (!owner_ || !awakened_ || destroyed_ || !owner_->activeInHierarchy()) return;
    Engine& engine = Engine::Current();
    if (enabled)
        engine.EnableComponent(*this);
    else
        engine.DisableComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return owner_ && enabled_ && awakened_ && !destroyed_ && owner_->activeInHierarchy();
}

bool Component::IsDestroyed() const { return destroyed_ || !owner_ || owner_->IsDestroyed(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) return {};
    return Engine::Current().scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (handle) Engine::Current().scheduler().Stop(handle);
}

void Component::StopAllRoutines() { Engine::Current().scheduler().StopAll(*this); }

void Component::Invoke(std::string_view name, float delaySeconds) {
    Engine::Current().scheduler().Invoke(*this, name, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds) {
    // A repeat of zero or less becomes -1, the value Invoke passes for a single call.
    Engine::Current().scheduler().Invoke(*this, name, delaySeconds, repeatSeconds > 0 ? repeatSeconds : -1.0f);
}

void Component::CancelInvoke(std::string_view name) {
    if (!name.empty()) Engine::Current().scheduler().CancelInvoke(*this, name);
}

void Component::CancelInvoke() { Engine::Current().scheduler().CancelInvoke(*this, {}); }

bool Component::IsInvoking(std::string_view name) const {
    return Engine::Current().scheduler().IsInvoking(*this, name);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates the returned buffer with malloc, so it is released with free, which
    // accepts null after a failure.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace engine
