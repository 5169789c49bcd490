/*
 * Filters trigger contacts by tag, so a collider on an object not tagged "Player" raises neither
 * event.
 */
#include "game/course/goal.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"

void Goal::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player")) OnGoal.Raise();
}

void Goal::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player")) OnGoalLeft.Raise();
}
