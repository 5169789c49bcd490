#pragma once
// Goal: the trigger inside a track's cup. Announces, for every goal of the scene alike,
// that the ball (the object tagged "Player") entered or left a goal.

#include "engine/core/component.h"
#include "engine/core/event.h"

class Goal : public engine::Component {
public:
    using OnGoalHandler = engine::Handler<>;
    using OnGoalLeftHandler = engine::Handler<>;
    static inline engine::Event<> OnGoal;
    static inline engine::Event<> OnGoalLeft;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
