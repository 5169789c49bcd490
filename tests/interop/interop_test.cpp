// Every record case both ways against .NET's own BinaryFormatter (Mono): the peer reads
// the file we save, we load the file the peer writes, and both write the same bytes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <map>
#include <variant>

#include "engine/core/log.h"
#include "engine/storage/nrbf_writer.h"
#include "game/course/game_state_data.h"
#include "game/course/savable.h"
#include "game/persistence/record_data.h"
#include "tests/engine/storage/nrbf_test_util.h"

using State = GameStateData::State;
using Strokes = RecordData::CourseStrokes;
using Record = std::variant<GameStateData, RecordData>;

namespace {

// Floats are compared by their bits, because decimal text would round and a NaN never equals
// itself. 1.0f gives 3f800000 and -0.0f gives 80000000, so even the sign of zero counts.
std::string Bits(float f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(f));
    return buf;
}

// Capacity and version are part of the text because .NET stores a list as its backing array, size
// and version, so both travel through the file. A null list and an empty one give different texts.
template <typename T>
std::string Describe(const engine::List<T>* l) {
    if (!l) return "null";
    std::string s = "count " + std::to_string(l->Count()) + " capacity " + std::to_string(l->Capacity()) + " version " +
                    std::to_string(l->Version()) + " [";
    for (std::size_t i = 0; i < l->size(); ++i) {
        if (i) s += ", ";
        // .NET prints booleans as True and False, while std::to_string would give 1 and 0 and
        // never match.
        if constexpr (std::is_same_v<T, bool>) s += (*l)[i] ? "True" : "False";
        else s += std::to_string((*l)[i]);
    }
    return s + "]";
}

// The same text the peer's Describe gives.
std::string Describe(const Record& record) {
    if (const auto* g = std::get_if<GameStateData>(&record)) {
        const glm::vec3 b = g->BallPosition();
        const glm::quat q = g->CameraRotation();
        return "GameStateData track " + std::to_string(g->currentTrackId) + " hits " + Describe(&g->trackHits) +
               " strokes " + std::to_string(g->currentTrackHits) + " ball " + Bits(b.x) + " " + Bits(b.y) + " " +
               Bits(b.z) + " rotation " + Bits(q.x) + " " + Bits(q.y) + " " + Bits(q.z) + " " + Bits(q.w) +
               " strength " + Bits(g->relativeStrength) + " state " + std::to_string(static_cast<int>(g->state));
    }
    const auto& r = std::get<RecordData>(record);
    std::string s = "RecordData records ";
    // A missing outer list is a state of its own, distinct from one with no courses.
    if (!r.records) {
        s += "null";
    } else {
        const auto& outer = *r.records;
        s += "count " + std::to_string(outer.Count()) + " capacity " + std::to_string(outer.Capacity()) + " version " +
             std::to_string(outer.Version()) + " {";
        for (std::size_t i = 0; i < outer.size(); ++i) {
            s += " " + Describe(outer[i].get());
            // Notes when an entry is the very same object as an earlier one. Two lists with equal
            // contents get no note, so a load that splits a shared list into two copies is
            // noticed. Null entries are left out, as they have no identity.
            for (std::size_t k = 0; k < i; ++k)
                if (outer[i] && outer[i] == outer[k]) s += " (same as " + std::to_string(k) + ")";
        }
        s += " }";
    }
    return s + " targetsReached " + Describe(r.targetsReached.get());
}

// Filled by single Adds, since each one moves the version and may grow the capacity as it does in
// .NET: 18 Adds to an empty list there end with capacity 32 and version 18.
std::shared_ptr<Strokes> Ints(std::initializer_list<std::int32_t> values) {
    auto l = std::make_shared<Strokes>();
    for (auto v : values) l->Add(v);
    return l;
}
// Eighteen entries of -1, added one at a time for the same reason.
std::shared_ptr<Strokes> Empty18() {
    auto l = std::make_shared<Strokes>();
    for (int i = 0; i < 18; ++i) l->Add(-1);
    return l;
}
std::shared_ptr<engine::List<bool>> Bools(std::initializer_list<bool> values) {
    auto l = std::make_shared<engine::List<bool>>();
    for (bool v : values) l->Add(v);
    return l;
}

