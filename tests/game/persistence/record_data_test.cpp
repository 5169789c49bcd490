/*
 * Checks that course records keep their exact form when read from and written to .NET's binary
 * serialization format. Decode takes bytes through the general reader and then
 * RecordData::FromNrbf; Encode goes the other way through ToNrbf and the writer. Fixture files
 * serve as the reference in both directions. Further tests send hand-built records through both
 * helpers, and the last ones make sure that streams with the wrong content or impossible values
 * are refused with a fitting reason.
 */
#include "game/persistence/record_data.h"

#include <gtest/gtest.h>

#include "engine/storage/nrbf_list.h"
#include "engine/storage/nrbf_reader.h"
#include "engine/storage/nrbf_writer.h"
#include "tests/engine/storage/nrbf_test_util.h"

namespace nrbf = engine::nrbf;
using storage_test::Fixture;
using storage_test::FixtureJson;
using Strokes = RecordData::CourseStrokes;

namespace {

// A broken stream and a well-formed one with the wrong content both come back as an error of the
// same result type, so callers check in one place.
nrbf::Result<RecordData> Decode(const std::vector<std::uint8_t>& bytes) {
    auto doc = nrbf::Read(bytes);
    if (!doc) return doc.error();
    return RecordData::FromNrbf(doc->root);
}

// A failed write is reported here and gives empty bytes, so the calling test goes on without
// touching a missing value.
std::vector<std::uint8_t> Encode(const RecordData& data) {
    auto bytes = nrbf::Write(data.ToNrbf());
    EXPECT_TRUE(bytes.ok()) << bytes.error().ToString();
    return bytes.ok() ? *bytes : std::vector<std::uint8_t>();
}

// Capacity and version are compared as well as the items, because a .NET list is serialized with
// its whole slot array and its change counter.
template <typename T>
void ExpectList(const engine::List<T>& list, const nlohmann::json& j) {
    EXPECT_EQ(list.Count(), j["count"].get<int>());
    EXPECT_EQ(list.Capacity(), j["capacity"].get<int>());
    EXPECT_EQ(list.Version(), j["version"].get<int>());
    EXPECT_EQ(list.Items(), j["items"].get<std::vector<T>>());
}

// Strokes are added one at a time because each Add counts towards the list's version and growth,
// and both end up in the bytes that are compared.
std::shared_ptr<Strokes> Course(std::initializer_list<std::int32_t> strokes) {
    auto s = std::make_shared<Strokes>();
    for (auto v : strokes) s->Add(v);
    return s;
}
std::shared_ptr<Strokes> Empty18() {
    auto s = std::make_shared<Strokes>();
    // -1 is accepted by the reader as a track's value, while -2 is refused.
    for (int i = 0; i < 18; ++i) s->Add(-1);
    return s;
}

}  // namespace

TEST(RecordData, ReadsEveryMonoRecordsFileWithItsValues) {
    for (const char* name : {"rd_all_null", "rd_course0_complete", "rd_empty", "rd_one_course_no_targets"}) {
        SCOPED_TRACE(name);
        auto j = FixtureJson(std::string(name) + ".json");
        auto data = Decode(Fixture(std::string(name) + ".dat"));
        ASSERT_TRUE(data.ok()) << data.error().ToString();
        // A null field has to come back as a null pointer, not as an empty list.
        if (j["records"].is_null()) {
            EXPECT_EQ(data->records, nullptr);
        } else {
            ASSERT_NE(data->records, nullptr);
            EXPECT_EQ(data->records->Count(), j["records"]["count"].get<int>());
            EXPECT_EQ(data->records->Capacity(), j["records"]["capacity"].get<int>());
            // Each course list is dereferenced unchecked, so a fixture used here must not hold a
            // null course.
            for (int i = 0; i < data->records->Count(); ++i) ExpectList(*(*data->records)[static_cast<std::size_t>(i)], j["records"]["items"][i]);
            // The slots between count and capacity must be there and be null, as the array is
            // stored at its full length.
            for (std::size_t i = static_cast<std::size_t>(data->records->Count()); i < data->records->Slots().size(); ++i)
                EXPECT_EQ(data->records->Slots()[i], nullptr);
        }
        if (j["targetsReached"].is_null()) {
            EXPECT_EQ(data->targetsReached, nullptr);
        } else {
            ASSERT_NE(data->targetsReached, nullptr);
            ExpectList(*data->targetsReached, j["targetsReached"]);
        }
    }
}

TEST(RecordData, WritesWhatMonoWritesForTheSameRecords) {
    RecordData empty;
    empty.records = std::make_shared<RecordData::CourseList>();
    empty.records->Add(Empty18());
    empty.records->Add(Empty18());
    empty.targetsReached = std::make_shared<engine::List<bool>>(engine::List<bool>{false, false});

    // The copy shares its list pointers with `empty`. New lists are therefore made below; adding
    // to the copied ones would change the `empty` case too.
    RecordData complete = empty;
    complete.records = std::make_shared<RecordData::CourseList>();
    complete.records->Add(Course({2, 3, 2, 4, 3, 3, 2, 5, 3, 2, 3, 4, 2, 3, 3, 2, 4, 3}));
    complete.records->Add(Empty18());
    complete.targetsReached = std::make_shared<engine::List<bool>>(engine::List<bool>{true, false});

    // The targets stay null here, which covers records that have no such list.
    RecordData one;
    one.records = std::make_shared<RecordData::CourseList>();
    one.records->Add(Course({3, 4, 2, 2, 5, 3, 4, 3, 2, 6, 3, 3, 4, 2, 3, 5, 3, 4}));

    struct Case {
        const char* fixture;
        RecordData data;
    };
    const Case cases[] = {{"rd_all_null", RecordData()},
                          {"rd_empty", empty},
                          {"rd_course0_complete", complete},
                          {"rd_one_course_no_targets", one}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Compares every byte. The fixture first goes through WithLibrary with the name RecordData
        // uses, so the library name does not count as a difference.
        EXPECT_EQ(Encode(c.data), storage_test::WithLibrary(Fixture(std::string(c.fixture) + ".dat"), RecordData::kLibraryName));
    }
}

