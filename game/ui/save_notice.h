#pragma once
// SaveNotice: tells the player when progress is not reaching the disk, "Progress can't be
// saved: the disk is full" (or "... is read-only"), through the Notice on its object. It
// asks engine::SaveHealth each frame, so the notice comes at the first failed save of a run
// and again when saving fails after it had worked.

#include <string>

#include "engine/core/component.h"
#include "engine/storage/atomic_file.h"

class SaveNotice : public engine::Component {
public:
    /// The words the player reads for a kind of failure.
    static std::string MessageFor(engine::WriteError kind);

    void Update() override;
};
