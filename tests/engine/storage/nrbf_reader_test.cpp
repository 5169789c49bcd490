/*
 * Checks nrbf::Read against binary fixtures, hand-built streams and damaged input. Fixtures come
 * in pairs: the .dat bytes go through the reader, and ExpectMatches walks the resulting model in
 * step with the .json dump of the same object. Record kinds the fixtures lack are put together
 * with the Bytes builder, whose calls must follow the order of the fields in the stream. Malformed
 * streams must give an error rather than a value, and the table of cases also pins the wording of
 * its reason and, with one exception, its offset.
 */
#include "engine/storage/nrbf_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/storage/nrbf_test_util.h"

namespace nrbf = engine::nrbf;
using nrbf::PrimitiveType;
using storage_test::Bytes;
using storage_test::Fixture;
using storage_test::FixtureJson;

namespace {

// Compares a model value with the fixture dump's form of it (lists as count/capacity/
// version/items/unused, structs as objects, the state as its number).
void ExpectMatches(const nrbf::Value& v, const nlohmann::json& j, const std::string& path) {
    // The traces of nested calls stack up, so a failure prints each step from the fixture name
    // down to the member. A failed ASSERT leaves just this call; the caller goes on with its next
    // member or element.
    SCOPED_TRACE(path);
    if (j.is_null()) {
        EXPECT_TRUE(v.IsNull());
        return;
    }
    // An object with a sameAs key is a wrapper around the real dump, which sits under "list".
    // Unwrap it before the general object branch, which would look for members called sameAs and
    // list.
    if (j.is_object() && j.contains("sameAs")) return ExpectMatches(v, j["list"], path);
    if (j.is_object() && j.contains("count")) {
        const nrbf::ClassObject* list = v.AsClass();
        ASSERT_NE(list, nullptr);
        // rfind with position 0 can match at the very start and nowhere else, so this is a
        // starts-with test. The element type after [[ is left open.
        EXPECT_EQ(list->ClassName().rfind("System.Collections.Generic.List`1[[", 0), 0u);
        ASSERT_NE(list->Member("_size"), nullptr);
        EXPECT_EQ(list->Member("_size")->AsPrimitive(PrimitiveType::Int32)->AsInt32(), j["count"].get<int>());
        EXPECT_EQ(list->Member("_version")->AsPrimitive(PrimitiveType::Int32)->AsInt32(), j["version"].get<int>());
        const nrbf::ArrayObject* items = list->Member("_items")->AsArray();
        ASSERT_NE(items, nullptr);
        // The backing array is as long as the capacity, not the count. A list of 5 in 8 slots has
        // 8 elements here: items covers 0 to 4 and unused covers 5 to 7.
        ASSERT_EQ(items->elements.size(), j["capacity"].get<std::size_t>());
        std::size_t i = 0;
        for (const auto& e : j["items"]) ExpectMatches(items->elements[i], e, path + "[" + std::to_string(i) + "]"), ++i;
        // The index carries on from the loop above, so the spare slots are compared too.
        for (const auto& e : j["unused"]) ExpectMatches(items->elements[i], e, path + "[" + std::to_string(i) + "]"), ++i;
        return;
    }
    if (j.is_object()) {
        const nrbf::ClassObject* c = v.AsClass();
        ASSERT_NE(c, nullptr);
        for (const auto& [name, member] : j.items()) {
            // These two keys describe the class and are not members. The fixture test compares
            // them for the root.
            if (name == "type" || name == "library") continue;
            const nrbf::Value* m = c->Member(name);
            ASSERT_NE(m, nullptr) << "no member " << name;
            ExpectMatches(*m, member, path + "." + name);
        }
        return;
    }
    // The dump gives an enumeration as a bare number while the model holds a class, so the number
    // is compared with the value__ member. This works because object dumps have all returned by
    // now.
    if (const nrbf::ClassObject* e = v.AsClass()) {  // an enumeration: its value__
        ASSERT_NE(e->Member("value__"), nullptr);
        return ExpectMatches(*e->Member("value__"), j, path);
    }
    const nrbf::Primitive* p = v.AsPrimitive();
    ASSERT_NE(p, nullptr);
    switch (p->type) {
        case PrimitiveType::Boolean: EXPECT_EQ(p->AsBool(), j.get<bool>()); break;
        case PrimitiveType::Int32: EXPECT_EQ(p->AsInt32(), j.get<std::int32_t>()); break;
        case PrimitiveType::Single:
            // The dump prints the shortest text that reads back as the same float.
            EXPECT_EQ(p->AsSingle(), static_cast<float>(j.get<double>()));
            break;
        // A primitive type without a case above fails here instead of passing unchecked.
        default: ADD_FAILURE() << "unexpected primitive " << nrbf::PrimitiveTypeName(p->type);
    }
}

// The last entry is readable in spite of its folder: the damage lies after MessageEnd, where the
// reader has already stopped.
const char* const kValidFixtures[] = {
    "gs_defaults",         "gs_ontrack_2strokes", "gs_rolling_073", "gs_start_track5",
    "rd_all_null",         "rd_course0_complete", "rd_empty",       "rd_one_course_no_targets",
    "broken/trailing_overwrite",
};

// Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. If the
// read succeeds by mistake, the caller gets a default Error, so error() is not called on a good
// result.
nrbf::Error ReadError(const std::vector<std::uint8_t>& bytes) {
    auto r = nrbf::Read(bytes);
    EXPECT_FALSE(r.ok());
    return r.ok() ? nrbf::Error{} : r.error();
}

}  // namespace