TEST(RecordData, SharedAndNullCourseListsSurviveARoundTrip) {
    RecordData data;
    // Added at positions 0 and 2, to see whether the stream keeps one object with two references.
    auto shared = Course({1, 2, 3});
    data.records = std::make_shared<RecordData::CourseList>();
    data.records->Add(shared);
    data.records->Add(nullptr);
    data.records->Add(shared);
    data.records->Add(std::make_shared<Strokes>());  // empty, capacity 0
    data.records->Add(std::make_shared<Strokes>());  // another one: both share one empty array
    auto back = Decode(Encode(data));
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    const auto& r = *back->records;
    ASSERT_EQ(r.Count(), 5);
    // The slots grow from 4 to 8 with the fifth Add, and the capacity survives the trip.
    EXPECT_EQ(r.Capacity(), 8);
    EXPECT_EQ(r[0], r[2]);  // one list, referenced twice
    EXPECT_EQ(r[1], nullptr);
    EXPECT_EQ(r[0]->Items(), (std::vector<std::int32_t>{1, 2, 3}));
    // Two empty lists stay two objects, even though their slot array is shared.
    EXPECT_NE(r[3], r[4]);
    EXPECT_EQ(r[3]->Count(), 0);
    EXPECT_EQ(back->targetsReached, nullptr);
}

TEST(RecordData, RejectsStreamsThatHoldSomethingElse) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Many course lists that all point at one large slot array: small on disk, huge in memory.
    auto amplified = [] {
        // The array holds 65536 numbers and is stored once. If each of the 100 lists below got its
        // own copy, that would be 6553600 numbers, about 25 MB. The lists themselves claim a count
        // of 0, so the count alone does not reveal the size.
        auto big = nrbf::MakePrimitiveArray(std::vector<std::int32_t>(1 << 16, 0));
        auto outer = std::make_shared<nrbf::ArrayObject>();
        outer->elementType = nrbf::MemberType::System(nrbf::PrimitiveListClassInfo(nrbf::PrimitiveType::Int32)->name);
        for (int i = 0; i < 100; ++i)
            outer->elements.push_back(nrbf::MakeList(nrbf::PrimitiveListClassInfo(nrbf::PrimitiveType::Int32), big, 0, 0));
        outer->lengths = {100};
        // An ordinary RecordData supplies the class layout, so the stream differs from a real one
        // only in what its course list holds.
        RecordData shape;
        shape.records = std::make_shared<RecordData::CourseList>();
        nrbf::Value root = shape.ToNrbf();
        // Root and list are copied as new objects whose values can be replaced. The list's values
        // are, in order, the slots, the count and the version.
        auto rootObject = std::make_shared<nrbf::ClassObject>(*root.AsClass());
        auto list = std::make_shared<nrbf::ClassObject>(*rootObject->values[0].AsClass());
        list->values = {nrbf::Value(outer), nrbf::Value(nrbf::Primitive::Int32(100)), nrbf::Value(nrbf::Primitive::Int32(0))};
        rootObject->values[0] = nrbf::Value(list);
        return *nrbf::Write(nrbf::Value(rootObject));
    };
    // name, file content, a fragment of the error
    const std::vector<Case> cases = {
        {"saved game", Fixture("gs_defaults.dat"), "the root is a 'GameStateData', not a RecordData"},
        {"shared slot array amplification", amplified(), "more entries than a records file can"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Decode(c.bytes);
        ASSERT_FALSE(r.ok());
        // Matching a fragment of the reason makes sure the stream is refused for the intended
        // cause and not for some other error.
        EXPECT_NE(r.error().reason.find(c.reason), std::string::npos) << r.error().ToString();
    }
}

// A record of -983 would show, mark the target reached and never be beaten; one of
// 2147483647 would wrap every total. Both are refused like an undecodable file.
TEST(RecordData, RefusesStrokeCountsNoRoundGives) {
    // -2 and 1000 lie just outside the accepted range, the other two far beyond it.
    for (std::int32_t bad : {-983, -2, 1000, 2147483647}) {
        SCOPED_TRACE(bad);
        RecordData data;
        data.records = std::make_shared<RecordData::CourseList>();
        auto course = Empty18();
        // One bad value among 18 is enough to refuse the whole file.
        course->Set(3, bad);
        data.records->Add(course);
        auto r = Decode(Encode(data));
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().reason.find("strokes for a track"), std::string::npos) << r.error().ToString();
    }
    RecordData fine;
    fine.records = std::make_shared<RecordData::CourseList>();
    // Both ends of the range, -1 and 999, are accepted, and so is a course with only three
    // entries.
    fine.records->Add(Course({-1, 0, 999}));
    EXPECT_TRUE(Decode(Encode(fine)).ok());
}
