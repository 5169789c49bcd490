/*
 * Keeps achievement progress on the local machine, with the definitions read from one JSON file
 * and the player's state kept in another. definitions_ and progress_ run in parallel: the same
 * index means the same achievement, and the methods turn a pointer from Find into that index. A
 * report or increment updates its slot, saves the whole state if something changed, and posts its
 * answer to callbacks_ instead of calling back directly. The state is loaded once, in the
 * constructor, after both vectors have their final size.
 */
#include "engine/services/local_game_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr std::size_t kIdLength = 16;

// The format drops trailing zeros, so 50.0 prints as 50% and 12.5 as 12.5%.
std::string Percent(double percent) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g%%", percent);
    return buf;
}

}  // namespace

// Returns the valid definitions in file order. An unreadable file gives an empty list and an error
// line, while a bad entry costs only itself.
std::vector<AchievementDefinition> LoadAchievementDefinitions(const std::filesystem::path& file) {
    std::vector<AchievementDefinition> out;
    auto text = ReadFileText(file);
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    json doc = text ? json::parse(*text, nullptr, false) : json();
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.contains("achievements") ||
        !doc["achievements"].is_array()) {
        Log::Error("GameServices: cannot read the achievements from " + file.string());
        return out;
    }
    for (const json& e : doc["achievements"]) {
        AchievementDefinition d;
        const bool shaped = e.is_object() && e.value("id", json()).is_string() && e.value("name", json()).is_string() &&
                            e.value("title", json()).is_string() && e.value("description", json()).is_string();
        if (shaped) {
            d.id = e["id"].get<std::string>();
            d.name = e["name"].get<std::string>();
            d.title = e["title"].get<std::string>();
            d.description = e["description"].get<std::string>();
            // Steps that are present but not an integer become -1, so that the check below rejects
            // the entry. An entry without steps keeps the default.
            if (e.contains("steps")) d.steps = e["steps"].is_number_integer() ? e["steps"].get<int>() : -1;
            if (e.contains("icon") && e["icon"].is_string()) {
                const std::string hex = e["icon"].get<std::string>();
                std::uint32_t cp = 0;
                auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), cp, 16);
                // The whole string must be hexadecimal digits. "E838" is accepted, but "0xE838"
                // stops at the x; the icon then stays unset and the entry itself is kept.
                if (ec == std::errc() && end == hex.data() + hex.size() && cp <= 0x10FFFF) d.icon = cp;
            }
        }
        // The first entry with an identifier wins. Find stops at the first match, so a second one
        // could never be reached.
        const bool duplicate = std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.id == d.id; });
        if (!shaped || d.id.size() != kIdLength || d.steps < 0 || duplicate) {
            Log::Warning("GameServices: skipping an achievement definition that is not valid: " + e.dump());
            continue;
        }
        out.push_back(std::move(d));
    }
    return out;
}

// The later initialisers read settings_ and definitions_, so those members must be declared before
// the ones built from them.
LocalGameServices::LocalGameServices(LocalGameServicesSettings settings)
    : settings_(std::move(settings)),
      statePath_(settings_.stateFile.is_absolute() ? settings_.stateFile : DataFolder::File(settings_.stateFile)),
      definitions_(LoadAchievementDefinitions(settings_.definitionsFile)),
      progress_(definitions_.size()) {
    LoadState();
}

// The result points into definitions_, and callers subtract the start of that vector to get the
// index into progress_. Changing the vector would break both uses.
const AchievementDefinition* LocalGameServices::Find(std::string_view id) const {
    for (const auto& d : definitions_)
        if (d.id == id) return &d;
    return nullptr;
}

void LocalGameServices::Answer(Callback done, bool ok) {
    // An empty callback is not posted at all, so callers may pass one when they don't need the
    // outcome.
    if (done) callbacks_.Post([done = std::move(done), ok] { done(ok); });
}

void LocalGameServices::SignIn(Callback done) {
    // The outcome arrives a frame later, and so does the signed-in state: reports made in
    // between are still dropped, as they would be while a real sign-in is under way.
    callbacks_.Post([this, done = std::move(done)] {
        // Read when the posted callback runs, not when SignIn was called. A failed attempt leaves
        // signedIn_ as it was.
        const bool ok = !signInFails_;
        // Set before done runs, so that a report made inside the callback is already accepted.
        if (ok) signedIn_ = true;
        if (debugLog_) Log::Info("GameServices: sign-in of " + settings_.playerName + (ok ? " succeeded" : " failed"));
        if (done) done(ok);
    });
}

void LocalGameServices::SignOut() {
    signedIn_ = false;
    if (debugLog_) Log::Info("GameServices: signed out");
}

void LocalGameServices::ShowAchievementsUI() {
    if (!signedIn_) {
        Log::Warning("GameServices: the achievements screen needs a signed-in player");
        return;
    }
    OnShowAchievements.Raise();
}

