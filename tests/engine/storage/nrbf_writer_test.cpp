/*
 * Checks nrbf::Write mainly by reading its output back with nrbf::Read. Fixtures go from bytes to
 * model to bytes and must come out identical, while graphs built by hand go from model to bytes to
 * model and are compared by ExpectSameGraph. Make builds the class objects for those graphs, and
 * RoundTrip does the write and read for the list helpers. The last test hands the writer models
 * that break its rules and looks for a fitting error.
 */
#include "engine/storage/nrbf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/storage/nrbf_list.h"
#include "engine/storage/nrbf_reader.h"
#include "tests/engine/storage/nrbf_test_util.h"

namespace nrbf = engine::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using storage_test::Fixture;

namespace {

// Structural equality of two graphs: same classes, members, types, values and sharing.
void ExpectSameGraph(const nrbf::Value& a, const nrbf::Value& b, const std::string& path) {
    // Walks both graphs in step. No record of visited objects is kept, so a shared object is
    // compared again at each use, and the graphs must be free of cycles or the recursion would not
    // end.
    SCOPED_TRACE(path);
    ASSERT_EQ(a.IsNull(), b.IsNull());
    if (a.IsNull()) return;
    // The kind of a picks the branch, and b must then be of the same kind.
    if (const auto* p = a.AsPrimitive()) {
        ASSERT_NE(b.AsPrimitive(), nullptr);
        EXPECT_EQ(*p, *b.AsPrimitive());
    } else if (const auto* s = a.AsString()) {
        ASSERT_NE(b.AsString(), nullptr);
        EXPECT_EQ(s->text, b.AsString()->text);
    } else if (const auto* c = a.AsClass()) {
        const auto* d = b.AsClass();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(c->info->SameLayout(*d->info)) << c->ClassName() << " vs " << d->ClassName();
        EXPECT_EQ(c->info->valueType, d->info->valueType);
        ASSERT_EQ(c->values.size(), d->values.size());
        for (std::size_t i = 0; i < c->values.size(); ++i)
            ExpectSameGraph(c->values[i], d->values[i], path + "." + c->info->memberNames[i]);
    } else {
        // What is neither null, primitive, string nor class is taken to be an array.
        const auto* x = a.AsArray();
        const auto* y = b.AsArray();
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(x->elementType, y->elementType);
        EXPECT_EQ(x->lengths, y->lengths);
        EXPECT_EQ(x->lowerBounds, y->lowerBounds);
        // ASSERT, because the loop indexes both arrays by the size of the first.
        ASSERT_EQ(x->elements.size(), y->elements.size());
        for (std::size_t i = 0; i < x->elements.size(); ++i)
            ExpectSameGraph(x->elements[i], y->elements[i], path + "[" + std::to_string(i) + "]");
    }
}

// Writes a value and reads it back. A failure on either leg is recorded with EXPECT, as the
// function returns a value, and the caller then gets a null Value.
nrbf::Value RoundTrip(const nrbf::Value& v) {
    auto bytes = nrbf::Write(v);
    EXPECT_TRUE(bytes.ok()) << bytes.error().ToString();
    if (!bytes) return {};
    auto doc = nrbf::Read(*bytes);
    EXPECT_TRUE(doc.ok()) << doc.error().ToString();
    return doc.ok() ? doc->root : nrbf::Value();
}

// The values are matched to info->memberNames by position. Their number is deliberately not
// checked here, because the "too few values" case needs a misfit to reach the writer. Objects made
// with the same info share one ClassInfo.
std::shared_ptr<nrbf::ClassObject> Make(std::shared_ptr<const nrbf::ClassInfo> info, std::vector<nrbf::Value> values) {
    auto c = std::make_shared<nrbf::ClassObject>();
    c->info = std::move(info);
    c->values = std::move(values);
    return c;
}

}  // namespace

