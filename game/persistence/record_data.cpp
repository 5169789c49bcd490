/*
 * Converts records between RecordData and a tree of NRBF objects, in both directions. ToNrbf
 * builds the root, leaves the course lists to RecordsToNrbf and takes its type descriptions from
 * class infos that are built once and shared. FromNrbf walks such a tree back, checking names,
 * shapes and stroke counts on the way, and returns either a complete RecordData or an error. Both
 * directions keep a map keyed by a list's address, so a course list referenced twice stays one
 * object.
 */
#include "game/persistence/record_data.h"

#include <unordered_map>

#include "engine/storage/nrbf_list.h"
#include "game/persistence/stroke_counts.h"

namespace nrbf = engine::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {

// List<int> as an element type: its assembly-qualified name.
std::string CourseStrokesQualifiedName() {
    return nrbf::QualifiedSystemName(nrbf::PrimitiveListClassInfo(PrimitiveType::Int32)->name);
}

const std::shared_ptr<const nrbf::ClassInfo>& RecordsListInfo() {
    static const auto info = nrbf::ListClassInfo(nrbf::ListTypeName(CourseStrokesQualifiedName()),
                                                 MemberType::System(nrbf::PrimitiveListClassInfo(PrimitiveType::Int32)->name + "[]"));
    return info;
}

// Names, types and the values that ToNrbf fills in are matched by position, so a new member has to
// go into all three at the same place.
const std::shared_ptr<const nrbf::ClassInfo>& RootInfo() {
    static const auto info = [] {
        auto i = std::make_shared<nrbf::ClassInfo>();
        i->name = RecordData::kClassName;
        i->library = RecordData::kLibraryName;
        i->memberNames = {"records", "targetsReached"};
        i->memberTypes = {MemberType::System(RecordsListInfo()->name),
                          MemberType::System(nrbf::PrimitiveListClassInfo(PrimitiveType::Boolean)->name)};
        return std::shared_ptr<const nrbf::ClassInfo>(std::move(i));
    }();
    return info;
}

nrbf::Value RecordsToNrbf(const RecordData::CourseList& records) {
    auto items = std::make_shared<nrbf::ArrayObject>();
    items->elementType = MemberType::System(nrbf::PrimitiveListClassInfo(PrimitiveType::Int32)->name);
    // The array is written at full capacity, unused slots as nulls, while the list's own count
    // tells how many are in use: two courses in a capacity of four give a length of 4 and a size
    // of 2.
    items->lengths = {records.Capacity()};
    // One object per list, however often it is referenced, so sharing survives the file.
    std::unordered_map<const RecordData::CourseStrokes*, nrbf::Value> written;
    for (const auto& course : records.Slots()) {
        if (!course) {
            items->elements.emplace_back();
            continue;
        }
        auto [it, isNew] = written.emplace(course.get(), nrbf::Value());
        if (isNew) it->second = nrbf::ToNrbf(*course);
        items->elements.push_back(it->second);
    }
    return nrbf::MakeList(RecordsListInfo(), std::move(items), records.Count(), records.Version());
}

}  // namespace

nrbf::Value RecordData::ToNrbf() const {
    auto root = std::make_shared<nrbf::ClassObject>();
    root->info = RootInfo();
    // A null list becomes a null value, which FromNrbf reads back as a null pointer, so "no list"
    // and "empty list" stay apart.
    root->values = {records ? RecordsToNrbf(*records) : nrbf::Value(),
                    targetsReached ? nrbf::ToNrbf(*targetsReached) : nrbf::Value()};
    return nrbf::Value(std::move(root));
}

// A failed check returns at once and drops the half-filled data, so a caller never sees part of a
// record. A missing member is an error, whereas a member that is present but null is accepted and
// left null for the caller to replace.
nrbf::Result<RecordData> RecordData::FromNrbf(const nrbf::Value& value) {
    const nrbf::ClassObject* root = value.AsClass();
    if (!root) return nrbf::Error{0, "the root is not a class instance"};
    // Readers bind by member names and values only: a writer that put the class in a
    // namespace (Some.Namespace.RecordData) wrote the same record.
    if (!nrbf::NamesClass(root->ClassName(), kClassName))
        return nrbf::Error{root->offset, "the root is a '" + root->ClassName() + "', not a " + std::string(kClassName)};
    const nrbf::Value* recordsValue = root->Member("records");
    const nrbf::Value* targetsValue = root->Member("targetsReached");
    if (!recordsValue || !targetsValue)
        return nrbf::Error{root->offset, "RecordData needs the members records and targetsReached"};

    RecordData data;
    std::int64_t entries = 0;
    if (!recordsValue->IsNull()) {
        auto outer = nrbf::ReadListParts(*recordsValue, "records");
        if (!outer) return outer.error();
        // Each distinct course list is read once; references to it share the result.
        std::unordered_map<const nrbf::ClassObject*, std::shared_ptr<CourseStrokes>> read;
        std::vector<std::shared_ptr<CourseStrokes>> slots;
        slots.reserve(outer->items->elements.size());
        for (std::size_t i = 0; i < outer->items->elements.size(); ++i) {
            const nrbf::Value& slot = outer->items->elements[i];
            // Slots at or past the list's size are spare capacity: whatever they hold is ignored,
            // but an empty slot still takes their place so the capacity survives. With a size of 2
            // and four elements, slots 2 and 3 come out empty.
            if (slot.IsNull() || i >= static_cast<std::size_t>(outer->size)) {
                slots.emplace_back();
                continue;
            }
            const nrbf::ClassObject* course = slot.AsClass();
            if (!course) return nrbf::Error{outer->items->offset, "records: a course entry is not a list"};
            auto [it, isNew] = read.emplace(course, nullptr);
            if (isNew) {
                auto strokes = nrbf::PrimitiveListFromNrbf<std::int32_t>(slot, "a course list of records");
                if (!strokes) return strokes.error();
                // -1 marks a track without a value; anything else must be a real count, or a
                // record of -983 would stand for ever and a huge one would overflow the sums.
                for (std::int32_t s : *strokes)
                    if (s != -1 && !PlausibleStrokeCount(s))
                        return nrbf::Error{course->offset, "records hold " + std::to_string(s) + " strokes for a track"};
                // Lists may share one slot array in a file; copies of it must stay bounded.
                entries += strokes->Capacity();
                // Capacity is counted, not size, since unused slots are copied as well. The total
                // is checked after each distinct list; exactly 4,194,304 entries (1 << 22) still
                // pass.
                if (entries > kMaxEntries)
                    return nrbf::Error{course->offset, "records hold more entries than a records file can"};
                it->second = std::make_shared<CourseStrokes>(std::move(*strokes));
            }
            slots.push_back(it->second);
        }
        // Size and version are carried over from the file; the size cannot be taken from the
        // slots, which include the spare ones.
        data.records = std::make_shared<CourseList>(CourseList::FromParts(std::move(slots), outer->size, outer->version));
    }
    if (!targetsValue->IsNull()) {
        auto targets = nrbf::PrimitiveListFromNrbf<bool>(*targetsValue, "targetsReached");
        if (!targets) return targets.error();
        data.targetsReached = std::make_shared<engine::List<bool>>(std::move(*targets));
    }
    return data;
}
