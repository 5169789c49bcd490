#include "game/course/track.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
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

void Track::OnTriggerExit(engine::Collider& other) {
    // Only the leaving volume on the track's own object reports here.
    if (!other.gameObject().CompareTag("Player")) return;
    if (GameManager* gm = GameManager::Instance()) gm->Respawn();
}