// The peer's cases, built the way the game builds them.
const std::map<std::string, std::function<Record()>>& Cases() {
    // Built once and kept; each entry is a function, so every call gives a fresh record and no
    // test sees another's changes. The names are what the peer is asked for, so they must match
    // its own.
    static const std::map<std::string, std::function<Record()>> cases = {
        {"gs_defaults", [] { return Record(GameStateData()); }},
        {"gs_start_after_five",
         [] {
             GameStateData g;
             g.currentTrackId = 5;
             g.trackHits = {3, 2, 4, 3, 5};
             g.currentTrackHits = 5;
             g.SetBallPosition({4.5f, 0.125f, -20.75f});
             // glm takes w first, so this is a quarter turn about y; Describe prints x, y, z and
             // then w.
             g.SetCameraRotation(glm::quat(0.7071068f, 0, 0.7071068f, 0));
             g.relativeStrength = 0.5f;
             return Record(g);
         }},
        {"gs_ontrack",
         [] {
             GameStateData g;
             g.state = State::OnTrack;
             g.currentTrackId = 3;
             g.trackHits = {2, 3, 4};
             g.currentTrackHits = 2;
             g.SetBallPosition({-12.375f, 0.05f, -3.1415927f});
             g.SetCameraRotation(glm::quat(0.8821517f, 0.0927179f, -0.4592191f, 0.0482659f));
             g.relativeStrength = 0.41f;
             return Record(g);
         }},
        {"gs_rolling",
         [] {
             // Same track and strokes as gs_ontrack, with another state, position, rotation and
             // strength.
             GameStateData g;
             g.state = State::Rolling;
             g.currentTrackId = 3;
             g.trackHits = {2, 3, 4};
             g.currentTrackHits = 2;
             g.SetBallPosition({-10.8125f, 0.05f, 1.75f});
             g.SetCameraRotation(glm::quat(0.3084061f, 0.0543803f, 0.9352711f, -0.1649135f));
             g.relativeStrength = 0.73f;
             return Record(g);
         }},
        {"gs_eighteen",
         [] {
             GameStateData g;
             g.currentTrackId = 17;
             // Strokes run 1 to 5 and start over; the eighteenth is 3.
             for (int i = 0; i < 18; ++i) g.trackHits.Add(1 + i % 5);
             g.currentTrackHits = 4;
             g.state = State::OnTrack;
             // The NaN is given by its bits, so that sign and payload are fixed. With infinity and
             // negative zero it covers values that a conversion through text or arithmetic could
             // change.
             g.SetBallPosition({std::bit_cast<float>(0xFFC00000u), INFINITY, -0.0f});
             return Record(g);
         }},
        {"gs_capacity",
         [] {
             GameStateData g;
             // Room for 20 with only two used: the unused slots must survive, or the capacity and
             // the bytes would differ.
             g.trackHits = engine::List<std::int32_t>(20);
             g.trackHits.Add(7);
             g.trackHits.Add(1);
             g.currentTrackId = 2;
             return Record(g);
         }},
        {"rd_defaults",
         [] {
             RecordData r;
             r.records = std::make_shared<RecordData::CourseList>();
             r.records->Add(Empty18());
             r.records->Add(Empty18());
             r.targetsReached = Bools({false, false});
             return Record(r);
         }},
        {"rd_complete",
         [] {
             RecordData r;
             r.records = std::make_shared<RecordData::CourseList>();
             r.records->Add(Ints({2, 3, 2, 4, 3, 3, 2, 5, 3, 2, 3, 4, 2, 3, 3, 2, 4, 3}));
             r.records->Add(Ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
             r.targetsReached = Bools({true, true});
             return Record(r);
         }},
        {"rd_capacity",
         [] {
             RecordData r;
             // Spare room at each level: 10 slots for two courses, 40 for a single stroke count
             // and, below, 9 for one target.
             r.records = std::make_shared<RecordData::CourseList>(10);
             r.records->Add(std::make_shared<Strokes>(40));
             (*r.records)[0]->Add(3);
             r.records->Add(Empty18());
             r.targetsReached = std::make_shared<engine::List<bool>>(9);
             r.targetsReached->Add(true);
             return Record(r);
         }},
        {"rd_null_members", [] { return Record(RecordData()); }},
        {"rd_null_course",
         [] {
             RecordData r;
             r.records = std::make_shared<RecordData::CourseList>();
             // A null among the courses must stay in its place, so that the list after it keeps
             // index 1.
             r.records->Add(nullptr);
             r.records->Add(Empty18());
             // Empty but present, in contrast to rd_one_course, where the member stays null.
             r.targetsReached = std::make_shared<engine::List<bool>>();
             return Record(r);
         }},
        {"rd_one_course",
         [] {
             RecordData r;
             r.records = std::make_shared<RecordData::CourseList>();
             r.records->Add(Ints({3, 4, 2, 2, 5, 3, 4, 3, 2, 6, 3, 3, 4, 2, 3, 5, 3, 4}));
             return Record(r);
         }},
        {"rd_shared_course",
         [] {
             RecordData r;
             // One list added twice. It has to be stored once and referred to twice, and after
             // loading both entries must again be one object.
             auto shared = Ints({5, 5});
             r.records = std::make_shared<RecordData::CourseList>();
             r.records->Add(shared);
             r.records->Add(shared);
             // Two separate empty lists: alike in content, yet they must not be merged into one.
             r.records->Add(std::make_shared<Strokes>());
             r.records->Add(std::make_shared<Strokes>());
             r.targetsReached = Bools({false});
             return Record(r);
         }},
    };
    return cases;
}

// An exit code of -1 means that the peer didn't end by itself; err holds what it wrote to its
// error stream.
struct PeerRun {
    int exitCode;
    std::string err;
};

// Runs the peer for one case and waits for it. Its error stream goes to a file beside the record,
// overwritten on each run, so a failure can be shown with the peer's own words. Mode and name go
// into the command unquoted and must stay plain words.
PeerRun Peer(const std::string& mode, const std::string& name, const std::filesystem::path& file) {
    const auto errFile = file.parent_path() / "peer.err";
    std::string cmd = std::string(MONO_EXE) + " '" + DOTNET_PEER + "' " + mode + " " + name + " '" + file.string() +
                      "' 2>'" + errFile.string() + "'";
    // The result is a wait status and not an exit code, so it has to be taken apart before it is
    // compared with 0.
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, engine::ReadFileText(errFile).value_or("")};
}

