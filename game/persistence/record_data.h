#pragma once
// The records file ("records.dat"): the best complete play-through of each course and
// whether each course's target was reached.
//
// Stored as an MS-NRBF stream rooted at a RecordData object. Both members are .NET lists
// (List<List<int>> and List<bool>) and may be null in a stored file; so may each course's
// list inside `records`. Lists keep their capacity and version, and a course list that is
// referenced twice in a file reads back as one shared list (and is written back once).

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/storage/list.h"
#include "engine/storage/nrbf_model.h"

class RecordData {
public:
    using CourseStrokes = engine::List<std::int32_t>;
    using CourseList = engine::List<std::shared_ptr<CourseStrokes>>;

    static constexpr std::string_view kClassName = "RecordData";
    /// The library our classes are written under; readers bind by class name only.
    static constexpr std::string_view kLibraryName = "MiniGolf, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    /// More list entries than this in one file is not a records file (18 per course).
    static constexpr std::int64_t kMaxEntries = std::int64_t{1} << 22;

    /// Outer index course, inner index track; -1 marks a track without a value. May be null.
    std::shared_ptr<CourseList> records;
    /// Index course. May be null.
    std::shared_ptr<engine::List<bool>> targetsReached;

    engine::nrbf::Value ToNrbf() const;
    /// The record from a stream's root; a root of another class, a member of another shape
    /// or a stroke count that no round gives (below -1, past any real track) is an error.
    static engine::nrbf::Result<RecordData> FromNrbf(const engine::nrbf::Value& root);
};