TEST(NrbfReader, ReadsEveryMonoFixtureWithItsValues) {
    for (const char* name : kValidFixtures) {
        SCOPED_TRACE(name);
        auto bytes = Fixture(std::string(name) + ".dat");
        auto json = FixtureJson(std::string(name) + ".json");
        auto doc = nrbf::Read(bytes);
        // ASSERT, since the lines below dereference doc. The streamed text is evaluated only on
        // failure, so error() is not touched after a successful read.
        ASSERT_TRUE(doc.ok()) << doc.error().ToString();
        const nrbf::ClassObject* root = doc->root.AsClass();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->ClassName(), json["type"].get<std::string>());
        EXPECT_EQ(root->info->library, json["library"].get<std::string>());
        ExpectMatches(doc->root, json, name);
    }
}

TEST(NrbfReader, StopsAtMessageEndAndIgnoresTheBytesAfterIt) {
    auto overwritten = Fixture("broken/trailing_overwrite.dat");
    auto original = Fixture("gs_defaults.dat");
    ASSERT_GT(overwritten.size(), original.size());
    auto doc = nrbf::Read(overwritten);
    ASSERT_TRUE(doc.ok()) << doc.error().ToString();
    // endOffset is the position of the MessageEnd record itself, not the one after it. That record
    // is a single byte at the end of the clean fixture, hence size() - 1.
    EXPECT_EQ(doc->endOffset, original.size() - 1);
}

TEST(NrbfReader, KeepsStructsInlineSharedMetadataAndSharedObjects) {
    auto gs = nrbf::Read(Fixture("gs_start_track5.dat"));
    ASSERT_TRUE(gs.ok());
    const nrbf::ClassObject& root = *gs->root.AsClass();
    // The root is a reference type; the struct ballPosition and the enumeration state are both
    // value types.
    EXPECT_FALSE(root.info->valueType);
    EXPECT_TRUE(root.Member("ballPosition")->AsClass()->info->valueType);
    EXPECT_TRUE(root.Member("state")->AsClass()->info->valueType);
    // The + is .NET's notation for a nested type. The declared member type names its library,
    // which here is the root's own.
    EXPECT_EQ(root.info->memberTypes[3], nrbf::MemberType::UserClass("GameStateData+Vec3", root.info->library));

    // The second inner list is a ClassWithId: it shares the first one's metadata.
    auto rd = nrbf::Read(Fixture("rd_course0_complete.dat"));
    ASSERT_TRUE(rd.ok());
    const auto& outer = *rd->root.AsClass()->Member("records")->AsClass();
    const auto& slots = outer.Member("_items")->AsArray()->elements;
    ASSERT_EQ(slots.size(), 4u);
    // Compares pointers: both lists must hold the very same ClassInfo, yet be two separate
    // objects.
    EXPECT_EQ(slots[0].AsClass()->info, slots[1].AsClass()->info);
    EXPECT_NE(slots[0].AsClass(), slots[1].AsClass());
}

