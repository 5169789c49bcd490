#include "game/ui/save_notice.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/storage/save_health.h"
#include "engine/ui/animator.h"
#include "engine/ui/label.h"

std::string SaveNotice::MessageFor(engine::WriteError kind) {
    switch (kind) {
    case engine::WriteError::DiskFull: return "Progress can't be saved: the disk is full";
    case engine::WriteError::ReadOnly: return "Progress can't be saved: the disk is read-only";
    default: return "Progress can't be saved";
    }
}

void SaveNotice::Update() {
    if (const auto kind = engine::SaveHealth::TakeNotice()) {
        if (engine::Label* label = text.Get()) label->SetText(MessageFor(*kind));
        if (remaining_ <= 0)
            if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("in");
        remaining_ = showSeconds;
        return;
    }
    if (remaining_ <= 0) return;
    remaining_ -= engine::Time::unscaledDeltaTime;
    if (remaining_ <= 0)
        if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("out");
}
