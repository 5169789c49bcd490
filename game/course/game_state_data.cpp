/*
 * Turns the saved progress of a course into a tree of nrbf values and back, and refuses records
 * that cannot be played from. Writing fills a root object whose values follow the order of the
 * members in its class description. Reading looks each member up by name, checks its type and
 * stops at the first error, so a caller gets a complete record or none. The range checks come
 * last, once every field is filled. The member names stand both in the descriptions and in the
 * reading code, and a change must be made in both.
 */
#include "game/course/game_state_data.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/storage/nrbf_list.h"
#include "game/persistence/stroke_counts.h"

namespace nrbf = engine::nrbf;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {

const std::string kLibrary(GameStateData::kLibraryName);

// Describes a structure whose members all have the same type; the vector, the rotation and the
// state all fit this.
std::shared_ptr<const nrbf::ClassInfo> StructInfo(std::string_view name, std::vector<std::string> members,
                                                  PrimitiveType type) {
    auto info = std::make_shared<nrbf::ClassInfo>();
    info->name = name;
    info->library = kLibrary;
    // Must come before the names are moved away, since it takes its count from them.
    info->memberTypes.assign(members.size(), MemberType::Of(type));
    info->memberNames = std::move(members);
    info->valueType = true;
    return info;
}

// Built on the first call and then shared by every record written, as are the three descriptions
// below.
const std::shared_ptr<const nrbf::ClassInfo>& Vec3Info() {
    static const auto info = StructInfo(GameStateData::kVec3ClassName, {"x", "y", "z"}, PrimitiveType::Single);
    return info;
}
const std::shared_ptr<const nrbf::ClassInfo>& QuatInfo() {
    static const auto info = StructInfo(GameStateData::kQuatClassName, {"x", "y", "z", "w"}, PrimitiveType::Single);
    return info;
}
// An enumeration is written as a structure with a single number, in the field .NET names value__.
const std::shared_ptr<const nrbf::ClassInfo>& StateInfo() {
    static const auto info = StructInfo(GameStateData::kStateClassName, {"value__"}, PrimitiveType::Int32);
    return info;
}
const std::shared_ptr<const nrbf::ClassInfo>& RootInfo() {
    static const auto info = [] {
        auto i = std::make_shared<nrbf::ClassInfo>();
        i->name = GameStateData::kClassName;
        i->library = kLibrary;
        // Names and types are matched by position, and ToNrbf lists its values in the same order.
        // A new member needs its place in all three.
        i->memberNames = {"currentTrackId", "trackHits",    "currentTrackHits", "ballPosition",
                          "cameraRotation", "relativeStrength", "state"};
        i->memberTypes = {
            MemberType::Of(PrimitiveType::Int32),
            MemberType::System(nrbf::PrimitiveListClassInfo(PrimitiveType::Int32)->name),
            MemberType::Of(PrimitiveType::Int32),
            MemberType::UserClass(std::string(GameStateData::kVec3ClassName), kLibrary),
            MemberType::UserClass(std::string(GameStateData::kQuatClassName), kLibrary),
            MemberType::Of(PrimitiveType::Single),
            MemberType::UserClass(std::string(GameStateData::kStateClassName), kLibrary),
        };
        return std::shared_ptr<const nrbf::ClassInfo>(std::move(i));
    }();
    return info;
}

// The values must come in the order of the names in info; nothing here compares the two, not even
// their number.
nrbf::Value Floats(const std::shared_ptr<const nrbf::ClassInfo>& info, std::initializer_list<float> values) {
    auto c = std::make_shared<nrbf::ClassObject>();
    c->info = info;
    for (float v : values) c->values.emplace_back(nrbf::Primitive::Single(v));
    return nrbf::Value(std::move(c));
}

// The offset is that of the object that should hold the member, because a missing member has no
// place of its own.
nrbf::Error MemberError(const nrbf::ClassObject& c, std::string_view member, std::string_view expected) {
    return {c.offset, c.ClassName() + "." + std::string(member) + " is missing or not " + std::string(expected)};
}

// Null both for a missing member and for one of another type, hence the "missing or not" in
// MemberError.
const nrbf::Primitive* Field(const nrbf::ClassObject& c, std::string_view member, PrimitiveType type) {
    const nrbf::Value* v = c.Member(member);
    return v ? v->AsPrimitive(type) : nullptr;
}

// Reads the float members of a struct member `member` into `out`.
std::optional<nrbf::Error> ReadFloats(const nrbf::ClassObject& root, std::string_view member,
                                      std::initializer_list<std::pair<const char*, float*>> fields) {
    const nrbf::Value* v = root.Member(member);
    const nrbf::ClassObject* s = v ? v->AsClass() : nullptr;
    if (!s) return MemberError(root, member, "a structure");
    // Fills the targets one by one, so an error can leave some of them written. FromNrbf then
    // drops the whole record.
    for (auto [name, out] : fields) {
        const nrbf::Primitive* p = Field(*s, name, PrimitiveType::Single);
        if (!p) return MemberError(*s, name, "Single");
        *out = p->AsSingle();
    }
    return std::nullopt;
}

}  // namespace

// Text for the log, not for reading back. After the class name, a record on track 2 with two
// finished tracks reads ": 2, [3, 4], currentTrackHits: 1".
std::string GameStateData::ToString() const {
    std::string s = std::string(kClassName) + ": " + std::to_string(currentTrackId) + ", [";
    for (std::size_t i = 0; i < trackHits.size(); ++i) {
        if (i > 0) s += ", ";
        s += std::to_string(trackHits[i]);
    }
    s += "], currentTrackHits: " + std::to_string(currentTrackHits) + "\n (some information not displayed yet)";
    return s;
}

