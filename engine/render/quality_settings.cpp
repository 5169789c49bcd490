/*
 * Holds the preset list and the index of the one in effect. SetQualityLevel clamps the index to
 * the list, and SetLevels runs it again after swapping the presets.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

std::vector<QualityLevel> DefaultLevels() {
    return {
        {"Low", false, ShadowQuality::Off, 1024, 0, 32, 0.5f},
        {"Medium", false, ShadowQuality::Hard, 1024, 0, 32, 0.6f},
        {"High", true, ShadowQuality::Soft, 2048, 2, 64, 1.0f},
        {"Ultra", true, ShadowQuality::VerySoft, 4096, 4, 128, 1.0f},
    };
}

}  // namespace

std::vector<QualityLevel>& QualitySettings::Levels() {
    static std::vector<QualityLevel> levels = DefaultLevels();
    return levels;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : Levels()) out.push_back(l.name);
    return out;
}

int QualitySettings::count() { return static_cast<int>(Levels().size()); }

void QualitySettings::SetQualityLevel(int level) { current_ = std::clamp(level, 0, count() - 1); }

// The reference points into the list, so don't keep it across SetLevels or Reset.
const QualityLevel& QualitySettings::current() { return Levels()[static_cast<std::size_t>(current_)]; }

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    assert(!levels.empty() && "at least one quality level");
    Levels() = std::move(levels);
    // A shorter list can leave the old index past its end: index 3 with two new presets becomes 1.
    SetQualityLevel(current_);
}

int QualitySettings::LevelForDevice(bool software, bool weak) {
    // In the default list 1 is Medium and 2 is High; with a single preset both become 0.
    return std::clamp(software || weak ? 1 : 2, 0, count() - 1);
}

void QualitySettings::Reset() {
    Levels() = DefaultLevels();
    current_ = 2;
}

}  // namespace engine
