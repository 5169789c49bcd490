/*
 * Keeps the best play-through and the one under way for each course, and replaces the first when
 * the second beats it. The main courses live in three lists (records, targets, progress), of which
 * records and targets share one file; extra courses are loaded on first request into a cache, and
 * their records go to JSON files. Methods that take a level therefore ask Extra(level) first and
 * fall back to the main lists. SetProgress fills in a track, then SubmitProgress compares totals,
 * saves and raises OnNewRecord. Progress is held in memory only.
 */
#include "game/persistence/score_manager.h"

#include <climits>
#include <optional>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"
#include "game/achievements/achievement_reports.h"
#include "game/achievements/gpgs_ids.h"
#include "game/course/extra_courses.h"
#include "game/course/savable.h"

namespace {

// A function-local static exists from its first use, whatever the order in which other globals are
// set up. The pointer inside can be emptied, which is how ResetForTests makes the next Instance()
// load everything again.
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

// The path is worked out once and kept, so a data folder that changes later is not noticed until
// ResetForTests clears the slot.
const std::string& ScoreManager::DataFile() {
    auto& path = DataFileSlot();
    if (!path) path = engine::DataFolder::File(kRecordsFile).string();
    return *path;
}

// Destroys the instance, so references obtained from Instance() earlier must not be used
// afterwards. Nothing is saved here.
void ScoreManager::ResetForTests() {
    InstanceSlot().reset();
    DataFileSlot().reset();
}

ScoreManager::ScoreManager() { Init(); }

// Every track starts at -1, the mark for "not played"; a list of zeros would count as a finished
// course with a total of 0.
std::shared_ptr<ScoreManager::StrokeList> ScoreManager::EmptyCourse(int tracks) {
    auto list = std::make_shared<StrokeList>();
    for (int t = 0; t < tracks; ++t) list->Add(-1);
    return list;
}

// Finds the records of an extra course, reading its file the first time and answering from the
// cache after that. Null means the level is no extra course or its course did not load; that
// answer is not cached, so the next call asks again.
const ScoreManager::ExtraRecords* ScoreManager::Extra(int level) const {
    if (const auto it = extras_.find(level); it != extras_.end()) return &it->second;
    const game::ExtraCourse* course = game::ExtraCourses::ByLevel(level);
    if (!course || !course->ok()) return nullptr;
    ExtraRecords extra;
    extra.file = course->RecordsFile();
    extra.tracks = static_cast<int>(course->course->tracks.size());
    extra.record = EmptyCourse(extra.tracks);
    extra.progress = EmptyCourse(extra.tracks);
    // The game's own file, but a player can edit it: anything that does not fit is no record.
    const std::filesystem::path path = engine::DataFolder::File(extra.file);
    // A missing file is the normal case for a course not finished yet: the record stays at -1
    // throughout and no warning is logged.
    if (const std::optional<std::string> text = engine::ReadFileText(path)) {
        // With exceptions switched off, broken JSON gives a discarded value. It is not an object,
        // so it ends in the warning below like any other file that does not fit.
        const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
        const nlohmann::json* strokes = stored.is_object() && stored.contains("strokes") ? &stored["strokes"] : nullptr;
        // The list is taken whole or not at all: the length must equal the course's track count
        // and each entry must be an integer from -1 to 1000. For a course of three tracks, [3, -1,
        // 4] is accepted, while [3, 4] and [3, 2.5, 4] leave the record empty.
        if (strokes && strokes->is_array() && static_cast<int>(strokes->size()) == extra.tracks &&
            std::all_of(strokes->begin(), strokes->end(),
                        [](const nlohmann::json& v) { return v.is_number_integer() && v >= -1 && v <= 1000; })) {
            for (int t = 0; t < extra.tracks; ++t) extra.record->Set(static_cast<std::size_t>(t), (*strokes)[static_cast<std::size_t>(t)].get<int>());
        } else {
            engine::Log::Warning("Records of " + course->file.filename().string() + " (" + extra.file +
                                 ") do not fit the course; they start empty");
        }
    }
    return &extras_.emplace(level, std::move(extra)).first->second;
}

// Shares the lookup and loading of the const overload. The cached entry is not itself a const
// object, so casting the const away is allowed, and changes made through the pointer land in the
// cache.
ScoreManager::ExtraRecords* ScoreManager::Extra(int level) {
    return const_cast<ExtraRecords*>(static_cast<const ScoreManager*>(this)->Extra(level));
}

// Writes the record only; the play-through under way is not stored. A failed write is logged and
// reported to the caller, and the record in memory stays as it is.
bool ScoreManager::SaveExtra(const ExtraRecords& extra) const {
    nlohmann::json out{{"format", 1}, {"strokes", nlohmann::json::array()}};
    for (int strokes : *extra.record) out["strokes"].push_back(strokes);
    const engine::WriteResult written = engine::WriteFileAtomic(engine::DataFolder::File(extra.file), out.dump(1));
    if (!written.ok) engine::Log::Error("Records: cannot write " + extra.file);
    return written.ok;
}

// Drops cached extra records, so their files are read again when next asked for, and discards any
// play-through under way before the main records are loaded.
void ScoreManager::Init() {
    extras_.clear();
    progress_ = std::make_shared<CourseList>();
    for (int c = 0; c < kCourses; ++c) progress_->Add(EmptyCourse());
    Load();
}

void ScoreManager::Load() {
    // A missing file and an undecodable one (moved aside by Savable) both read as a record
    // with null members, which the rules below turn into empty records.
    RecordData stored = RecordsFile().Load();
    // Short lists are filled up to kCourses so that any valid level can be indexed; longer ones
    // keep their extra entries. Only missing courses are added: a course stored as null stays
    // null, and readers have to test for it.
    records_ = stored.records ? stored.records : std::make_shared<CourseList>();
    while (records_->Count() < kCourses) records_->Add(EmptyCourse());
    targetsReached_ = stored.targetsReached ? stored.targetsReached : std::make_shared<engine::List<bool>>();
    while (targetsReached_->Count() < kCourses) targetsReached_->Add(false);
}

// Records and targets go out together, so one call stores changes to either. Extra courses are not
// included; SaveExtra writes those.
bool ScoreManager::Save() {
    RecordData data;
    data.records = records_;
    data.targetsReached = targetsReached_;
    return RecordsFile().Save(data);
}

namespace {
// The -1 marks are skipped, since adding them would lower the total: 3, -1, 4 gives 7, not 6.
long long SumOfPlayed(const ScoreManager::StrokeList& strokes) {
    long long sum = 0;
    for (int s : strokes)
        if (s != -1) sum += s;
    return sum;
}
bool AllPlayed(const ScoreManager::StrokeList& strokes) {
    return std::none_of(strokes.begin(), strokes.end(), [](int s) { return s == -1; });
}
}  // namespace

// Gives the total over the tracks that have a value, so an unfinished record yields a partial sum
// and an empty one 0. Ask GetLevelCompleted to tell a real total from a partial one.
int ScoreManager::GetLevelRecord(int level) const {
    if (const ExtraRecords* extra = Extra(level)) return CappedTotal(SumOfPlayed(*extra->record));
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
    if (const ExtraRecords* extra = Extra(level)) return AllPlayed(*extra->record);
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
    // Extra courses have no target, so the answer is false here and SetLevelTargetReached ignores
    // them without an error.
    if (Extra(level)) return false;
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level,
            "level should be >= 0 and < " + std::to_string(CourseCount()) + " (number of levels)");
    return (*targetsReached_)[static_cast<std::size_t>(level)];
}