// The fixture with bytes after its MessageEnd is left out: the root value holds nothing of them,
// so they could not be written back.
TEST(NrbfWriter, RewritesEveryMonoFixtureByteForByte) {
    // The model keeps everything .NET needs; writing it back must give Mono's own bytes,
    // which shows the order, ids, metadata reuse and null runs are the ones .NET writes.
    for (const char* name : {"gs_defaults", "gs_ontrack_2strokes", "gs_rolling_073", "gs_start_track5", "rd_all_null",
                             "rd_course0_complete", "rd_empty", "rd_one_course_no_targets"}) {
        SCOPED_TRACE(name);
        auto original = Fixture(std::string(name) + ".dat");
        auto doc = nrbf::Read(original);
        ASSERT_TRUE(doc.ok());
        auto written = nrbf::Write(doc->root);
        ASSERT_TRUE(written.ok()) << written.error().ToString();
        EXPECT_EQ(*written, original);
    }
}

TEST(NrbfWriter, RoundTripsEveryKindOfValueAndSharing) {
    // One string object that goes into two slots of the object array, the string array, the bag
    // and the root's name. Read back, these must be uses of one object.
    auto shared = std::make_shared<nrbf::StringObject>(nrbf::StringObject{"shared \xe2\x9b\xb3"});
    auto point = std::make_shared<nrbf::ClassInfo>();
    point->name = "Lib.Point";
    point->library = "Lib, Version=1.0.0.0";
    point->memberNames = {"x", "y"};
    point->memberTypes = {MemberType::Of(PrimitiveType::Int16), MemberType::Of(PrimitiveType::Double)};
    point->valueType = true;

    std::vector<nrbf::Value> primitives;
    // Builds a primitive from its raw bit pattern, for types and values at the edges: Int16 0x8001
    // is -32767 and SByte 0x80 is -128. The two Char values take three and four bytes in UTF-8.
    auto raw = [](PrimitiveType t, std::uint64_t bits) { return nrbf::Value(nrbf::Primitive{t, bits, {}}); };
    for (auto [t, bits] : std::vector<std::pair<PrimitiveType, std::uint64_t>>{
             {PrimitiveType::Boolean, 1}, {PrimitiveType::Byte, 200}, {PrimitiveType::Char, 0x20AC},
             {PrimitiveType::Char, 0x1F3CC}, {PrimitiveType::Int16, 0x8001}, {PrimitiveType::Int64, ~0ull},
             {PrimitiveType::SByte, 0x80}, {PrimitiveType::TimeSpan, 123456789}, {PrimitiveType::DateTime, 1ull << 62},
             {PrimitiveType::UInt16, 65535}, {PrimitiveType::UInt32, 0xdeadbeef}, {PrimitiveType::UInt64, 1ull << 63}})
        primitives.push_back(raw(t, bits));
    // Neither this NaN nor the -0.0 below can be checked with a plain floating-point ==: NaN
    // differs from itself, and -0.0 equals 0.0.
    primitives.emplace_back(nrbf::Primitive::Single(std::nanf("")));
    primitives.emplace_back(nrbf::Primitive::Double(-0.0));
    // A Decimal is held as text and its bits stay 0. The final zero must survive, as "-12.5" would
    // be a different text.
    primitives.emplace_back(nrbf::Primitive{PrimitiveType::Decimal, 0, "-12.50"});

    auto objects = std::make_shared<nrbf::ArrayObject>();
    objects->elementType = MemberType::AnyObject();
    objects->elements = primitives;
    objects->elements.emplace_back(shared);
    objects->elements.emplace_back(Make(point, {raw(PrimitiveType::Int16, 3), nrbf::Value(nrbf::Primitive::Double(0.25))}));
    objects->elements.emplace_back();                                 // one null
    // Together with the null above this makes three nulls in a row, ended by the shared string
    // below.
    objects->elements.insert(objects->elements.end(), 2, nrbf::Value());  // then runs of 2+1,
    objects->elements.emplace_back(shared);
    // 300 does not fit the one-byte count of the short null-run record, so the writer needs the
    // form with a four-byte count.
    objects->elements.insert(objects->elements.end(), 300, nrbf::Value());  // and of 300
    // Has to come after the last insertion. The total is 15 primitives, a string, a point, 3
    // nulls, the string again and 300 nulls: 321.
    objects->lengths = {static_cast<std::int32_t>(objects->elements.size())};

    auto strings = std::make_shared<nrbf::ArrayObject>();
    strings->elementType = MemberType::String();
    // A null and an empty string side by side, which must not turn into one another.
    strings->elements = {nrbf::Value(shared), nrbf::Value(), nrbf::Value(std::make_shared<nrbf::StringObject>())};
    strings->lengths = {3};

    auto grid = std::make_shared<nrbf::ArrayObject>();
    grid->elementType = MemberType::Of(PrimitiveType::Int32);
    grid->shape = nrbf::ArrayShape::RectangularOffset;
    grid->lengths = {2, 3};
    // The first index runs from 1 to 2 and the second from -1 to 1, which gives 2 * 3 = 6
    // elements. Their values 0, 1, 4, 9, 16 and 25 all differ, so a change of order would show.
    grid->lowerBounds = {1, -1};
    for (int i = 0; i < 6; ++i) grid->elements.emplace_back(nrbf::Primitive::Int32(i * i));

    auto points = std::make_shared<nrbf::ArrayObject>();
    points->elementType = MemberType::UserClass(point->name, point->library);
    points->lengths = {2};
    points->elements = {nrbf::Value(Make(point, {raw(PrimitiveType::Int16, 1), nrbf::Value(nrbf::Primitive::Double(1))})),
                        nrbf::Value(Make(point, {raw(PrimitiveType::Int16, 2), nrbf::Value(nrbf::Primitive::Double(2))}))};

    auto untyped = std::make_shared<nrbf::ClassInfo>();
    untyped->name = "Lib.Bag";
    untyped->library = "Other";
    untyped->memberNames = {"a", "b", "c", "d", "e", "f", "g"};
    untyped->memberTypes.assign(7, MemberType::AnyObject());
    // No member types go into the stream, so the Int32 in "a" has to be written with its own type.
    // memberTypes still has one entry for each of the seven names.
    untyped->hasMemberTypes = false;
    auto bag = Make(untyped, {nrbf::Value(nrbf::Primitive::Int32(5)), nrbf::Value(shared), nrbf::Value(objects),
                              nrbf::Value(strings), nrbf::Value(grid), nrbf::Value(points), nrbf::Value()});
    // A second object of the same class (ClassWithId), and the first one again (a reference).
    auto again = Make(untyped, {nrbf::Value(nrbf::Primitive::Int32(6)), nrbf::Value(), nrbf::Value(objects),
                                nrbf::Value(), nrbf::Value(), nrbf::Value(), nrbf::Value(bag)});

    auto rootInfo = std::make_shared<nrbf::ClassInfo>();
    rootInfo->name = "Lib.Root";
    rootInfo->library = "Lib, Version=1.0.0.0";
    rootInfo->memberNames = {"first", "second", "where", "name"};
    // The bags belong to the library "Other" and the root to "Lib", so the stream has to carry two
    // libraries.
    rootInfo->memberTypes = {MemberType::UserClass("Lib.Bag", "Other"), MemberType::UserClass("Lib.Bag", "Other"),
                             MemberType::UserClass(point->name, point->library), MemberType::String()};
    nrbf::Value root(Make(rootInfo, {nrbf::Value(bag), nrbf::Value(again),
                                     nrbf::Value(Make(point, {raw(PrimitiveType::Int16, 9), nrbf::Value(nrbf::Primitive::Double(9))})),
                                     nrbf::Value(shared)}));

    auto bytes = nrbf::Write(root);
    ASSERT_TRUE(bytes.ok()) << bytes.error().ToString();
    // The run of 300 nulls is one ObjectNullMultiple record.
    const std::vector<std::uint8_t> run300 = {14, 0x2c, 0x01, 0, 0};
    // Looks for the exact bytes: record type 14, then 300 = 0x012C as a little-endian Int32, 2c 01
    // 00 00.
    EXPECT_NE(std::search(bytes->begin(), bytes->end(), run300.begin(), run300.end()), bytes->end());

    auto back = nrbf::Read(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    ExpectSameGraph(root, back->root, "root");
    // Sharing survives: one string object, one array object, the bag referenced again.
    const auto& r = *back->root.AsClass();
    const auto* first = r.values[0].AsClass();
    const auto* second = r.values[1].AsClass();
    // The checks from here compare pointers, which ExpectSameGraph does not do. Indexes follow the
    // member names: in a bag 1 is b, 2 is c and 6 is g; in the root 3 is name.
    EXPECT_EQ(first->values[1].AsString(), r.values[3].AsString());
    EXPECT_EQ(first->values[2].AsArray(), second->values[2].AsArray());
    EXPECT_EQ(second->values[6].AsClass(), first);
}

TEST(NrbfWriter, ListHelpersGiveNetListsWithTheirCapacity) {
    engine::List<std::int32_t> hits{3, 2, 4, 3, 5};
    // Same as a .NET list after five Adds: room for 4 doubles to 8 at the fifth item, and the
    // version goes up by one each time.
    EXPECT_EQ(hits.Capacity(), 8);
    EXPECT_EQ(hits.Version(), 5);
    auto back = nrbf::PrimitiveListFromNrbf<std::int32_t>(RoundTrip(nrbf::ToNrbf(hits)), "hits");
    ASSERT_TRUE(back.ok()) << back.error().ToString();
    EXPECT_EQ(back->Items(), hits.Items());
    EXPECT_EQ(back->Capacity(), 8);
    EXPECT_EQ(back->Version(), 5);

    // The list of bool writes and reads without trouble; the mismatch has to be caught when it is
    // turned into a list of Int32.
    engine::List<bool> flags{true, false};
    auto wrongType = nrbf::PrimitiveListFromNrbf<std::int32_t>(RoundTrip(nrbf::ToNrbf(flags)), "flags");
    ASSERT_FALSE(wrongType.ok());
    EXPECT_NE(wrongType.error().reason.find("not an array of Int32"), std::string::npos);
}

TEST(NrbfWriter, RejectsModelsThatDoNotFitTheirTypes) {
    // One class with a single Int32 member, shared by the last three cases, each of which breaks
    // its layout in another way.
    auto info = std::make_shared<nrbf::ClassInfo>();
    info->name = "C";
    info->library = "L";
    info->memberNames = {"n"};
    info->memberTypes = {MemberType::Of(PrimitiveType::Int32)};
    struct Case {
        const char* name;
        // A stream's header names its root by object id. A null or a bare primitive has no id, so
        // the first two cases must be refused.
        nrbf::Value root;
        const char* reason;
    };
    // name, root, a fragment of the expected error
    const std::vector<Case> cases = {
        {"null root", nrbf::Value(), "cannot be a stream's root"},
        {"primitive root", nrbf::Value(nrbf::Primitive::Int32(1)), "cannot be a stream's root"},
        {"wrong primitive", nrbf::Value(Make(info, {nrbf::Value(nrbf::Primitive::Single(1))})), "declared Int32 but holds Single"},
        {"string in a primitive member",
         nrbf::Value(Make(info, {nrbf::Value(std::make_shared<nrbf::StringObject>())})), "no primitive value"},
        {"too few values", nrbf::Value(Make(info, {})), "0 values for 1 members"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        auto r = nrbf::Write(t.root);
        // ASSERT, because the next line reads error(), which needs a failed result.
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().reason.find(t.reason), std::string::npos) << r.error().ToString();
    }
}
