#include "game/persistence/score_manager.h"

#include <climits>
#include <optional>

#include "engine/core/errors.h"
#include "engine/storage/data_folder.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/savable.h"

namespace {

std::unique_ptr<ScoreManager>& InstanceSlot() {
    static std::unique_ptr<ScoreManager> instance;
    return instance;
}

std::optional<std::string>& DataFileSlot() {
    static std::optional<std::string> path;
    return path;
}

bool LevelOutOfRange(int level) { return level < 0 || level >= ScoreManager::kCourses; }

// Totals are summed wide and capped, so no stroke count a caller passes can wrap them.
int CappedTotal(long long sum) { return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum); }

constexpr const char* kRecordsFile = "records.dat";

Savable<RecordData> RecordsFile() { return Savable<RecordData>(std::filesystem::path(kRecordsFile)); }

}  // namespace

ScoreManager& ScoreManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot.reset(new ScoreManager());
    return *slot;
}

const std::string& ScoreManager::DataFile() {
    auto& path = DataFileSlot();
    if (!path) path = engine::DataFolder::File(kRecordsFile).string();
    return *path;
}

void ScoreManager::ResetForTests() {
    InstanceSlot().reset();
    DataFileSlot().reset();
}

ScoreManager::ScoreManager() { Init(); }

std::shared_ptr<ScoreManager::StrokeList> ScoreManager::EmptyCourse() {
    auto list = std::make_shared<StrokeList>();
    for (int t = 0; t < kTracks; ++t) list->Add(-1);
    return list;
}

void ScoreManager::Init() {
    progress_ = std::make_shared<CourseList>();
    for (int c = 0; c < kCourses; ++c) progress_->Add(EmptyCourse());
    Load();
}

void ScoreManager::Load() {
    // A missing file and an undecodable one (moved aside by Savable) both read as a record
    // with null members, which the rules below turn into empty records.
    RecordData stored = RecordsFile().Load();
    records_ = stored.records ? stored.records : std::make_shared<CourseList>();
    while (records_->Count() < kCourses) records_->Add(EmptyCourse());
    targetsReached_ = stored.targetsReached ? stored.targetsReached : std::make_shared<engine::List<bool>>();
    while (targetsReached_->Count() < kCourses) targetsReached_->Add(false);
}

bool ScoreManager::Save() {
    RecordData data;
    data.records = records_;
    data.targetsReached = targetsReached_;
    return RecordsFile().Save(data);
}

int ScoreManager::GetLevelRecord(int level) const {
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level, "level should be >=0 and <" + std::to_string(CourseCount()) + "(number of levels)");
    const auto& course = (*records_)[static_cast<std::size_t>(level)];
    long long sum = 0;
    if (course)  // a course list stored as null counts as never finished
        for (int strokes : *course)
            if (strokes != -1) sum += strokes;
    return CappedTotal(sum);
}

bool ScoreManager::GetLevelCompleted(int level) const {
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level, "level should be >=0 and <" + std::to_string(CourseCount()) + "(number of levels)");
    const auto& course = (*records_)[static_cast<std::size_t>(level)];
    if (!course) return false;
    for (int strokes : *course)
        if (strokes == -1) return false;
    return true;
}

bool ScoreManager::GetLevelTargetReached(int level) const {
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level,
            "level should be >= 0 and < " + std::to_string(CourseCount()) + " (number of levels)");
    return (*targetsReached_)[static_cast<std::size_t>(level)];
}

void ScoreManager::SetLevelTargetReached(int level, bool reached) {
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level,
            "level should be >= 0 and < " + std::to_string(CourseCount()) + " (number of levels)");
    targetsReached_->Set(static_cast<std::size_t>(level), reached);
}

void ScoreManager::SetProgress(int level, int track, int strokes) {
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError("level", level,
                                              "level should be >= 0 and < GameManager.numberOfLevels");
    if (track < 0 || track >= kTracks)
        throw engine::ArgumentOutOfRangeError("track", track, "track should be >= 0 and < 18");
    (*progress_)[static_cast<std::size_t>(level)]->Set(static_cast<std::size_t>(track), strokes);
}

int ScoreManager::GetLevelProgress(int level) const {
    if (LevelOutOfRange(level)) throw engine::ArgumentOutOfRangeError("level", level, "level should be >=0");
    long long sum = 0;
    for (int strokes : *(*progress_)[static_cast<std::size_t>(level)])
        if (strokes > 0) sum += strokes;
    return CappedTotal(sum);
}

void ScoreManager::SubmitProgress(int level) {
    Achievements::ReportComplete(level == 0 ? GPGSIds::achievement_weekend_trip
                                            : GPGSIds::achievement_lunch_break_activity);
    Achievements::Increment(level == 0 ? GPGSIds::achievement_busy_weekends : GPGSIds::achievement_busy_lunch_breaks);

    const bool hasRecord = level >= 0 && level < records_->Count() && (*records_)[static_cast<std::size_t>(level)];
    if (!hasRecord)
        throw engine::ArgumentOutOfRangeError("SubmitProgress(): No records for level " + std::to_string(level) + "!",
                                              std::nullopt, "");
    long long recordTotal = 0;
    for (int strokes : *(*records_)[static_cast<std::size_t>(level)]) {
        if (strokes == -1) {
            recordTotal = INT_MAX;  // an incomplete record loses to any finished play-through
            break;
        }
        recordTotal += strokes;
    }

    const bool hasProgress = level >= 0 && level < progress_->Count() && (*progress_)[static_cast<std::size_t>(level)];
    if (!hasProgress)
        throw engine::ArgumentOutOfRangeError("SubmitProgress(): No progress for level " + std::to_string(level) + "!",
                                              std::nullopt, "");
    long long playTotal = 0;
    for (int strokes : *(*progress_)[static_cast<std::size_t>(level)]) playTotal += strokes;

    if (playTotal < recordTotal) {
        // A copy, not the progress list itself: the next play-through must not edit the record.
        records_->Set(static_cast<std::size_t>(level),
                      std::make_shared<StrokeList>(*(*progress_)[static_cast<std::size_t>(level)]));
        Save();
        OnNewRecord.Raise(level);
    }
}

namespace {
void AppendTracks(std::string& out, const ScoreManager::StrokeList* course) {
    if (!course) return;
    for (std::size_t t = 0; t < course->size(); ++t) {
        const int strokes = (*course)[t];
        out += "\t\tTrack ";
        if (t < 10) out += " ";
        out += std::to_string(t) + ": " + (strokes < 0 ? std::string("-") : std::to_string(strokes)) + "\n";
    }
}
}  // namespace

std::string ScoreManager::ToString() const {
    std::string out = "Records: \n";
    for (std::size_t i = 0; i < records_->size(); ++i) {
        out += "\tLevel " + std::to_string(i) + ": \n";
        AppendTracks(out, (*records_)[i].get());
        const bool reached = i < targetsReached_->size() && (*targetsReached_)[i];
        long long total = 0;
        if (const auto& course = (*records_)[i])
            for (int s : *course)
                if (s != -1) total += s;
        out += std::string("\t\tTarget reached: ") + (reached ? "True" : "False") + " (Total: " +
               std::to_string(total) + ")\n";
    }
    out += "\nProgess: \n";
    for (std::size_t i = 0; i < progress_->size(); ++i) {
        out += "\tLevel " + std::to_string(i) + ": \n";
        AppendTracks(out, (*progress_)[i].get());
    }
    return out;
}