void ScoreManager::SetLevelTargetReached(int level, bool reached) {
    if (Extra(level)) return;
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError(
            "level", level,
            "level should be >= 0 and < " + std::to_string(CourseCount()) + " (number of levels)");
    // Changes the list in memory only; it reaches the disk with the next Save().
    targetsReached_->Set(static_cast<std::size_t>(level), reached);
}

// Stores the strokes of one track of the play-through under way, replacing any earlier value. The
// track is checked against the course's own length, which for an extra course may differ from
// kTracks. The stroke count itself is not checked.
void ScoreManager::SetProgress(int level, int track, int strokes) {
    if (ExtraRecords* extra = Extra(level)) {
        if (track < 0 || track >= extra->tracks)
            throw engine::ArgumentOutOfRangeError("track", track, "track should be >= 0 and < " + std::to_string(extra->tracks));
        extra->progress->Set(static_cast<std::size_t>(track), strokes);
        return;
    }
    if (LevelOutOfRange(level))
        throw engine::ArgumentOutOfRangeError("level", level,
                                              "level should be >= 0 and < GameManager.numberOfLevels");
    if (track < 0 || track >= kTracks)
        throw engine::ArgumentOutOfRangeError("track", track, "track should be >= 0 and < 18");
    (*progress_)[static_cast<std::size_t>(level)]->Set(static_cast<std::size_t>(track), strokes);
}

