/*
 * Turns an object graph into one byte stream by walking it breadth first. Run writes the header,
 * gives the root id 1 and then drains queue_; Object hands classes and arrays to Class and Array,
 * whose slots mostly go through Slot. Slot writes nulls, primitives, strings and structs in place,
 * while other classes and arrays become references that RefId queues on first sight. One counter
 * numbers objects and libraries alike, and ids_, libraries_ and described_ remember what already
 * has a number. A failure travels up as false to Run, which returns the recorded error.
 */
#include "engine/storage/nrbf_writer.h"

#include <deque>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/storage/nrbf_records.h"

namespace engine::nrbf {
namespace {

// Holds the state of a single Run; output is only appended, so a failed run leaves partial bytes
// and the instance is not reused. ids_ and described_ keep addresses inside the model, so the
// model must stay alive and unchanged until Run returns.
class Writer {
public:
    Result<std::vector<std::uint8_t>> Run(const Value& root);

private:
    // [SECTION] Bytes
    void U8(std::uint8_t v) { out_.push_back(v); }
    // Writes the low n bytes of v, least significant first: U(0x0102, 2) gives 02 01. n may not
    // exceed 8, because a shift by 64 or more is undefined.
    void U(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U(static_cast<std::uint32_t>(v), 4); }
    // The prefix counts bytes, not characters, in groups of seven bits with the low group first;
    // the high bit says that another byte follows. A length of 300 gives AC 02, and an empty
    // string is the single byte 00, which is why the loop tests at its end.
    void String(std::string_view s) {
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    // Keeps the first error only, with the output size as its offset. Each false result in this
    // class starts here, which is what lets Run dereference error_ without a check.
    bool Fail(std::string reason) {
        if (!error_) error_ = Error{out_.size(), std::move(reason)};
        return false;
    }
    bool RawPrimitive(const Primitive& p, PrimitiveType declared, std::string_view where);

    // [SECTION] Ids and libraries
    std::int32_t NextId() { return nextId_++; }
    // The id of a referenced object, queueing it the first time it is met.
    std::int32_t RefId(const void* key, const Value& v) {
        // The id is stored before the object itself is written, so a cycle or a second use finds
        // it here and is not queued again. The queued copy of v is what Run later passes to
        // Object.
        auto [it, isNew] = ids_.emplace(key, 0);
        if (isNew) {
            it->second = NextId();
            queue_.push_back({v, it->second});
        }
        return it->second;
    }
    std::int32_t LibraryId(const std::string& name);

    // [SECTION] Records
    bool Object(const Value& v, std::int32_t id);
    bool Class(const ClassObject& c, std::int32_t id);
    bool Array(const ArrayObject& a, std::int32_t id);
    bool Slot(const Value& v, std::string_view where);
    bool TypeInfo(const MemberType& t, std::string_view where);

    std::vector<std::uint8_t> out_;
    std::optional<Error> error_;
    // Starts at 1 because the header names 1 as the root id; the root must therefore be registered
    // before anything else takes a number.
    std::int32_t nextId_ = 1;
    // Keyed by object address, so sharing is kept by identity: two separate strings with equal
    // text get two ids.
    std::unordered_map<const void*, std::int32_t> ids_;
    std::deque<std::pair<Value, std::int32_t>> queue_;
    std::map<std::string, std::int32_t> libraries_;
    // Maps library and class name to the first layout written under that name and the id of the
    // object that carried it, which ClassWithId records point to.
    std::map<std::pair<std::string, std::string>, std::pair<const ClassInfo*, std::int32_t>> described_;
};

// Writes the bare value without a type tag, so the reader relies on the declared type alone. A
// mismatch has to be an error, since a value of another width would shift everything after it.
bool Writer::RawPrimitive(const Primitive& p, PrimitiveType declared, std::string_view where) {
    if (p.type != declared)
        return Fail(std::string(where) + " is declared " + std::string(PrimitiveTypeName(declared)) + " but holds " +
                    std::string(PrimitiveTypeName(p.type)));
    switch (p.type) {
        case PrimitiveType::Boolean: U8(p.bits ? 1 : 0); return true;
        case PrimitiveType::Decimal: String(p.decimal); return true;
        // A Char is stored as UTF-8 with no length, its first byte telling how many follow. U+20AC
        // takes the three-byte branch and becomes E2 82 AC.
        case PrimitiveType::Char: {
            auto cp = static_cast<std::uint32_t>(p.bits);
            if (cp < 0x80) {
                U8(static_cast<std::uint8_t>(cp));
            } else if (cp < 0x800) {
                U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
                U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
            } else if (cp < 0x10000) {
                U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
                U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
            } else if (cp < 0x110000) {
                U8(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
                U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
            } else {
                return Fail(std::string(where) + " holds a Char beyond Unicode");
            }
            return true;
        }
        default: U(p.bits, PrimitiveSize(p.type)); return true;
    }
}

// Appends a whole record when the name is new, so it may only be called between records, never
// once a class or array record has been started.
std::int32_t Writer::LibraryId(const std::string& name) {
    auto it = libraries_.find(name);
    if (it != libraries_.end()) return it->second;
    std::int32_t id = NextId();
    libraries_.emplace(name, id);
    U8(kBinaryLibrary);
    I32(id);
    String(name);
    return id;
}

// Writes the extra data that follows a binary type code: a primitive code, a class name, or a
// class name with its library id. The remaining types have none.
bool Writer::TypeInfo(const MemberType& t, std::string_view where) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); return true;
        case BinaryType::SystemClass: String(t.className); return true;
        case BinaryType::Class: {
            // Only looks the library up, because a BinaryLibrary record cannot be inserted in the
            // middle of the record being written. Class and Array call LibraryId beforehand to
            // make this succeed.
            auto it = libraries_.find(t.library);
            if (it == libraries_.end()) return Fail(std::string(where) + ": library of its class was not written");
            String(t.className);
            I32(it->second);
            return true;
        }
        default: return true;
    }
}

// Writes one value as a record of its own, for places where the declared type does not already fix
// the encoding. Nulls, primitives, strings and structs end up inline; anything else leaves only a
// reference.
bool Writer::Slot(const Value& v, std::string_view where) {
    if (v.IsNull()) {
        U8(kObjectNull);
        return true;
    }
    if (const Primitive* p = v.AsPrimitive()) {
        U8(kMemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(p->type));
        // The value's own type is passed as the declared one, so the type check cannot fail here;
        // only an invalid Char can.
        return RawPrimitive(*p, p->type, where);
    }
    if (const StringPtr* s = v.StringHandle()) {
        auto [it, isNew] = ids_.emplace(s->get(), 0);
        if (!isNew) {
            U8(kMemberReference);
            I32(it->second);
            return true;
        }
        it->second = NextId();
        U8(kBinaryObjectString);
        I32(it->second);
        String((*s)->text);
        return true;
    }
    if (const ClassPtr* c = v.ClassHandle()) {
        if ((*c)->info && (*c)->info->valueType) {
            // .NET never shares a struct, but a model read from a hand-made stream can; the
            // second use refers to the first so that output stays as small as the input.
            auto [it, isNew] = ids_.emplace(c->get(), 0);
            if (isNew) {
                // Inline structs get negative ids, which keeps them apart from the positive ids of
                // other objects. The id is set before Class runs, so a struct that reaches itself
                // through its members yields a reference instead of endless recursion.
                it->second = -NextId();
                return Class(**c, it->second);
            }
            U8(kMemberReference);
            I32(it->second);
            return true;
        }
        U8(kMemberReference);
        // This is often a forward reference: the object follows later, when Run takes it from the
        // queue.
        I32(RefId(c->get(), v));
        return true;
    }
    const ArrayPtr* a = v.ArrayHandle();
    U8(kMemberReference);
    I32(RefId(a->get(), v));
    return true;
}

// Writes a class record and then its member values in declaration order. The full description goes
// out for a new layout; later objects of the same layout carry only their id and the id of the
// describing object.
bool Writer::Class(const ClassObject& c, std::int32_t id) {
    if (!c.info) return Fail("class object without class metadata");
    const ClassInfo& info = *c.info;
    // The loops below index names, types and values with one counter, so all three lists must have
    // equal length before anything is written.
    if (info.memberNames.size() != info.memberTypes.size() || c.values.size() != info.memberNames.size())
        return Fail("class '" + info.name + "' has " + std::to_string(c.values.size()) + " values for " +
                    std::to_string(info.memberNames.size()) + " members");

    auto key = std::make_pair(info.library, info.name);
    auto known = described_.find(key);
    // The pointer comparison is a shortcut for objects sharing one ClassInfo; SameLayout covers
    // separate descriptions that agree. Name equality alone is not enough, since the reader would
    // apply the old member list to these values.
    if (known != described_.end() && (known->second.first == &info || known->second.first->SameLayout(info))) {
        U8(kClassWithId);
        I32(id);
        I32(known->second.second);
    } else {
        std::int32_t libraryId = 0;
        // All libraries this record mentions are written now, before its first byte, including
        // those of member types that TypeInfo will look up.
        if (!info.IsSystem()) libraryId = LibraryId(info.library);
        if (info.hasMemberTypes)
            for (const MemberType& t : info.memberTypes)
                if (t.binaryType == BinaryType::Class) LibraryId(t.library);
        const bool system = info.IsSystem();
        U8(info.hasMemberTypes ? (system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes)
                               : (system ? kSystemClassWithMembers : kClassWithMembers));
        I32(id);
        String(info.name);
        I32(static_cast<std::int32_t>(info.memberNames.size()));
        for (const auto& name : info.memberNames) String(name);
        if (info.hasMemberTypes) {
            // All type codes come first and all their extra data after them, so the two loops
            // cannot be merged.
            for (const MemberType& t : info.memberTypes) U8(static_cast<std::uint8_t>(t.binaryType));
            for (std::size_t i = 0; i < info.memberTypes.size(); ++i)
                if (!TypeInfo(info.memberTypes[i], info.name + "." + info.memberNames[i])) return false;
        }
        if (!system) I32(libraryId);
        // The first layout under a name stays registered. An object with a different layout under
        // that name gets a full description each time. Registering before the values lets a nested
        // struct of this class already use ClassWithId.
        if (known == described_.end()) described_.emplace(key, std::make_pair(&info, id));
    }

    for (std::size_t i = 0; i < c.values.size(); ++i) {
        const std::string where = "member '" + info.memberNames[i] + "' of '" + info.name + "'";
        const MemberType& t = info.memberTypes[i];
        // Only a member declared primitive is written raw. Without member types in the record the
        // reader has nothing to decode by, so even primitives then go through Slot with their tag.
        if (info.hasMemberTypes && t.binaryType == BinaryType::Primitive) {
            const Primitive* p = c.values[i].AsPrimitive();
            if (!p) return Fail(where + " is declared primitive but holds no primitive value");
            if (!RawPrimitive(*p, t.primitive, where)) return false;
        } else if (!Slot(c.values[i], where)) {
            return false;
        }
    }
    return true;
}

// Checks the shape against the element list, picks the shortest record that can express it, then
// writes the elements in their stored order.
bool Writer::Array(const ArrayObject& a, std::int32_t id) {
    std::uint64_t total = 1;
    for (std::int32_t n : a.lengths) {
        if (n < 0) return Fail("array with a negative length");
        // The element count is the product of the lengths: {2, 3} requires exactly 6 elements, and
        // a zero length requires none.
        total *= static_cast<std::uint64_t>(n);
    }
    if (a.lengths.empty() || total != a.elements.size())
        return Fail("array holds " + std::to_string(a.elements.size()) + " elements for its lengths");
    if (!a.lowerBounds.empty() && a.lowerBounds.size() != a.lengths.size())
        return Fail("array has lower bounds for another rank");

    const MemberType& t = a.elementType;
    // The short array records have no room for rank, shape or lower bounds, so an array that uses
    // one of these needs the BinaryArray form.
    const bool single = a.lengths.size() == 1 && a.lowerBounds.empty() && a.shape == ArrayShape::Single;
    const auto length = a.lengths.empty() ? 0 : a.lengths[0];
    if (single && t.binaryType == BinaryType::Primitive) {
        U8(kArraySinglePrimitive);
        I32(id);
        I32(length);
        U8(static_cast<std::uint8_t>(t.primitive));
    } else if (single && (t.binaryType == BinaryType::String || t.binaryType == BinaryType::Object)) {
        U8(t.binaryType == BinaryType::String ? kArraySingleString : kArraySingleObject);
        I32(id);
        I32(length);
    } else {
        if (t.binaryType == BinaryType::Class) LibraryId(t.library);
        ArrayShape shape = a.shape;
        // A model that lists several lengths but still says Single is written as Rectangular,
        // because Single means rank one in the stream.
        if (shape == ArrayShape::Single && a.lengths.size() > 1) shape = ArrayShape::Rectangular;
        U8(kBinaryArray);
        I32(id);
        U8(static_cast<std::uint8_t>(shape));
        I32(static_cast<std::int32_t>(a.lengths.size()));
        for (std::int32_t n : a.lengths) I32(n);
        for (std::int32_t b : a.lowerBounds) I32(b);
        U8(static_cast<std::uint8_t>(t.binaryType));
        if (!TypeInfo(t, "array element type")) return false;
    }

    // Primitive elements follow back to back with no record bytes, so there is no way to express a
    // null here and one is an error.
    if (t.binaryType == BinaryType::Primitive) {
        for (const Value& e : a.elements) {
            const Primitive* p = e.AsPrimitive();
            if (!p) return Fail("primitive array holds a value that is not primitive");
            if (!RawPrimitive(*p, t.primitive, "array element")) return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < a.elements.size();) {
        if (a.elements[i].IsNull()) {
            // Counts the current null plus those directly after it. One null takes a single byte,
            // 2 to 255 take two bytes, and a run of 300 takes five, with the count as a 32-bit
            // integer.
            std::size_t run = 1;
            while (i + run < a.elements.size() && a.elements[i + run].IsNull()) ++run;
            if (run == 1) {
                U8(kObjectNull);
            } else if (run < 256) {
                U8(kObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(run));
            } else {
                U8(kObjectNullMultiple);
                I32(static_cast<std::int32_t>(run));
            }
            i += run;
            continue;
        }
        if (!Slot(a.elements[i], "array element")) return false;
        ++i;
    }
    return true;
}

// A string arrives here only as the root, because Slot writes other strings inline and never
// queues them.
bool Writer::Object(const Value& v, std::int32_t id) {
    if (const ClassObject* c = v.AsClass()) return Class(*c, id);
    if (const ArrayObject* a = v.AsArray()) return Array(*a, id);
    if (const StringObject* s = v.AsString()) {
        U8(kBinaryObjectString);
        I32(id);
        String(s->text);
        return true;
    }
    return Fail("a null or primitive value cannot be a stream's root");
}

Result<std::vector<std::uint8_t>> Writer::Run(const Value& root) {
    U8(kSerializedStreamHeader);
    I32(1);   // root id: the root is always the first object
    I32(-1);  // no header objects
    // Major version 1 and minor version 0 close the MS-NRBF header.
    I32(1);
    I32(0);
    // The root is registered by address like any other object, so a member that points back to it
    // resolves to id 1.
    const void* key = root.AsClass() ? static_cast<const void*>(root.AsClass())
                      : root.AsArray() ? static_cast<const void*>(root.AsArray())
                                       : static_cast<const void*>(root.AsString());
    if (!key) return Error{out_.size(), "a null or primitive value cannot be a stream's root"};
    if (root.AsClass() && root.AsClass()->info && root.AsClass()->info->valueType) {
        // A boxed struct at the root is still written as an object of its own.
        ids_.emplace(key, NextId());
        if (!Class(*root.AsClass(), 1)) return *error_;
    } else {
        RefId(key, root);
    }
    while (!queue_.empty()) {
        // The entry is moved out before the pop, because Object needs it while it appends newly
        // met objects to the same queue.
        auto [v, id] = std::move(queue_.front());
        queue_.pop_front();
        if (!Object(v, id)) return *error_;
    }
    U8(kMessageEnd);
    return std::move(out_);
}

}  // namespace

Result<std::vector<std::uint8_t>> Write(const Value& root) { return Writer().Run(root); }

}  // namespace engine::nrbf
