#pragma once
// Objects that exist on one platform only. The game counts as the Android build on every
// platform it runs on (the desktop build stands in for the phone), so only objects marked
// for another platform switch themselves off.

#include "engine/core/component.h"

class PlatformDependent : public engine::Cloneable<PlatformDependent> {
public:
    enum class Platform { Android = 0, iOS = 1 };

    Platform targetPlatform = Platform::Android;

    void Awake() override;
};