// Adds up the tracks played so far, leaving out the -1 marks, so it can be called in the middle of
// a round: 4, 2, -1 gives 6.
int ScoreManager::GetLevelProgress(int level) const {
    if (const ExtraRecords* extra = Extra(level)) {
        long long sum = 0;
        for (int strokes : *extra->progress)
            if (strokes > 0) sum += strokes;
        return CappedTotal(sum);
    }
    if (LevelOutOfRange(level)) throw engine::ArgumentOutOfRangeError("level", level, "level should be >=0");
    long long sum = 0;
    for (int strokes : *(*progress_)[static_cast<std::size_t>(level)])
        if (strokes > 0) sum += strokes;
    return CappedTotal(sum);
}

// Extra courses are settled in the first block and return there, without touching achievements or
// the main records file. Progress is not cleared afterwards on either path.
void ScoreManager::SubmitProgress(int level) {
    if (ExtraRecords* extra = Extra(level)) {
        // An unfinished record loses to any finished play-through.
        const long long recordTotal = AllPlayed(*extra->record) ? SumOfPlayed(*extra->record) : LLONG_MAX;
        long long playTotal = 0;
        for (int strokes : *extra->progress) playTotal += strokes;
        // Completeness has to be tested besides the total, because a -1 lowers the sum: 5, -1 adds
        // up to 4 and would beat a finished 3, 2. An equal total keeps the old record and raises
        // no event.
        if (AllPlayed(*extra->progress) && playTotal < recordTotal) {
            // A copy, so that later SetProgress calls do not change the record. It is in place
            // before the event is raised, so handlers that ask for the record get the new one.
            extra->record = std::make_shared<StrokeList>(*extra->progress);
            SaveExtra(*extra);
            OnNewRecord.Raise(level);
        }
        return;
    }
    // These are sent whether or not the play-through turns out to be a new record. Level 0 has its
    // own pair of achievements, and other levels that get here share the second pair.
    Achievements::ReportComplete(level == 0 ? GPGSIds::achievement_weekend_trip
                                            : GPGSIds::achievement_lunch_break_activity);
    Achievements::Increment(level == 0 ? GPGSIds::achievement_busy_weekends : GPGSIds::achievement_busy_lunch_breaks);

    // Covers a course stored as null as well as a bad index, because the lists are dereferenced
    // below without another test.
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
// Tracks are numbered from 0, with a space before single digits to keep the columns in line. A
// track without a value prints as "-", and a null course prints nothing.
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
        // The records list can be longer than the targets list, since Load fills each up
        // separately and cuts neither; a course without a target entry prints as not reached.
        const bool reached = i < targetsReached_->size() && (*targetsReached_)[i];
        long long total = 0;
        if (const auto& course = (*records_)[i])
            for (int s : *course)
                if (s != -1) total += s;
        out += std::string("\t\tTarget reached: ") + (reached ? "True" : "False") + " (Total: " +
               std::to_string(total) + ")\n";
    }
    // Extra courses appear in neither part of the text, which covers the main lists only.
    out += "\nProgess: \n";
    for (std::size_t i = 0; i < progress_->size(); ++i) {
        out += "\tLevel " + std::to_string(i) + ": \n";
        AppendTracks(out, (*progress_)[i].get());
    }
    return out;
}
