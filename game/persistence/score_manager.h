#pragma once
// ScoreManager: per course, the strokes of the best complete play-through (the record), of
// the play-through in progress, and whether the course's target has been reached. The only
// owner of "records.dat" in the persistent data folder.
//
// One instance for the whole run, created (and loaded) on first use of Instance(). Courses
// are 0..1 and tracks 0..17: range checks use these fixed bounds and raise
// engine::ArgumentOutOfRangeError with the parameter name, the value and a message.
// A records file that cannot be decoded is moved aside to "records.dat.corrupt" with a
// warning, and the records start empty; nothing overwrites it silently. Main thread only.
//
// The player's own courses (game::ExtraCourses, course index 2 on) keep their records in a
// file each (ExtraCourse::RecordsFile(): JSON {"format": 1, "strokes": [...]}, one entry per
// track, -1 for none), read on first use; records.dat only ever holds the two built-in
// courses, so it stays as it always was. They have no target and report no achievements.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/persistence/record_data.h"

class ScoreManager {
public:
    using StrokeList = RecordData::CourseStrokes;   // per track; -1 = no value
    using CourseList = RecordData::CourseList;      // per course

    static constexpr int kCourses = 2;
    static constexpr int kTracks = 18;

    /// Raised by SubmitProgress with the course whose record it has just replaced.
    static inline engine::Event<int> OnNewRecord;

    static ScoreManager& Instance();
    /// Path of the records file: the data folder followed by "/records.dat", fixed at first use.
    static const std::string& DataFile();
    /// Drops the instance and the remembered path, so the next use starts afresh from the
    /// current data folder. For tests and tools only.
    static void ResetForTests();

    /// A new, empty play-through for every course, then Load().
    void Init();
    /// Replaces the records and target flags from the records file.
    void Load();
    /// Writes the records and target flags (an atomic write: the old file stays whole when
    /// the write fails, which logs an error and returns false).
    bool Save();

    /// Sum of the course's recorded strokes, unplayed tracks not counted; 0 when never finished.
    int GetLevelRecord(int level) const;
    /// True when the course's record has a value for every track.
    bool GetLevelCompleted(int level) const;
    bool GetLevelTargetReached(int level) const;
    void SetLevelTargetReached(int level, bool reached);
    void SetProgress(int level, int track, int strokes);
    /// Running total of the play-through in progress (positive entries only).
    int GetLevelProgress(int level) const;
    /// Submits a finished play-through: reports the course achievements, and replaces and
    /// saves the record when the play-through is strictly better.
    void SubmitProgress(int level);

    std::string ToString() const;

    // Read access for the menu cards and tests.
    const CourseList& records() const { return *records_; }
    const CourseList& progress() const { return *progress_; }
    const engine::List<bool>& targetsReached() const { return *targetsReached_; }

private:
    ScoreManager();
    static std::shared_ptr<StrokeList> EmptyCourse(int tracks = kTracks);
    int CourseCount() const { return records_->Count(); }

    struct ExtraRecords {
        std::string file;
        int tracks = 0;
        std::shared_ptr<StrokeList> record, progress;
    };
    /// The records of a player's own course, read on first use; null for any other index.
    ExtraRecords* Extra(int level);
    const ExtraRecords* Extra(int level) const;
    bool SaveExtra(const ExtraRecords& extra) const;
    mutable std::map<int, ExtraRecords> extras_;

    std::shared_ptr<CourseList> records_;
    std::shared_ptr<CourseList> progress_;
    std::shared_ptr<engine::List<bool>> targetsReached_;
};
