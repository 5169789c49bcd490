#pragma once
// Ticket: a course card on a carousel page. Shows the course's record total once the course
// has been finished, and the award once its target has been reached. Read once, before the
// card's first frame (the menu's par check has run by then).

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

class Ticket : public engine::Component {
public:
    // [SECTION] scene values
    engine::Ref<engine::Label> scoreText;
    engine::Ref<engine::Image> awardGraphic;  // optional
    int levelIndex = 0;                       // course shown

    engine::Label* ScoreText() const { return scoreText.Get(); }
    engine::Image* AwardGraphic() const { return awardGraphic.Get(); }

    void Start() override;

private:
    void UpdateScore();
    void UpdateAwardGraphic();
};
