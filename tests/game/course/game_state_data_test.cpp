/*
 * Checks that a saved course record converts to and from the binary object stream Mono writes, and
 * that streams holding anything unfit are refused. Reading goes from fixture bytes through
 * nrbf::Read to an object tree, which GameStateData::FromNrbf turns into a record; writing goes
 * through ToNrbf and nrbf::Write. The refusal tests start from a good record or tree, change one
 * thing, send it through real bytes and look for a fragment of the error. Two builder functions
 * supply records that match fixtures, and one of them is also the good base for the value checks.
 * Each test builds its own data, so their order does not matter.
 */
#include "game/course/game_state_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "engine/storage/nrbf_list.h"
#include "engine/storage/nrbf_reader.h"
#include "engine/storage/nrbf_writer.h"
#include "game/persistence/record_data.h"
#include "game/persistence/stroke_counts.h"
#include "tests/engine/storage/nrbf_test_util.h"

namespace nrbf = engine::nrbf;
using State = GameStateData::State;
using storage_test::Fixture;
using storage_test::FixtureJson;

namespace {

// Runs both reading stages, bytes to tree and tree to record, and expects each to succeed. When
// the second is refused, the failure is recorded and a default record comes back, so the caller's
// own comparisons still run and show what differs.
GameStateData Decode(const std::vector<std::uint8_t>& bytes) {
    auto doc = nrbf::Read(bytes);
    EXPECT_TRUE(doc.ok()) << doc.error().ToString();
    auto data = GameStateData::FromNrbf(doc->root);
    EXPECT_TRUE(data.ok()) << data.error().ToString();
    return data.ok() ? *data : GameStateData();
}

// JSON numbers come as doubles while the record holds floats. Narrowing first lets the tests
// compare with EXPECT_EQ instead of a tolerance.
float F(const nlohmann::json& j) { return static_cast<float>(j.get<double>()); }

// The records the Mono fixtures hold, built the way the game builds them.
GameStateData StartTrack5() {
    // Five finished tracks, ids 0 to 4, go with current id 5. They are added one at a time because
    // a .NET list also carries a capacity and a version: the fifth Add grows it from 4 slots to 8,
    // and each Add raises the version. The byte comparison covers those values too, not just the
    // five numbers.
    GameStateData d;
    d.state = State::Start;
    d.currentTrackId = 5;
    for (int h : {3, 2, 4, 3, 5}) d.trackHits.Add(h);
    d.currentTrackHits = 5;
    d.SetBallPosition({4.5f, 0.125f, -20.75f});
    d.SetCameraRotation(glm::quat(0.7071068f, 0.0f, 0.7071068f, 0.0f));
    d.relativeStrength = 0.5f;
    return d;
}
GameStateData OnTrack2Strokes() {
    // Keep every value here acceptable to FromNrbf: the refusal test spoils one value at a time
    // and relies on the rest being good. Three finished tracks go with current id 3. The glm::quat
    // constructor takes w first, so 0.8821517 is w.
    GameStateData d;
    d.state = State::OnTrack;
    d.currentTrackId = 3;
    d.trackHits = {2, 3, 4};
    d.currentTrackHits = 2;
    d.SetBallPosition({-12.375f, 0.05f, -3.1415927f});
    d.SetCameraRotation(glm::quat(0.8821517f, 0.0927179f, -0.4592191f, 0.0482659f));
    d.relativeStrength = 0.41f;
    return d;
}

}  // namespace

// The rotation has to start as the identity, w = 1, and not as four zeros, because the reader
// refuses a zero rotation and a fresh record could then not be loaded again.
TEST(GameStateData, ConstructorGivesACourseNotYetBegun) {
    GameStateData d;
    EXPECT_EQ(d.currentTrackId, 0);
    EXPECT_EQ(d.trackHits.Count(), 0);
    EXPECT_EQ(d.currentTrackHits, 0);
    EXPECT_EQ(d.BallPosition(), glm::vec3(0, 0, 0));
    const glm::quat q = d.CameraRotation();
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(d.relativeStrength, 0.0f);
    EXPECT_EQ(d.state, State::Start);
}

