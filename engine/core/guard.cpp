/*
 * Tracks the running component in one global pointer, which nested scopes save and restore, and
 * turns an exception in flight into one log line.
 */
#include "engine/core/guard.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine::guard {
namespace {
const Component* gRunning = nullptr;
}  // namespace

std::string Describe(const Component* c) {
    if (!c) return "a component";
    return c->TypeName() + " on '" + c->gameObject().name() + "'";
}

void ReportEscaped(std::string_view who, std::string_view callback) noexcept {
    try {
        std::string what = "an exception of unknown type";
        try {
            // A bare throw rethrows the exception being handled, so its type can be told apart
            // here; with none being handled it would end the program through std::terminate.
            throw;
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::Error("Exception in " + std::string(callback) + " of " + std::string(who) + ": " + what);
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

const Component* Running() { return gRunning; }

RunningScope::RunningScope(const Component* c) : previous_(gRunning) { gRunning = c; }
RunningScope::~RunningScope() { gRunning = previous_; }

}  // namespace engine::guard