void LocalGameServices::ReportProgress(std::string_view id, double percent, Callback done) {
    const AchievementDefinition* d = Find(id);
    const std::string what = "GameServices: ReportProgress " + std::string(id) + " " + Percent(percent);
    if (!d) {
        Log::Warning(what + ": no such achievement");
        return Answer(std::move(done), false);
    }
    if (!signedIn_ || !std::isfinite(percent)) {
        if (debugLog_) Log::Info(what + ": dropped, " + (signedIn_ ? "not a number" : "not signed in"));
        return Answer(std::move(done), false);
    }
    Progress& p = progress_[static_cast<std::size_t>(d - definitions_.data())];
    // A copy, not a reference, to compare with after the update.
    const Progress before = p;
    // The small addend in the step count makes up for rounding: 29 percent of 100 steps computes
    // to just under 29 and would otherwise be floored to 28. Real fractions still round down, so
    // 50 percent of 3 steps counts as 1.
    if (d->incremental()) {
        // Percent of the steps, as the platform service treats it for incremental ones.
        const int steps = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0) / 100.0 * d->steps + 1e-9));
        // A lower report than an earlier one changes nothing, and an unlocked achievement stays
        // unlocked.
        p.steps = std::max(p.steps, steps);
        p.unlocked = p.unlocked || p.steps >= d->steps;
    } else {
        p.unlocked = p.unlocked || percent >= 100.0;
    }
    const bool changed = p.steps != before.steps || p.unlocked != before.unlocked;
    // An unchanged report succeeds without touching the disk. If the write fails the answer is
    // false, yet progress_ keeps the new value and the next successful Save writes it.
    const bool saved = !changed || Save();
    if (debugLog_)
        Log::Info(what + " (" + d->title + "): " + (p.unlocked ? "unlocked" : "in progress") +
                  (changed ? "" : ", unchanged"));
    Answer(std::move(done), saved);
}

void LocalGameServices::IncrementAchievement(std::string_view id, int steps, Callback done) {
    const AchievementDefinition* d = Find(id);
    const std::string what = "GameServices: IncrementAchievement " + std::string(id) + " by " + std::to_string(steps);
    if (!d) {
        Log::Warning(what + ": no such achievement");
        return Answer(std::move(done), false);
    }
    if (!d->incremental() || steps <= 0) {
        Log::Warning(what + ": " + (d->incremental() ? "steps must be positive" : "not an incremental achievement"));
        return Answer(std::move(done), false);
    }
    if (!signedIn_) {
        if (debugLog_) Log::Info(what + ": dropped, not signed in");
        return Answer(std::move(done), false);
    }
    Progress& p = progress_[static_cast<std::size_t>(d - definitions_.data())];
    const Progress before = p;
    // Capping the increment before adding keeps the sum within twice the goal, however large the
    // request. At 8 of 10, an increment of 2000000000 counts as 10, and the sum of 18 is cut to
    // 10.
    p.steps = std::min(d->steps, p.steps + std::min(steps, d->steps));
    p.unlocked = p.unlocked || p.steps >= d->steps;
    const bool changed = p.steps != before.steps || p.unlocked != before.unlocked;
    const bool saved = !changed || Save();
    if (debugLog_)
        Log::Info(what + " (" + d->title + "): " + std::to_string(p.steps) + "/" + std::to_string(d->steps) +
                  (p.unlocked ? ", unlocked" : ""));
    Answer(std::move(done), saved);
}

std::vector<AchievementEntry> LocalGameServices::Achievements() const {
    std::vector<AchievementEntry> out;
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const auto& d = definitions_[i];
        const Progress& p = progress_[i];
        float progress = p.unlocked ? 1.0f : 0.0f;
        // Both sides are converted first, because an integer division would give 0 for 3 of 10
        // steps instead of 0.3.
        if (d.incremental() && !p.unlocked) progress = static_cast<float>(p.steps) / static_cast<float>(d.steps);
        // The entry points at the definition held here, so it must not be used after the services
        // are gone.
        out.push_back({&d, p.unlocked, d.incremental() ? p.steps : 0, progress});
    }
    return out;
}

bool LocalGameServices::Save() {
    json achievements = json::object();
    for (std::size_t i = 0; i < definitions_.size(); ++i) {
        const Progress& p = progress_[i];
        // Untouched achievements are left out of the file; LoadState leaves their slots as the
        // constructor made them.
        if (p.steps == 0 && !p.unlocked) continue;
        achievements[definitions_[i].id] = {{"steps", p.steps}, {"unlocked", p.unlocked}};
    }
    const json doc = {{"player", settings_.playerName}, {"achievements", achievements}};
    if (WriteResult r = WriteFileAtomic(statePath_, doc.dump(2) + "\n"); !r) {
        Log::Warning("GameServices: cannot save the achievements: " + r.error);
        return false;
    }
    return true;
}

void LocalGameServices::LoadState() {
    std::error_code ec;
    // No file is the normal first run and needs no warning. The error code overload keeps a file
    // system failure from throwing.
    if (!std::filesystem::exists(statePath_, ec)) return;
    auto text = ReadFileText(statePath_);
    json doc = text ? json::parse(*text, nullptr, false) : json();
    if (!text || doc.is_discarded() || !doc.is_object() || !doc.value("achievements", json()).is_object()) {
        // The unreadable file is moved away before a later Save could overwrite it.
        const auto aside = MoveAsideCorrupt(statePath_);
        Log::Warning("GameServices: cannot read " + statePath_.string() + "; kept it as " + aside.string() +
                     " and started afresh");
        return;
    }
    for (const auto& [id, value] : doc["achievements"].items()) {
        const AchievementDefinition* d = Find(id);
        if (!d || !value.is_object()) continue;  // an achievement no longer defined
        Progress& p = progress_[static_cast<std::size_t>(d - definitions_.data())];
        const json steps = value.value("steps", json(0));
        const json unlocked = value.value("unlocked", json(false));
        // Limits what the file claims: 15 of 10 steps becomes 10, a negative count or a wrong type
        // becomes 0. The inner max keeps the upper bound from falling below the lower one, which
        // clamp requires.
        p.steps = steps.is_number_integer() ? std::clamp(steps.get<int>(), 0, std::max(d->steps, 0)) : 0;
        // Judged again by the current goal: 9 saved steps unlock an achievement whose goal is now
        // 8. A saved unlock stays even if the goal has been raised.
        p.unlocked = (unlocked.is_boolean() && unlocked.get<bool>()) || (d->incremental() && p.steps >= d->steps);
    }
}

}  // namespace engine
