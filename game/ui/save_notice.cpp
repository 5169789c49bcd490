/*
 * Polls the save health every frame and, when it yields a failure kind, shows that kind's wording
 * through the Notice on the same object.
 */
#include "game/ui/save_notice.h"

#include "engine/core/object.h"
#include "engine/storage/save_health.h"
#include "game/ui/notice.h"

std::string SaveNotice::MessageFor(engine::WriteError kind) {
    switch (kind) {
    case engine::WriteError::DiskFull: return "Progress can't be saved: the disk is full";
    case engine::WriteError::ReadOnly: return "Progress can't be saved: the disk is read-only";
    // Kinds without wording of their own get the bare statement with no cause.
    default: return "Progress can't be saved";
    }
}

void SaveNotice::Update() {
    if (const auto kind = engine::SaveHealth::TakeNotice())
        if (auto* notice = gameObject().GetComponent<Notice>()) notice->Show(MessageFor(*kind));
}
