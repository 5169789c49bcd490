#pragma once
// ParResultMark: the stroke result message's par mark (see par_mark.h). While the interface
// shows the result message it draws the current track's result as a shape beside the words,
// in the scoreboard's good or bad colour, so "Birdie" and "Bogie" differ in shape as well.

#include "engine/core/component.h"
#include "engine/core/ref.h"

class ParResultMark : public engine::Component {
public:
    engine::Ref<engine::Object> mark;  // a mark element (CreateParMark)

    void Update() override;
};