// The whole text is compared, including the line break and the space after it. An empty list still
// prints its brackets.
TEST(GameStateData, ToStringListsTrackHitsAndCurrentStrokes) {
    GameStateData d;
    d.currentTrackId = 2;
    d.trackHits = {3, 4};
    d.currentTrackHits = 1;
    EXPECT_EQ(d.ToString(), "GameStateData: 2, [3, 4], currentTrackHits: 1\n (some information not displayed yet)");
    EXPECT_EQ(GameStateData().ToString(), "GameStateData: 0, [], currentTrackHits: 0\n (some information not displayed yet)");
}

// The fixture under "broken" is held to the same standard as the others: it must decode without an
// error and give its listed values.
TEST(GameStateData, ReadsEveryMonoSaveWithItsValues) {
    for (const char* name : {"gs_defaults", "gs_ontrack_2strokes", "gs_rolling_073", "gs_start_track5",
                             "broken/trailing_overwrite"}) {
        SCOPED_TRACE(name);
        const auto j = FixtureJson(std::string(name) + ".json");
        const GameStateData d = Decode(Fixture(std::string(name) + ".dat"));
        EXPECT_EQ(d.currentTrackId, j["currentTrackId"].get<int>());
        EXPECT_EQ(d.trackHits.Items(), j["trackHits"]["items"].get<std::vector<std::int32_t>>());
        // Capacity and version are the list's bookkeeping, not game data, but they are part of the
        // stream. Losing them on reading would change the bytes when the record is written back.
        EXPECT_EQ(d.trackHits.Capacity(), j["trackHits"]["capacity"].get<int>());
        EXPECT_EQ(d.trackHits.Version(), j["trackHits"]["version"].get<int>());
        EXPECT_EQ(d.currentTrackHits, j["currentTrackHits"].get<int>());
        const auto& b = j["ballPosition"];
        EXPECT_EQ(d.BallPosition(), glm::vec3(F(b["x"]), F(b["y"]), F(b["z"])));
        const auto& r = j["cameraRotation"];
        const glm::quat q = d.CameraRotation();
        EXPECT_EQ(q.x, F(r["x"]));
        EXPECT_EQ(q.y, F(r["y"]));
        EXPECT_EQ(q.z, F(r["z"]));
        EXPECT_EQ(q.w, F(r["w"]));
        EXPECT_EQ(d.relativeStrength, F(j["relativeStrength"]));
        EXPECT_EQ(static_cast<int>(d.state), j["state"].get<int>());
    }
}

