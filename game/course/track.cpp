#include "game/course/track.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/frustum.h"
#include "game/course/game_manager.h"

void Track::Awake() {
    colliders.clear();
    // Colliders on inactive objects are left out; disabled ones on active objects are in.
    for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(false)) colliders.emplace_back(c);
    DisableCollisions();
}

void Track::EnableCollisions() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(true);
}

void Track::DisableCollisions() {
    for (auto& c : colliders)
        if (c) c->SetEnabled(false);
}

engine::Bounds Track::PlayBounds() const {
    for (auto* box : gameObject().GetComponents<engine::BoxCollider>())
        if (box->isTrigger())
            return engine::TransformBounds({box->center() - box->size() * 0.5f, box->center() + box->size() * 0.5f},
                                           transform().LocalToWorld());
    return {};
}

void Track::OnTriggerExit(engine::Collider& other) {
    // Only the leaving volume on the track's own object reports here.
    if (!other.gameObject().CompareTag("Player")) return;
    if (GameManager* gm = GameManager::Instance()) gm->Respawn();
}