TEST(NrbfReader, ReadsRecordKindsMonoNeverWritesForTheseClasses) {
    // Root: SystemClassWithMembers (no member types) holding a boxed Int32, a string that is
    // referenced again, an ArraySingleObject and an ArraySingleString; then the referenced
    // objects. A BinaryLibrary sits between records, where .NET may put one.
    Bytes s;
    s.header(1).u8(2).i32(1).str("Holder").i32(4).str("n").str("s").str("o").str("t");
    // The first 8 is the record type and the second is the primitive type Int32. The class record
    // declared no member types, so a primitive has to bring its own.
    s.u8(8).u8(8).i32(-7);                    // n: MemberPrimitiveTyped Int32
    s.u8(6).i32(2).str("caf\xc3\xa9");          // s: BinaryObjectString id 2
    // Both references point forward to objects defined further down, so the reader cannot resolve
    // them on the spot.
    s.ref(3).ref(4);                          // o, t
    s.u8(12).i32(9).str("Other, Version=1.0.0.0");
    s.u8(16).i32(3).i32(4);                   // ArraySingleObject of 4
    // The four slots are used up exactly: one reference, one primitive (record 8, type 11 for
    // Single, the bits of 1.0f) and a run of two nulls, 1 + 1 + 2.
    s.ref(2).u8(8).u8(11).i32(0x3F800000).u8(13).u8(2);  // the string again, 1.0f, two nulls
    s.u8(17).i32(4).i32(2).u8(6).i32(5).str("x").u8(10);  // ArraySingleString ["x", null]
    // For this record the library id follows the member count. Nothing refers to object 6, and the
    // stream must still be accepted.
    s.u8(3).i32(6).str("Lone").i32(0).i32(9);  // ClassWithMembers of library 9, unreferenced
    s.end();
    auto doc = nrbf::Read(s.b);
    ASSERT_TRUE(doc.ok()) << doc.error().ToString();
    const nrbf::ClassObject& root = *doc->root.AsClass();
    EXPECT_FALSE(root.info->hasMemberTypes);
    EXPECT_EQ(root.Member("n")->AsPrimitive(PrimitiveType::Int32)->AsInt32(), -7);
    EXPECT_EQ(root.Member("s")->AsString()->text, "caf\xc3\xa9");
    const auto& objects = root.Member("o")->AsArray()->elements;
    ASSERT_EQ(objects.size(), 4u);
    // Compares pointers, not text: a reference must lead to the same string object, not to a copy.
    EXPECT_EQ(objects[0].AsString(), root.Member("s")->AsString());  // one object, two uses
    EXPECT_EQ(objects[1].AsPrimitive(PrimitiveType::Single)->AsSingle(), 1.0f);
    EXPECT_TRUE(objects[2].IsNull() && objects[3].IsNull());
    const auto& strings = root.Member("t")->AsArray()->elements;
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0].AsString()->text, "x");
    EXPECT_TRUE(strings[1].IsNull());
}

TEST(NrbfReader, ReadsMultiDimensionalAndJaggedBinaryArrays) {
    // What Mono writes for new int[,]{{1,2},{3,4}} and new int[][]{new int[]{1}}.
    Bytes rect;
    // Reads as record 7, id 1, shape 2 (rectangular), rank 2, lengths 2 and 2, then element type 0
    // (primitive) with 8 for Int32. The four values follow with no record type of their own, row
    // by row.
    rect.header(1).u8(7).i32(1).u8(2).i32(2).i32(2).i32(2).u8(0).u8(8).i32(1).i32(2).i32(3).i32(4).end();
    auto r = nrbf::Read(rect.b);
    ASSERT_TRUE(r.ok()) << r.error().ToString();
    const nrbf::ArrayObject& a = *r->root.AsArray();
    EXPECT_EQ(a.lengths, (std::vector<std::int32_t>{2, 2}));
    ASSERT_EQ(a.elements.size(), 4u);
    // With lengths {2, 2}, flat index 3 is 1 * 2 + 1, that is element [1,1].
    EXPECT_EQ(a.elements[3].AsPrimitive()->AsInt32(), 4);

    Bytes jagged;
    // The outer array has shape 1 (jagged), rank 1 and length 1, and its element type 7 with 8
    // means arrays of Int32. Its one slot refers to id 2, which the ArraySinglePrimitive record 15
    // then defines as {1}.
    jagged.header(1).u8(7).i32(1).u8(1).i32(1).i32(1).u8(7).u8(8).ref(2).u8(15).i32(2).i32(1).u8(8).i32(1).end();
    auto j = nrbf::Read(jagged.b);
    ASSERT_TRUE(j.ok()) << j.error().ToString();
    EXPECT_EQ(j->root.AsArray()->elements[0].AsArray()->elements[0].AsPrimitive()->AsInt32(), 1);
}