TEST(GameStateData, WritesWhatMonoWritesForTheSameRecord) {
    // Same bytes as Mono's stream for the same values, but for the library name.
    struct Case {
        const char* fixture;
        GameStateData data;
    };
    // The default record covers the empty list and zero values; the other two cover filled lists,
    // one built by repeated Add and one assigned whole.
    const Case cases[] = {{"gs_defaults", GameStateData()},
                          {"gs_start_track5", StartTrack5()},
                          {"gs_ontrack_2strokes", OnTrack2Strokes()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        auto bytes = nrbf::Write(c.data.ToNrbf());
        ASSERT_TRUE(bytes.ok()) << bytes.error().ToString();
        // The library name is replaced in the expected bytes, so everything else in the stream
        // must match byte for byte.
        EXPECT_EQ(*bytes, storage_test::WithLibrary(Fixture(std::string(c.fixture) + ".dat"), GameStateData::kLibraryName));
    }
}

// An unnamed state is kept as its number through writing and reading, unlike an out-of-range
// stroke count or strength, which is refused.
TEST(GameStateData, KeepsStateValuesOutsideTheNamedOnes) {
    GameStateData d;
    d.state = static_cast<State>(7);
    auto bytes = nrbf::Write(d.ToNrbf());
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(static_cast<int>(Decode(*bytes).state), 7);
}

TEST(GameStateData, RejectsStreamsThatHoldSomethingElse) {
    // Goes through written bytes instead of handing the tree straight to FromNrbf. Writing and
    // reading must both succeed, which shows that the stream is well formed and that the refusal
    // comes from FromNrbf.
    auto fromRoot = [](const nrbf::Value& root) {
        auto bytes = nrbf::Write(root);
        EXPECT_TRUE(bytes.ok());
        auto doc = nrbf::Read(*bytes);
        EXPECT_TRUE(doc.ok());
        return GameStateData::FromNrbf(doc->root);
    };
    // Takes the fixture's root apart and changes one member.
    // (the member's declared type changes with it, or the writer would refuse the stream)
    auto withMember = [](const char* member, nrbf::Value v, std::optional<nrbf::MemberType> type = std::nullopt) {
        auto doc = nrbf::Read(Fixture("gs_start_track5.dat"));
        auto root = std::make_shared<nrbf::ClassObject>(*doc->root.AsClass());
        // Values and member types are parallel arrays, so this one index serves both.
        auto i = static_cast<std::size_t>(root->info->MemberIndex(member));
        root->values[i] = std::move(v);
        if (type) {
            // Copying the root object copies only its pointer to the class description. The
            // description is copied as well before a type is changed, so the tree that was read
            // keeps its own.
            auto info = std::make_shared<nrbf::ClassInfo>(*root->info);
            info->memberTypes[i] = *type;
            root->info = info;
        }
        return nrbf::Value(root);
    };
    auto records = nrbf::Read(Fixture("rd_empty.dat"));
    engine::List<std::int32_t> ints{1, 2};
    engine::List<bool> flags{true};

    struct Case {
        const char* name;
        nrbf::Value root;
        const char* reason;
    };
    // name, stream root, a fragment of the error
    const std::vector<Case> cases = {
        {"records file", records->root, "the root is a 'RecordData', not a GameStateData"},
        {"list root", nrbf::ToNrbf(ints), "not a GameStateData"},
        {"string root", nrbf::Value(std::make_shared<nrbf::StringObject>(nrbf::StringObject{"GameStateData"})),
         "not a class instance"},
        {"track id of another type", withMember("currentTrackId", nrbf::Primitive::Single(1),
                                                     nrbf::MemberType::Of(nrbf::PrimitiveType::Single)), "currentTrackId"},
        {"list of booleans", withMember("trackHits", nrbf::ToNrbf(flags),
                                             nrbf::MemberType::System(nrbf::PrimitiveListClassInfo(nrbf::PrimitiveType::Boolean)->name)), "not an array of Int32"},
        {"position missing", withMember("ballPosition", nrbf::Value()), "ballPosition"},
        {"state as a number", withMember("state", nrbf::Primitive::Int32(1), nrbf::MemberType::Of(nrbf::PrimitiveType::Int32)), "state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = fromRoot(c.root);
        ASSERT_FALSE(r.ok());
        // Checking the reason keeps a case from passing because of some unrelated error.
        EXPECT_NE(r.error().reason.find(c.reason), std::string::npos) << r.error().ToString();
    }

    // A list whose count is beyond its slots.
    auto bad = nrbf::MakeList(nrbf::PrimitiveListClassInfo(nrbf::PrimitiveType::Int32),
                              nrbf::MakePrimitiveArray(std::vector<std::int32_t>{1, 2}), 3, 0);
    // No new member type is needed, since this is still an Int32 list. Only its count is wrong: 3
    // items claimed over an array of 2.
    auto r = fromRoot(withMember("trackHits", bad));
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().reason.find("_size 3 does not fit its 2 slots"), std::string::npos);
}

// A null list is accepted as no finished tracks, whereas a null ballPosition is refused in the
// test above.
TEST(GameStateData, ANullTrackHitsListReadsAsEmpty) {
    auto doc = nrbf::Read(Fixture("gs_start_track5.dat"));
    auto root = std::make_shared<nrbf::ClassObject>(*doc->root.AsClass());
    // Index 1 is trackHits in this record's member order. The fixture holds five hits, so a count
    // of 0 afterwards shows that the null was read, and the id of 5 shows that its neighbour was
    // left alone.
    root->values[1] = nrbf::Value();
    auto bytes = nrbf::Write(nrbf::Value(root));
    ASSERT_TRUE(bytes.ok());
    GameStateData d = Decode(*bytes);
    EXPECT_EQ(d.trackHits.Count(), 0);
    EXPECT_EQ(d.currentTrackId, 5);
}

// A save written elsewhere (by .NET, by hand, by a broken build) with values no round gives:
// each one is refused like an undecodable stream, so the course starts fresh instead of
// replaying a NaN ball for ever or wrapping a stroke count.
TEST(GameStateData, RefusesValuesNoRoundGives) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(GameStateData&, float nan, float inf);
        const char* reason;
    };
    // The lambdas are stored as plain function pointers, which cannot capture, so NaN and infinity
    // are passed in as arguments.
    const std::vector<Case> cases = {
        {"NaN ball position", [](GameStateData& d, float n, float) { d.SetBallPosition({0, n, 0}); }, "finite"},
        {"infinite ball position", [](GameStateData& d, float, float i) { d.SetBallPosition({i, 0, 0}); }, "finite"},
        {"NaN rotation", [](GameStateData& d, float n, float) { d.SetCameraRotation(glm::quat(n, 0, 0, 0)); }, "finite"},
        {"zero rotation", [](GameStateData& d, float, float) { d.SetCameraRotation(glm::quat(0, 0, 0, 0)); }, "rotation"},
        {"infinite strength", [](GameStateData& d, float, float i) { d.relativeStrength = i; }, "finite"},
        {"strength past full", [](GameStateData& d, float, float) { d.relativeStrength = 7.5f; }, "relativeStrength"},
        {"negative strokes", [](GameStateData& d, float, float) { d.currentTrackHits = -983; }, "currentTrackHits"},
        {"int-max strokes", [](GameStateData& d, float, float) { d.currentTrackHits = 2147483647; }, "currentTrackHits"},
        {"int-max finished track", [](GameStateData& d, float, float) { d.trackHits.Add(2147483647); }, "trackHits"},
        {"negative finished track", [](GameStateData& d, float, float) { d.trackHits.Add(-1); }, "trackHits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so exactly one value is bad and the error can only be
        // about that one.
        GameStateData d = OnTrack2Strokes();
        c.spoil(d, nan, inf);
        auto bytes = nrbf::Write(d.ToNrbf());
        // The writer accepts these values without complaint; the range checks are made on reading.
        ASSERT_TRUE(bytes.ok());
        auto doc = nrbf::Read(*bytes);
        ASSERT_TRUE(doc.ok());
        auto r = GameStateData::FromNrbf(doc->root);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().reason.find(c.reason), std::string::npos) << r.error().ToString();
    }
    // The limits themselves are rounds a player can have.
    GameStateData edge = OnTrack2Strokes();
    // Both ends of the ranges are inclusive: full strength 1.0, no strokes yet, and a finished
    // track at exactly kMostStrokesPerTrack.
    edge.relativeStrength = 1.0f;
    edge.currentTrackHits = 0;
    edge.trackHits.Add(kMostStrokesPerTrack);
    auto bytes = nrbf::Write(edge.ToNrbf());
    ASSERT_TRUE(bytes.ok());
    // Three tracks from the base record plus the one added make 4. A refused record would come
    // back from Decode as a default one with a count of 0.
    EXPECT_EQ(Decode(*bytes).trackHits.Count(), 4);
}

