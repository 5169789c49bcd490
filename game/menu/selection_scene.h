/*
 * Holds a course's name, title, optional picture and target score in public fields, with read-only
 * accessors that add no logic of their own.
 */
#pragma once
// SelectionScene: a course's descriptive data carried on its carousel page.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/ui_texture.h"

class SelectionScene : public engine::Component {
public:
    std::string sceneName;
    std::string sceneTitle;
    std::optional<engine::Sprite> image;
    int targetScore = 0;
    bool TargetReached = false;

    const std::string& SceneName() const { return sceneName; }
    const std::string& SceneTitle() const { return sceneTitle; }
    // The reference lives only as long as this component; check that it holds a sprite before
    // dereferencing it.
    const std::optional<engine::Sprite>& Image() const { return image; }
    int TargetScore() const { return targetScore; }
};