TEST(NrbfReader, RejectsEveryTruncationOfAValidStream) {
    auto bytes = Fixture("gs_start_track5.dat");
    // Tries each length from 0 to one byte short. The fixture must end with its MessageEnd: with
    // bytes after it, the longest cuts would still be whole streams.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        auto r = nrbf::Read(cut);
        ASSERT_FALSE(r.ok()) << "accepted " << n << " bytes";
        // The offset may equal n, which means the data ran out right at the cut.
        EXPECT_LE(r.error().offset, n);
    }
}

TEST(NrbfReader, HostileInputsGiveErrorsWithOffsets) {
    // Builds objects + 1 holders at the top level, each referring to the next and the last holding
    // null; chain(2) is 1 -> 2 -> 3 -> null. The records lie side by side, so the depth comes from
    // following references. The deduced return type is Bytes by value, so the local builder is
    // copied out.
    auto chain = [](int objects) {
        Bytes s;
        s.header(1);
        for (int i = 1; i <= objects; ++i) s.objectHolder(i).ref(i + 1);
        s.objectHolder(objects + 1).u8(10);
        return s.end();
    };
    // Here each holder is written in place as the member of the one before it, so the records
    // themselves nest. The single null closes the innermost one.
    auto nested = [](int levels) {
        Bytes s;
        s.header(1);
        for (int i = 1; i <= levels; ++i) s.objectHolder(i);
        s.u8(10);
        return s.end();
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Worked out from the record sizes. The header takes 17 bytes and an objectHolder 14, so
        // the first holder's member starts at 31. In the two-object cycle a 5-byte reference ends
        // at 36, the second holder at 50, and the reference back to 1 is reported there. For deep
        // nesting, 65 holders are accepted and the 66th, at 17 + 65 * 14, is refused.
        std::size_t offset;
        const char* reason;  // a fragment of the message
    };
    // name, stream, expected offset, expected reason
    const std::vector<Case> cases = {
        {"empty file", {}, 0, "empty"},
        {"random bytes", {0x7f, 0x45, 0x4c, 0x46, 0x02}, 0, "not an MS-NRBF stream"},
        {"truncated fixture", Fixture("broken/trunc_gs_in_items.dat"), 778, "larger than the 20 bytes left"},
        {"header only", Bytes().header().b, 17, "before its MessageEnd"},
        {"short header", Bytes().u8(0).i32(1).b, 5, "ends inside the header"},
        {"other version", Bytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end().b, 9, "version 2.0"},
        {"no root object", Bytes().header(1).end().b, 1, "root object (id 1)"},
        {"unknown record type", Bytes().header().u8(0x30).b, 17, "record type 48"},
        {"remoting record", Bytes().header().u8(21).b, 17, "not supported"},
        {"string longer than the file", Bytes().header().u8(6).i32(1).u8(0x7f).u8('a').b, 22, "length 127"},
        {"bad length prefix", Bytes().header().u8(6).i32(1).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f).b, 22,
         "bad length prefix"},
        {"member count past the end", Bytes().header().u8(4).i32(1).str("C").i32(0x7fffffff).b, 24, "member count"},
        {"negative member count", Bytes().header().u8(4).i32(1).str("C").i32(-1).b, 24, "negative"},
        {"array longer than the file", Bytes().header().u8(15).i32(1).i32(1'000'000'000).u8(8).b, 17,
         "1000000000 elements"},
        {"object array past the slot budget", Bytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end().b,
         17, "2147483647 slots is more than a stream of 32 bytes can hold"},
        {"object arrays past the budget together",
         Bytes().header().u8(16).i32(1).i32(60000).u8(14).i32(60000).u8(16).i32(2).i32(60000).u8(14).i32(60000).end().b, 31,
         "60000 slots"},
        {"huge rectangular array", Bytes().header().u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).u8(0).u8(8).b, 27,
         "more elements than the stream has bytes"},
        {"null run past the array", Bytes().header().u8(16).i32(1).i32(2).u8(14).i32(0x7fffffff).end().b, 26,
         "goes past the end"},
        {"null run in a member", Bytes().header().objectHolder(1).u8(13).u8(2).end().b, 31, "outside an array"},
        {"invalid primitive type", Bytes().header().u8(15).i32(1).i32(1).u8(18).b, 26, "invalid primitive type 18"},
        {"invalid member type", Bytes().header().u8(4).i32(1).str("C").i32(1).str("m").u8(9).b, 30,
         "invalid member type 9"},
        {"dangling reference", Bytes().header().objectHolder(1).ref(99).end().b, 31, "object id 99"},
        {"self reference", Bytes().header().objectHolder(1).ref(1).end().b, 31, "reference cycle"},
        {"reference cycle", Bytes().header().objectHolder(1).ref(2).objectHolder(2).ref(1).end().b, 50,
         "reference cycle"},
        {"id defined twice", Bytes().header().objectHolder(1).u8(10).objectHolder(1).u8(10).end().b, 32,
         "defined twice"},
        {"unknown class metadata", Bytes().header().u8(1).i32(1).i32(5).end().b, 17, "ClassWithId refers"},
        {"unknown library", Bytes().header().u8(5).i32(1).str("C").i32(0).i32(7).end().b, 28, "library id 7"},
        {"deep nesting", nested(1000).b, 17 + 65 * 14, "nested deeper than 64"},
        {"long reference chain", chain(600).b, 0, "deeper than 512"},
        {"negative null count", Bytes().header().u8(16).i32(1).i32(2).u8(14).i32(-5).end().b, 26, "negative"},
        {"end record inside a member", Bytes().header().objectHolder(1).end().b, 31, "record type 11"},
    };
    // One loop runs all the cases, and the trace names the one that failed. A fragment of the
    // reason is enough, so the rest of the wording can change freely.
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        nrbf::Error e = ReadError(t.bytes);
        EXPECT_NE(e.reason.find(t.reason), std::string::npos) << e.ToString();
        // The chain's offset in the table is just a filler and is not compared. Wrapping the name
        // in string_view makes != compare the text instead of two pointers.
        if (std::string_view(t.name) != "long reference chain") {
            EXPECT_EQ(e.offset, t.offset) << e.ToString();
        }
        EXPECT_EQ(e.ToString().rfind("error at offset " + std::to_string(e.offset) + ": ", 0), 0u);
    }
}