// The record passed in only tells which type to load; its contents are ignored.
Record Load(const Record& kind, const std::string& file) {
    if (std::holds_alternative<GameStateData>(kind)) return Savable<GameStateData>(file).Load();
    return Savable<RecordData>(file).Load();
}
// The type held by the variant picks the Savable, so the tests can treat both kinds of record
// alike.
bool Save(const Record& record, const std::string& file) {
    if (const auto* g = std::get_if<GameStateData>(&record)) return Savable<GameStateData>(file).Save(*g);
    return Savable<RecordData>(file).Save(std::get<RecordData>(record));
}

}  // namespace

TEST(DotNetInterop, PeerKnowsEveryCase) {
    storage_test::TempDataFolder tmp;
    const auto list = tmp.Path() / "cases";
    std::string cmd = std::string(MONO_EXE) + " '" + DOTNET_PEER + "' cases >'" + list.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string got = *engine::ReadFileText(list);
    // The peer lists in its own order; compare as sets.
    std::map<std::string, int> seen;
    std::size_t start = 0;
    while (start < got.size()) {
        auto nl = got.find('\n', start);
        // Counting instead of collecting shows a name that the peer lists twice.
        seen[got.substr(start, nl - start)]++;
        start = nl + 1;
    }
    // Checked before the loop, because looking up a missing name there adds it with 0. Equal sizes
    // and a count of 1 for each of our names together mean that the two sets are the same.
    ASSERT_EQ(seen.size(), Cases().size());
    for (const auto& [name, build] : Cases()) EXPECT_EQ(seen[name], 1) << name;
}

TEST(DotNetInterop, DotNetReadsWhatWeSave) {
    storage_test::TempDataFolder tmp;
    for (const auto& [name, build] : Cases()) {
        SCOPED_TRACE(name);
        // Saving takes every case, also the one that loading would refuse. The short name lands in
        // the temporary folder, where the peer is then given the full path.
        ASSERT_TRUE(Save(build(), name + ".dat"));
        // The peer builds the case of that name itself and compares, so only the name and the file
        // cross over.
        PeerRun r = Peer("check", name, tmp.Path() / (name + ".dat"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

TEST(DotNetInterop, WeLoadWhatDotNetWritesAndWriteTheSameBytes) {
    storage_test::TempDataFolder tmp;
    for (const auto& [name, build] : Cases()) {
        SCOPED_TRACE(name);
        const auto file = tmp.Path() / (name + ".dat");
        PeerRun r = Peer("write", name, file);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Record expected = build();
        // Read before loading, because a refused save ends up under a .corrupt name.
        const auto peerBytes = engine::ReadFileBytes(file);
        ASSERT_TRUE(peerBytes);
        // A new capture for each case, so the log checks below see only this load.
        engine::LogCapture log;
        // A save no round gives (gs_eighteen's ball is NaN and infinite) is refused like an
        // undecodable one; its bytes still show that floats cross bit for bit.
        const auto* game = std::get_if<GameStateData>(&expected);
        if (game && game->Implausible()) {
            // A refused save gives a default state, as if there were none, rather than a partly
            // repaired one.
            EXPECT_EQ(Describe(Load(expected, name + ".dat")), Describe(Record(GameStateData())));
            EXPECT_TRUE(log.Contains("not a finite number"));
            EXPECT_TRUE(std::filesystem::exists(tmp.Path() / (name + ".dat.corrupt")));
        } else {
            EXPECT_EQ(Describe(Load(expected, name + ".dat")), Describe(expected));
            // The streamed text is evaluated only when the check fails, and then there is at least
            // one line to index.
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        }

        // Written from the record we built and not from the loaded one, so the byte comparison
        // also works for the case that loading refuses.
        auto ours = std::visit([](const auto& rec) { return engine::nrbf::Write(rec.ToNrbf()); }, expected);
        ASSERT_TRUE(ours.ok());
        // Stricter than comparing descriptions: the order of objects, their references and the
        // unused slots must match as well.
        EXPECT_EQ(*ours, *peerBytes);
    }
}