// A writer that put the class in a namespace wrote the same record; a class whose name only
// ends the same way is another class.
TEST(GameStateData, ANamespacedRootReadsLikeThePlainOne) {
    // The name must be exactly GameStateData or end in a dot followed by it. "OtherGameStateData"
    // has the ending but no dot, and ".GameStateDat" has the dot but lacks the last letter.
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
             {"Some.Namespace.GameStateData", true}, {"MiniGolf.GameStateData", true},
             {"OtherGameStateData", false}, {".GameStateDat", false}}) {
        SCOPED_TRACE(name);
        auto doc = nrbf::Read(Fixture("gs_ontrack_2strokes.dat"));
        ASSERT_TRUE(doc.ok());
        auto root = std::make_shared<nrbf::ClassObject>(*doc->root.AsClass());
        // The class name lives in the shared description, so that is copied before renaming.
        auto info = std::make_shared<nrbf::ClassInfo>(*root->info);
        info->name = name;
        root->info = info;
        auto bytes = nrbf::Write(nrbf::Value(root));
        ASSERT_TRUE(bytes.ok());
        auto reread = nrbf::Read(*bytes);
        ASSERT_TRUE(reread.ok());
        auto data = GameStateData::FromNrbf(reread->root);
        // Stops the test on a mismatch, so the record is used below only when there is one.
        ASSERT_EQ(data.ok(), ok);
        if (ok) {
            EXPECT_EQ(data->currentTrackHits, OnTrack2Strokes().currentTrackHits);
        }
    }
}