// The accepted side of the limit that the chain of 600 breaks. The loop makes kMaxDepth - 1
// holders and the line after it adds the last, so exactly kMaxDepth objects hang together.
TEST(NrbfReader, ReferenceChainsUpToTheDepthLimitAreFine) {
    Bytes s;
    s.header(1);
    const int objects = nrbf::kMaxDepth - 1;
    for (int i = 1; i <= objects; ++i) s.objectHolder(i).ref(i + 1);
    s.objectHolder(objects + 1).u8(10).end();
    auto r = nrbf::Read(s.b);
    EXPECT_TRUE(r.ok()) << r.error().ToString();
}

// The seed is fixed and the generator's sequence is set by the C++ standard. Plain % is used
// instead of a library distribution, whose results may differ between implementations, so a
// failing round can be repeated.
TEST(NrbfReader, SurvivesRandomDamageToEveryFixture) {
    // Not a fuzzer (tools/fuzz has one), but a fixed sample of damaged files in every run:
    // flipped bytes, overwritten runs and cut tails must give a value or an error, never a
    // crash (the sanitizer build catches what a plain build would miss).
    std::mt19937 rng(12345);
    for (const char* name : kValidFixtures) {
        auto original = Fixture(std::string(name) + ".dat");
        for (int round = 0; round < 400; ++round) {
            // Each round starts from a fresh copy, so damage does not build up from round to
            // round.
            auto bytes = original;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // Needs a non-empty buffer. That holds because the edits keep the size and the cut
                // comes after them.
                std::size_t at = rng() % bytes.size();
                switch (rng() % 3) {
                    case 0: bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                    case 1: bytes[at] = static_cast<std::uint8_t>(rng()); break;
                    default:
                        // Four 0xff bytes read as -1 when they land on an Int32 field, which hits
                        // counts, lengths and ids. The bound clips the run at the end of the
                        // buffer.
                        for (std::size_t k = at; k < std::min(bytes.size(), at + 4); ++k) bytes[k] = 0xff;
                }
            }
            // About one round in four loses its tail. The new size is between 0 and size - 1, so
            // at least one byte goes and the input may end up empty.
            if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
            auto r = nrbf::Read(bytes);
            if (!r.ok()) {
                // Compared with the size after the cut, not with that of the original.
                EXPECT_LE(r.error().offset, bytes.size());
            }
        }
    }
}