// Writes the fields as they are, without the checks that FromNrbf makes.
nrbf::Value GameStateData::ToNrbf() const {
    auto state_ = std::make_shared<nrbf::ClassObject>();
    state_->info = StateInfo();
    state_->values = {nrbf::Value(nrbf::Primitive::Int32(static_cast<std::int32_t>(state)))};

    auto root = std::make_shared<nrbf::ClassObject>();
    root->info = RootInfo();
    // The order is that of the member names in RootInfo.
    root->values = {
        nrbf::Value(nrbf::Primitive::Int32(currentTrackId)),
        nrbf::ToNrbf(trackHits),
        nrbf::Value(nrbf::Primitive::Int32(currentTrackHits)),
        Floats(Vec3Info(), {ballPosition.x, ballPosition.y, ballPosition.z}),
        Floats(QuatInfo(), {cameraRotation.x, cameraRotation.y, cameraRotation.z, cameraRotation.w}),
        nrbf::Value(nrbf::Primitive::Single(relativeStrength)),
        nrbf::Value(std::move(state_)),
    };
    return nrbf::Value(std::move(root));
}

nrbf::Result<GameStateData> GameStateData::FromNrbf(const nrbf::Value& value) {
    const nrbf::ClassObject* root = value.AsClass();
    if (!root) return nrbf::Error{0, "the root is not a class instance"};
    // Readers bind by member names and values only: a writer that put the class in a
    // namespace (Some.Namespace.GameStateData) wrote the same record.
    if (!nrbf::NamesClass(root->ClassName(), kClassName))
        return nrbf::Error{root->offset, "the root is a '" + root->ClassName() + "', not a " + std::string(kClassName)};

    GameStateData data;
    const nrbf::Primitive* trackId = Field(*root, "currentTrackId", PrimitiveType::Int32);
    const nrbf::Primitive* hits = Field(*root, "currentTrackHits", PrimitiveType::Int32);
    const nrbf::Primitive* strength = Field(*root, "relativeStrength", PrimitiveType::Single);
    if (!trackId) return MemberError(*root, "currentTrackId", "Int32");
    if (!hits) return MemberError(*root, "currentTrackHits", "Int32");
    if (!strength) return MemberError(*root, "relativeStrength", "Single");
    data.currentTrackId = trackId->AsInt32();
    data.currentTrackHits = hits->AsInt32();
    data.relativeStrength = strength->AsSingle();

    // A missing list is an error, but a null one is accepted and leaves trackHits as a new record
    // has it.
    const nrbf::Value* list = root->Member("trackHits");
    if (!list) return MemberError(*root, "trackHits", "a list");
    if (!list->IsNull()) {
        auto read = nrbf::PrimitiveListFromNrbf<std::int32_t>(*list, "trackHits");
        if (!read) return read.error();
        data.trackHits = std::move(*read);
    }

    Vec3& b = data.ballPosition;
    Quat& q = data.cameraRotation;
    if (auto e = ReadFloats(*root, "ballPosition", {{"x", &b.x}, {"y", &b.y}, {"z", &b.z}})) return *e;
    if (auto e = ReadFloats(*root, "cameraRotation", {{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}})) return *e;

    // The number lies one level down: first the enumeration object, then its value__ field.
    const nrbf::Value* stateValue = root->Member("state");
    const nrbf::ClassObject* stateObject = stateValue ? stateValue->AsClass() : nullptr;
    if (!stateObject) return MemberError(*root, "state", "an enumeration");
    const nrbf::Primitive* raw = Field(*stateObject, "value__", PrimitiveType::Int32);
    if (!raw) return MemberError(*stateObject, "value__", "Int32");
    // Kept as stored, even outside the three names: the course code treats unknown values as Start.
    data.state = static_cast<State>(raw->AsInt32());
    // Needs every field, so it runs last. Whether currentTrackId fits the course is not checked
    // here, since that depends on the number of tracks; LoadGame does it.
    if (auto e = data.Implausible()) return nrbf::Error{root->offset, *e};
    return data;
}

// Returns the first objection found, or nothing when the record can be used.
std::optional<std::string> GameStateData::Implausible() const {
    const float floats[] = {ballPosition.x,   ballPosition.y,   ballPosition.z,   cameraRotation.x,
                            cameraRotation.y, cameraRotation.z, cameraRotation.w, relativeStrength};
    // Has to come first: comparisons with NaN are false, so a NaN would pass the rotation and
    // strength checks below.
    for (float f : floats)
        if (!std::isfinite(f)) return "GameStateData holds a float that is not a finite number";
    // A rotation is a quaternion of length 1; the margin of 0.01 allows for rounding. (0, 0, 0, 1)
    // passes, while four zeros have length 0 and are refused.
    const float rotationLength = std::sqrt(cameraRotation.x * cameraRotation.x + cameraRotation.y * cameraRotation.y +
                                           cameraRotation.z * cameraRotation.z + cameraRotation.w * cameraRotation.w);
    if (std::abs(rotationLength - 1.0f) > 0.01f) return "GameStateData.cameraRotation is not a rotation";
    // Both ends are allowed: 0 and 1 themselves pass.
    if (relativeStrength < 0.0f || relativeStrength > 1.0f)
        return "GameStateData.relativeStrength " + std::to_string(relativeStrength) + " is outside 0..1";
    if (!PlausibleStrokeCount(currentTrackHits))
        return "GameStateData.currentTrackHits " + std::to_string(currentTrackHits) + " is not a stroke count";
    for (std::int32_t hits : trackHits)
        if (!PlausibleStrokeCount(hits)) return "GameStateData.trackHits holds " + std::to_string(hits) + " strokes";
    return std::nullopt;
}
