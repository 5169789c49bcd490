// The nrbf-dump tool, run as a program, and its JSON form of object graphs.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "engine/storage/nrbf_reader.h"
#include "tests/engine/storage/nrbf_test_util.h"
#include "tools/nrbf_dump/json_dump.h"

namespace {

// Holds standard output only; the error text goes to the file given to RunDump. The exit code is
// -1 when the tool did not exit by itself, as after a signal.
struct DumpRun {
    int exitCode;
    std::string out;
};

// The command goes through a shell, so the quotes let paths hold spaces, but a path must not
// contain a single quote itself. Each run overwrites errFile.
DumpRun RunDump(const std::filesystem::path& file, const std::filesystem::path& errFile) {
    std::string cmd = std::string(NRBF_DUMP_EXE) + " '" + file.string() + "' 2>'" + errFile.string() + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    // Waits for the tool and gives a wait status, not the exit code, so it has to be unpacked with
    // the macros below.
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(NrbfDump, PrintsFixturesAsJsonWithClassesMembersAndLists) {
    storage_test::TempDataFolder tmp;
    DumpRun r = RunDump(storage_test::DataPath("gs_ontrack_2strokes.dat"), tmp.Path() / "err");
    ASSERT_EQ(r.exitCode, 0);
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["$class"], "GameStateData");
    EXPECT_EQ(j["currentTrackId"], 3);
    // The list is dumped as its raw fields: an array with room for four, of which _size says three
    // are in use. The last 0 is spare room.
    EXPECT_EQ(j["trackHits"]["_items"], nlohmann::json::parse("[2, 3, 4, 0]"));
    EXPECT_EQ(j["trackHits"]["_size"], 3);
    EXPECT_EQ(j["state"]["$class"], "GameStateData+State");
    EXPECT_EQ(j["state"]["value__"], 1);
    // Floats in their shortest form, as the fixture's own dump has them.
    EXPECT_NE(r.out.find("\"y\": 0.05,"), std::string::npos);
    // Looked up in the raw text, because the digits as printed are what counts: the float nearest
    // to 0.41 would show as 0.4099999964 if widened to a double.
    EXPECT_NE(r.out.find("\"relativeStrength\": 0.41,"), std::string::npos);

    DumpRun nulls = RunDump(storage_test::DataPath("rd_all_null.dat"), tmp.Path() / "err");
    ASSERT_EQ(nulls.exitCode, 0);
    // Null members are printed and not left out. Comparing parsed values ignores spacing and key
    // order.
    EXPECT_EQ(nlohmann::json::parse(nulls.out),
              nlohmann::json::parse(R"({"$class": "RecordData", "records": null, "targetsReached": null})"));
}

TEST(NrbfDump, MalformedStreamExitsOneWithTheOffset) {
    storage_test::TempDataFolder tmp;
    DumpRun r = RunDump(storage_test::DataPath("broken/trunc_gs_in_items.dat"), tmp.Path() / "err");
    EXPECT_EQ(r.exitCode, 1);
    // A stream that breaks off halfway gives no partial JSON on standard output.
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(*engine::ReadFileText(tmp.Path() / "err"),
              "error at offset 778: array of 8 elements is larger than the 20 bytes left\n");

    ASSERT_TRUE(engine::WriteFileAtomic(tmp.Path() / "empty.dat", std::string_view()));
    EXPECT_EQ(RunDump(tmp.Path() / "empty.dat", tmp.Path() / "err").exitCode, 1);
    EXPECT_EQ(*engine::ReadFileText(tmp.Path() / "err"), "error at offset 0: empty stream: no serialization header\n");
}

TEST(NrbfDump, SpecialFloatsStringsAndSharingBudget) {
    // A root array of objects: NaN, -Infinity, -0, a string needing escapes, the same string again.
    storage_test::Bytes s;
    // Record 16 opens an object array with id 1 and five elements. Each float below is record 8,
    // type 11 (Single), then its four bytes written as an integer.
    s.header(1).u8(16).i32(1).i32(5);
    s.u8(8).u8(11).i32(0x7FC00000).u8(8).u8(11).i32(static_cast<std::int32_t>(0xFF800000u));
    s.u8(8).u8(11).i32(static_cast<std::int32_t>(0x80000000u));
    // The string gets id 2, and ref(2) makes the fifth element point back to it. The byte 0xff is
    // not valid UTF-8 and comes out as U+FFFD.
    s.u8(6).i32(2).str("a\"b\\\x01\xff").ref(2).end();
    auto doc = engine::nrbf::Read(s.b);
    ASSERT_TRUE(doc.ok()) << doc.error().ToString();
    auto json = nrbf_dump::ToJson(doc->root);
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(nlohmann::json::parse(*json),
              nlohmann::json::parse(R"(["NaN", "-Infinity", -0.0, "a\"b\\\u0001\ufffd", "a\"b\\\u0001\ufffd"])"));

    // Shared objects print at every use, within a bound: 20 levels of two references to the
    // next object would print a million values.
    storage_test::Bytes wide;
    wide.header(1);
    // Array i holds two references to array i + 1, so every level doubles the output: the 21
    // arrays in the stream unfold to 2^21 - 1 = 2097151 when printed. That fits under 1 << 22 =
    // 4194304 but not under 100000.
    for (int i = 1; i <= 20; ++i) wide.u8(16).i32(i).i32(2).ref(i + 1).ref(i + 1);
    // The empty array 21 ends the chain. References point forward, to arrays that come later in
    // the stream.
    wide.u8(16).i32(21).i32(0).end();
    auto deep = engine::nrbf::Read(wide.b);
    ASSERT_TRUE(deep.ok()) << deep.error().ToString();
    EXPECT_TRUE(nrbf_dump::ToJson(deep->root, 1 << 22).ok());
    auto bounded = nrbf_dump::ToJson(deep->root, 100000);
    ASSERT_FALSE(bounded.ok());
    EXPECT_NE(bounded.error().reason.find("more than 100000 values"), std::string::npos);
}
