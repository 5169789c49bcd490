/*
 * Parses an MS-NRBF stream, the .NET binary serialization format, held in memory and turns it into
 * a Document, or into an Error with the byte offset where reading failed. Parsing has two stages.
 * First the records are read front to back: objects nested inline are read recursively, each
 * object gets a node in a table, and references are set aside because their target may come later.
 * Once the end record is met, the references are looked up by id, the whole graph is checked for
 * cycles and depth, and the waiting slots are filled. The stages share the node table, the id map
 * and the first recorded error, so a failed read stops both.
 */
#include "engine/storage/nrbf_reader.h"

#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/storage/nrbf_records.h"

namespace engine::nrbf {
namespace {

// One object record of the stream. Edges are what the object holds: objects nested inline
// (known while reading) and references (known once every record has been read).
struct Node {
    // Handle to the object itself. The tree under construction shares it, so a slot filled through
    // the node is also seen by whoever holds the object.
    Value value;
    std::size_t offset = 0;
    // The offset is where the holding slot's record starts, so a cycle error can point at the link
    // rather than at either object.
    std::vector<std::pair<int, std::size_t>> edges;  // (node, offset of the edge)
};

// A MemberReference waiting for its target: slot `slot` of node `node`'s values.
struct PendingRef {
    int node;
    std::size_t slot;
    std::int32_t id;
    std::size_t offset;
};

// What a record in a member or array slot gave.
struct Slot {
    // Object also covers a primitive wrapped in its own record; Ref has just an id so far; Nulls
    // covers one or more slots.
    enum Kind { Object, Ref, Nulls } kind = Nulls;
    Value value;
    // Stays -1 for a primitive value, which has no node and so adds no edge to its holder.
    int node = -1;
    std::int32_t refId = 0;
    std::uint32_t nullCount = 1;
};

// Slots of object and string arrays a stream may declare: enough for any list .NET keeps
// (capacity at most twice the count), bounded so that a few bytes cannot claim gigabytes.
constexpr std::uint64_t kSlotsPerByte = 16;
// The floor lets a tiny stream still hold a mostly empty array. A 1000-byte stream may declare 16
// * 1000 + 65536 = 81536 slots in total.
constexpr std::uint64_t kSlotFloor = 65536;

// Holds the state of one parse and is meant for one Run. The reading methods return false once
// something fails, with the reason in error_, and their callers pass that false straight up. pos_
// stays within bytes_ because reads check the bytes left before moving it.
class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), slotBudget_(kSlotsPerByte * bytes.size() + kSlotFloor) {}

    // Leaves pos_ and the tables in their end state, so a second parse needs a new Parser.
    Result<Document> Run();

private:
    // [SECTION] Bytes
    std::size_t Left() const { return bytes_.size() - pos_; }

    // Keeps the first error, since later ones would be consequences of it. The false result lets
    // callers write "return Fail(...)".
    bool Fail(std::size_t offset, std::string reason) {
        if (!error_) error_ = Error{offset, std::move(reason)};
        return false;
    }
    // Checks without consuming. Comparing n with Left(), not pos_ + n with the size, avoids
    // overflow for a large n.
    bool Need(std::size_t n, const char* what) {
        if (Left() >= n) return true;
        return Fail(pos_, std::string("stream ends inside ") + what);
    }
    bool U8(std::uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = bytes_[pos_++];
        return true;
    }
    // Joins n little-endian bytes, with n at most 8, and leaves the upper bytes zero. The four
    // bytes 2C 01 00 00 give 0x2C + (0x01 << 8) = 300.
    bool U64(std::size_t n, std::uint64_t& v, const char* what) {
        if (!Need(n, what)) return false;
        v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += n;
        return true;
    }
    // Going through uint32_t keeps the bit pattern, so FF FF FF FF becomes -1.
    bool I32(std::int32_t& v, const char* what) {
        std::uint64_t u = 0;
        if (!U64(4, u, what)) return false;
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
        return true;
    }
    // A count that must be >= 0 and fit in what is left at `perItem` bytes each.
    bool Count(std::int32_t& v, std::size_t perItem, const char* what) {
        // Remembered so that errors point at the count field and not past it. With perItem 0 the
        // size test cannot fail, which leaves just the sign check; callers then apply a limit of
        // their own.
        std::size_t at = pos_;
        if (!I32(v, what)) return false;
        if (v < 0) return Fail(at, std::string(what) + " is negative (" + std::to_string(v) + ")");
        if (static_cast<std::uint64_t>(v) * perItem > Left())
            return Fail(at, std::string(what) + " " + std::to_string(v) + " is larger than the " +
                                std::to_string(Left()) + " bytes left");
        return true;
    }
    bool String(std::string& s, const char* what);
    bool ReadPrimitive(PrimitiveType type, Primitive& out);
    bool PrimitiveTypeByte(PrimitiveType& out, const char* what);

    // [SECTION] Records
    bool Library();
    bool ClassRecord(std::uint8_t type, std::size_t at, int depth, int& node);
    bool ClassMembers(ClassObject& object, int node, int depth);
    bool MemberTypes(ClassInfo& info, std::vector<std::int32_t>& classLibraries);
    bool LibraryName(std::size_t at, std::int32_t id, std::string& name);
    bool StringRecord(std::size_t at, int& node);
    bool ArrayRecord(std::uint8_t type, std::size_t at, int depth, int& node);
    bool ArrayElements(ArrayObject& array, int node, std::size_t count, int depth);
    bool ObjectRecord(std::uint8_t type, std::size_t at, int depth, int& node);
    bool ReadSlot(int depth, bool inArray, Slot& out);
    int NewNode(Value v, std::size_t at);
    bool Register(std::int32_t id, int node, std::size_t at);

    // [SECTION] After MessageEnd
    bool Resolve(std::int32_t rootId, Value& root);

    // A view, not a copy, so the caller's buffer must stay alive until Run returns.
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::optional<Error> error_;
    // Objects are named by index here, not by pointer or reference, because reading a nested
    // record may grow the vector and move its nodes.
    std::vector<Node> nodes_;
    // Object id to index in nodes_. It serves to find the root and the reference targets and to
    // reject ids used twice.
    std::unordered_map<std::int32_t, int> byId_;
    // Class layouts, keyed by the object id of the record that spelled them out. Later ClassWithId
    // records share the layout through that id.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metadata_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Filled while reading and used in Resolve, when every id is known.
    std::vector<PendingRef> refs_;
    // Array slots still allowed. It is charged across the whole stream, so many medium arrays are
    // limited just like one huge array.
    std::uint64_t slotBudget_;
};

// Reads a length prefix of 7 bits per byte, lowest group first, then that many bytes. A set top
// bit means another prefix byte follows: AC 02 gives 0x2C | (0x02 << 7) = 44 + 256 = 300. The text
// is copied as it stands, with no UTF-8 check.
bool Parser::String(std::string& s, const char* what) {
    std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
        std::uint8_t b = 0;
        if (!U8(b, what)) return false;
        // The fifth byte may add just 3 bits, 28 + 3 = 31, which keeps the length within a
        // positive Int32. The test also refuses a continuation bit here, so the loop ends after at
        // most five bytes.
        if (shift == 28 && b > 0x07) return Fail(at, std::string("bad length prefix of ") + what);
        length |= std::uint32_t{b & 0x7Fu} << shift;
        if ((b & 0x80) == 0) break;
    }
    // Checked before the copy, so a false length cannot cause a large allocation or a read past
    // the end.
    if (length > Left())
        return Fail(at, std::string("length ") + std::to_string(length) + " of " + what +
                            " is larger than the " + std::to_string(Left()) + " bytes left");
    s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return true;
}

// Checks the byte before the cast, so that later switches and size lookups get a primitive type
// that can carry a value.
bool Parser::PrimitiveTypeByte(PrimitiveType& out, const char* what) {
    std::size_t at = pos_;
    std::uint8_t t = 0;
    if (!U8(t, what)) return false;
    if (!IsValuePrimitive(t)) return Fail(at, "invalid primitive type " + std::to_string(t) + " in " + what);
    out = static_cast<PrimitiveType>(t);
    return true;
}

// Resets out first, so a reused Primitive keeps nothing from its last value. Numbers are stored as
// raw bits without sign extension: a two-byte FF FF leaves 65535 in bits, and the reader of the
// value must interpret it by type.
bool Parser::ReadPrimitive(PrimitiveType type, Primitive& out) {
    out.type = type;
    out.bits = 0;
    out.decimal.clear();
    std::size_t at = pos_;
    switch (type) {
        case PrimitiveType::Char: {
            std::uint8_t lead = 0;
            if (!U8(lead, "a Char value")) return false;
            // Number of continuation bytes by lead byte, with 4 standing for an invalid lead, such
            // as a lone continuation byte 0x80 to 0xBF.
            std::size_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                                : (lead & 0xF8) == 0xF0 ? 3 : 4;
            if (more == 4) return Fail(at, "invalid UTF-8 lead byte in a Char value");
            // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one,
            // two or three more bytes. E2 82 AC starts with 2, becomes (2 << 6) | 2 = 130, then
            // (130 << 6) | 0x2C = 8364, which is U+20AC.
            std::uint32_t cp = more == 0 ? lead : lead & (0x3Fu >> more);
            for (std::size_t i = 0; i < more; ++i) {
                std::uint8_t b = 0;
                if (!U8(b, "a Char value")) return false;
                if ((b & 0xC0) != 0x80) return Fail(at, "invalid UTF-8 sequence in a Char value");
                cp = (cp << 6) | (b & 0x3Fu);
            }
            out.bits = cp;
            return true;
        }
        // A Decimal travels as text with a length prefix, so it goes to the decimal string and
        // bits stays 0.
        case PrimitiveType::Decimal: return String(out.decimal, "a Decimal value");
        case PrimitiveType::Boolean: {
            std::uint8_t b = 0;
            if (!U8(b, "a Boolean value")) return false;
            // Any nonzero byte counts as true and is stored as 1, so values can be compared by
            // bits.
            out.bits = b != 0 ? 1 : 0;
            return true;
        }
        default: return U64(PrimitiveSize(type), out.bits, "a primitive value");
    }
}

// The index returned stays valid as the table grows. Callers add the node before reading an
// object's contents, because nested objects need their holder's index for edges.
int Parser::NewNode(Value v, std::size_t at) {
    nodes_.push_back(Node{std::move(v), at, {}});
    return static_cast<int>(nodes_.size() - 1);
}

bool Parser::Register(std::int32_t id, int node, std::size_t at) {
    if (!byId_.emplace(id, node).second) return Fail(at, "object id " + std::to_string(id) + " is defined twice");
    return true;
}

bool Parser::Library() {
    // The caller has already consumed the type byte, so the record starts one byte back.
    std::size_t at = pos_ - 1;
    std::int32_t id = 0;
    std::string name;
    if (!I32(id, "a BinaryLibrary record") || !String(name, "a library name")) return false;
    if (!libraries_.emplace(id, std::move(name)).second)
        return Fail(at, "library id " + std::to_string(id) + " is defined twice");
    return true;
}

// The library of the class itself must already be defined, unlike that of a member's class, which
// ClassRecord lets stay unknown.
bool Parser::LibraryName(std::size_t at, std::int32_t id, std::string& name) {
    auto it = libraries_.find(id);
    if (it == libraries_.end()) return Fail(at, "class refers to library id " + std::to_string(id) + ", not defined before it");
    name = it->second;
    // A class record needs a library name to tell it from a system class.
    if (name.empty()) name = "?";
    return true;
}

// The stream lists all type bytes first and then the extra information, in member order, for those
// types that have any. Hence two loops: one loop over both would take the second member's type
// byte for the first member's details. Library ids go to classLibraries, and ClassRecord turns
// them into names.
bool Parser::MemberTypes(ClassInfo& info, std::vector<std::int32_t>& classLibraries) {
    const std::size_t n = info.memberNames.size();
    // One check covers all n type bytes, which is why the first loop can index bytes_ directly.
    if (!Need(n, "member types")) return false;
    info.memberTypes.resize(n);
    classLibraries.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t b = bytes_[pos_];
        if (b > 7) return Fail(pos_, "invalid member type " + std::to_string(b) + " for member '" + info.memberNames[i] + "'");
        info.memberTypes[i].binaryType = static_cast<BinaryType>(b);
        ++pos_;
    }
    for (std::size_t i = 0; i < n; ++i) {
        MemberType& t = info.memberTypes[i];
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!PrimitiveTypeByte(t.primitive, "member type information")) return false;
                break;
            case BinaryType::SystemClass:
                if (!String(t.className, "a member's class name")) return false;
                break;
            case BinaryType::Class:
                if (!String(t.className, "a member's class name") || !I32(classLibraries[i], "a member's library id"))
                    return false;
                break;
            default: break;
        }
    }
    return true;
}

// Handles both a class that spells out its layout and one that borrows an earlier layout by id.
// Either way it creates the object, registers it and then reads its member values.
bool Parser::ClassRecord(std::uint8_t type, std::size_t at, int depth, int& node) {
    std::int32_t id = 0;
    std::shared_ptr<const ClassInfo> shared;
    if (type == kClassWithId) {
        std::int32_t metadataId = 0;
        if (!I32(id, "a ClassWithId record") || !I32(metadataId, "a ClassWithId record")) return false;
        auto it = metadata_.find(metadataId);
        if (it == metadata_.end())
            return Fail(at, "ClassWithId refers to class metadata of id " + std::to_string(metadataId) + ", not read before it");
        shared = it->second;
    } else {
        auto info = std::make_shared<ClassInfo>();
        std::int32_t count = 0;
        if (!I32(id, "a class record") || !String(info->name, "a class name") ||
            !Count(count, 1, "member count"))
            return false;
        info->memberNames.resize(static_cast<std::size_t>(count));
        for (auto& name : info->memberNames)
            if (!String(name, "a member name")) return false;
        info->hasMemberTypes = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
        std::vector<std::int32_t> classLibraries;
        if (info->hasMemberTypes) {
            if (!MemberTypes(*info, classLibraries)) return false;
        } else {
            // With no type information, each member is treated as a general object, so its value
            // must arrive as a record of its own.
            info->memberTypes.assign(info->memberNames.size(), MemberType::AnyObject());
        }
        // The library id comes after the member types in the stream, so it can be read just here.
        // System classes carry none and keep an empty library name.
        if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
            std::int32_t libraryId = 0;
            std::size_t libAt = pos_;
            if (!I32(libraryId, "a class record's library id") || !LibraryName(libAt, libraryId, info->library))
                return false;
        }
        // A member's class may live in a library that is described later (before the
        // member's own record); names of libraries not seen yet stay empty.
        for (std::size_t i = 0; i < classLibraries.size(); ++i) {
            if (info->memberTypes[i].binaryType != BinaryType::Class) continue;
            auto it = libraries_.find(classLibraries[i]);
            if (it != libraries_.end()) info->memberTypes[i].library = it->second;
        }
        // A negative id marks an instance of a value type. The flag comes from the record that
        // describes the class, and later ClassWithId objects share it.
        info->valueType = id < 0;
        shared = info;
        // Stored before the members are read, because a member nested in this object may be of the
        // same class and refer to this layout by id, as a list node holding the next node does.
        if (!metadata_.emplace(id, shared).second)
            return Fail(at, "object id " + std::to_string(id) + " is defined twice");
    }
    // Each member takes at least one byte, a raw value or a record type. This matters most for
    // ClassWithId: a record of a few bytes may borrow a layout with thousands of members, and the
    // values are allocated just below.
    if (shared->memberNames.size() > Left())
        return Fail(at, "class '" + shared->name + "' has " + std::to_string(shared->memberNames.size()) +
                            " members, more than the bytes left");
    auto object = std::make_shared<ClassObject>();
    object->info = shared;
    object->offset = at;
    object->values.resize(shared->memberNames.size());
    node = NewNode(Value(object), at);
    if (!Register(id, node, at)) return false;
    return ClassMembers(*object, node, depth);
}

// Reads one value per member, in layout order. References leave their slot at its default until
// Resolve fills it.
bool Parser::ClassMembers(ClassObject& object, int node, int depth) {
    const ClassInfo* info = object.info.get();
    for (std::size_t i = 0; i < info->memberNames.size(); ++i) {
        const MemberType& t = info->memberTypes[i];
        // A member declared primitive is stored as bare bytes with no record type in front, so it
        // must not go through ReadSlot, which would take its first byte for a type.
        if (info->hasMemberTypes && t.binaryType == BinaryType::Primitive) {
            Primitive p;
            if (!ReadPrimitive(t.primitive, p)) return false;
            object.values[i] = Value(std::move(p));
            continue;
        }
        std::size_t at = pos_;
        Slot slot;
        if (!ReadSlot(depth + 1, false, slot)) return false;
        switch (slot.kind) {
            case Slot::Object:
                object.values[i] = std::move(slot.value);
                // The holder is looked up by index after ReadSlot returns, since reading the
                // nested record may have moved the nodes.
                if (slot.node >= 0) nodes_[static_cast<std::size_t>(node)].edges.emplace_back(slot.node, at);
                break;
            case Slot::Ref: refs_.push_back({node, i, slot.refId, at}); break;
            case Slot::Nulls:
                if (slot.nullCount != 1) return Fail(at, "a run of nulls in member '" + info->memberNames[i] + "'");
                break;
        }
    }
    return true;
}

// A string holds no other objects, so its node gets no edges, but it is registered because later
// slots may refer to it by id.
bool Parser::StringRecord(std::size_t at, int& node) {
    std::int32_t id = 0;
    auto s = std::make_shared<StringObject>();
    if (!I32(id, "a BinaryObjectString record") || !String(s->text, "a string value")) return false;
    node = NewNode(Value(s), at);
    return Register(id, node, at);
}

// Reads the array's shape and element type, limits the element count, and then reads the elements.
// A BinaryArray gives rank, lengths and element type in full; the three single-dimension records
// imply rank 1 and fix the element kind.
bool Parser::ArrayRecord(std::uint8_t type, std::size_t at, int depth, int& node) {
    auto array = std::make_shared<ArrayObject>();
    array->offset = at;
    std::int32_t id = 0;
    std::uint64_t total = 0;
    if (!I32(id, "an array record")) return false;
    if (type == kBinaryArray) {
        std::uint8_t shape = 0;
        std::size_t shapeAt = pos_;
        if (!U8(shape, "a BinaryArray record")) return false;
        if (shape > 5) return Fail(shapeAt, "invalid BinaryArray shape " + std::to_string(shape));
        array->shape = static_cast<ArrayShape>(shape);
        std::int32_t rank = 0;
        std::size_t rankAt = pos_;
        // Each dimension has a four-byte length, so the rank is checked at 4 bytes per item before
        // lengths is sized.
        if (!Count(rank, 4, "array rank")) return false;
        // Rank 0 is refused because total starts at 1 and an array without dimensions would claim
        // one element.
        if (rank == 0 || rank > 32) return Fail(rankAt, "invalid array rank " + std::to_string(rank));
        array->lengths.resize(static_cast<std::size_t>(rank));
        total = 1;
        for (auto& length : array->lengths) {
            std::size_t lenAt = pos_;
            if (!Count(length, 0, "array length")) return false;
            total *= static_cast<std::uint64_t>(length);
            // Tested after each factor and not once at the end, so a long list of lengths cannot
            // wrap the 64-bit product round to a small number. Lengths 3, 4 and 5 pass through 3
            // and 12 to 60.
            if (total > bytes_.size()) return Fail(lenAt, "array of more elements than the stream has bytes");
        }
        // These three shapes carry a lower bound per dimension, stored after all the lengths. For
        // the others lowerBounds stays empty.
        const bool offsets = shape == 3 || shape == 4 || shape == 5;
        if (offsets) {
            array->lowerBounds.resize(array->lengths.size());
            for (auto& bound : array->lowerBounds)
                if (!I32(bound, "array lower bounds")) return false;
        }
        std::uint8_t elem = 0;
        std::size_t elemAt = pos_;
        if (!U8(elem, "a BinaryArray record")) return false;
        if (elem > 7) return Fail(elemAt, "invalid array element type " + std::to_string(elem));
        MemberType& t = array->elementType;
        t.binaryType = static_cast<BinaryType>(elem);
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!PrimitiveTypeByte(t.primitive, "array element type")) return false;
                break;
            case BinaryType::SystemClass:
                if (!String(t.className, "an array element class name")) return false;
                break;
            case BinaryType::Class: {
                std::int32_t lib = 0;
                if (!String(t.className, "an array element class name") || !I32(lib, "an array element library id"))
                    return false;
                // A library not seen yet is no error here; the element type just keeps an empty
                // library name.
                if (auto it = libraries_.find(lib); it != libraries_.end()) t.library = it->second;
                break;
            }
            default: break;
        }
    } else {
        std::int32_t length = 0;
        if (type == kArraySinglePrimitive) {
            if (!Count(length, 0, "array length")) return false;
            PrimitiveType p{};
            if (!PrimitiveTypeByte(p, "an ArraySinglePrimitive record")) return false;
            array->elementType = MemberType::Of(p);
        } else {
            if (!Count(length, 0, "array length")) return false;
            array->elementType = type == kArraySingleString ? MemberType::String() : MemberType::AnyObject();
        }
        array->lengths = {length};
        total = static_cast<std::uint64_t>(length);
    }
    if (array->elementType.binaryType == BinaryType::Primitive) {
        // Primitive elements are inline: each takes at least its size.
        std::size_t minSize = std::max<std::size_t>(1, PrimitiveSize(array->elementType.primitive));
        if (total * minSize > Left())
            return Fail(at, "array of " + std::to_string(total) + " elements is larger than the " +
                                std::to_string(Left()) + " bytes left");
    } else {
        // A run of nulls takes five bytes however long it is, so a sparse array may hold
        // far more slots than bytes; all such slots together stay within a budget that
        // grows with the stream's size.
        if (total > slotBudget_)
            return Fail(at, "array of " + std::to_string(total) + " slots is more than a stream of " +
                                std::to_string(bytes_.size()) + " bytes can hold");
        // Charged before the elements are read, so arrays nested in this one draw on what is left.
        slotBudget_ -= total;
    }
    node = NewNode(Value(array), at);
    if (!Register(id, node, at)) return false;
    return ArrayElements(*array, node, static_cast<std::size_t>(total), depth);
}

// Fills a flat list of count elements; a multidimensional array is not nested, and its lengths
// tell how to split the list.
bool Parser::ArrayElements(ArrayObject& array, int node, std::size_t count, int depth) {
    // Sized once up front, so slots covered by a run of nulls need no work and keep the default
    // Value.
    array.elements.resize(count);
    if (array.elementType.binaryType == BinaryType::Primitive) {
        for (auto& e : array.elements) {
            Primitive p;
            if (!ReadPrimitive(array.elementType.primitive, p)) return false;
            e = Value(std::move(p));
        }
        return true;
    }
    std::size_t i = 0;
    while (i < count) {
        std::size_t at = pos_;
        Slot slot;
        if (!ReadSlot(depth + 1, true, slot)) return false;
        switch (slot.kind) {
            case Slot::Object:
                array.elements[i] = std::move(slot.value);
                if (slot.node >= 0) nodes_[static_cast<std::size_t>(node)].edges.emplace_back(slot.node, at);
                ++i;
                break;
            case Slot::Ref:
                refs_.push_back({node, i, slot.refId, at});
                ++i;
                break;
            case Slot::Nulls:
                // i is below count here, so the subtraction cannot wrap. With count 10 and i at 7,
                // a run of 3 ends the array exactly and a run of 4 fails. A run of 0 leaves i in
                // place, but its record has used up bytes, so the loop still ends.
                if (slot.nullCount > count - i)
                    return Fail(at, "a run of " + std::to_string(slot.nullCount) + " nulls goes past the end of the array");
                i += slot.nullCount;
                break;
        }
    }
    return true;
}

// Sends a record that defines an object to its reader and returns its node index. Run calls it at
// depth 0 and ReadSlot one level deeper for each nesting.
bool Parser::ObjectRecord(std::uint8_t type, std::size_t at, int depth, int& node) {
    // Reading nested records recurses, so this limit bounds the call stack. Resolve applies a
    // second limit, which also counts links made by references.
    if (depth > kMaxNesting) return Fail(at, "records nested deeper than " + std::to_string(kMaxNesting) + " levels");
    switch (type) {
        case kClassWithId:
        case kSystemClassWithMembers:
        case kClassWithMembers:
        case kSystemClassWithMembersAndTypes:
        case kClassWithMembersAndTypes: return ClassRecord(type, at, depth, node);
        case kBinaryObjectString: return StringRecord(at, node);
        case kBinaryArray:
        case kArraySinglePrimitive:
        case kArraySingleObject:
        case kArraySingleString: return ArrayRecord(type, at, depth, node);
        default: return Fail(at, "unexpected record type " + std::to_string(type));
    }
}

// Reads the one record that fills a member or array slot and reports what it gave; storing it,
// adding edges and queuing references are left to ClassMembers and ArrayElements.
bool Parser::ReadSlot(int depth, bool inArray, Slot& out) {
    for (;;) {
        std::size_t at = pos_;
        std::uint8_t type = 0;
        if (!U8(type, "a member value")) return false;
        switch (type) {
            case kBinaryLibrary:
                if (!Library()) return false;
                // Continues the for loop, not the switch, so any number of library records can
                // precede the value without deeper recursion.
                continue;  // a library may precede the record that needs it
            case kMemberPrimitiveTyped: {
                PrimitiveType p{};
                Primitive v;
                if (!PrimitiveTypeByte(p, "a MemberPrimitiveTyped record") || !ReadPrimitive(p, v)) return false;
                out.kind = Slot::Object;
                out.value = Value(std::move(v));
                out.node = -1;
                return true;
            }
            case kMemberReference:
                out.kind = Slot::Ref;
                return I32(out.refId, "a MemberReference record");
            case kObjectNull:
                out.kind = Slot::Nulls;
                out.nullCount = 1;
                return true;
            case kObjectNullMultiple256:
            case kObjectNullMultiple: {
                // A class has a fixed value per member, so a run that covers several slots makes
                // sense in an array alone.
                if (!inArray) return Fail(at, "a run of nulls outside an array");
                out.kind = Slot::Nulls;
                if (type == kObjectNullMultiple256) {
                    std::uint8_t n = 0;
                    if (!U8(n, "an ObjectNullMultiple256 record")) return false;
                    out.nullCount = n;
                } else {
                    std::int32_t n = 0;
                    if (!I32(n, "an ObjectNullMultiple record")) return false;
                    if (n < 0) return Fail(at, "negative null count " + std::to_string(n));
                    out.nullCount = static_cast<std::uint32_t>(n);
                }
                return true;
            }
            case kClassWithId:
            case kSystemClassWithMembers:
            case kClassWithMembers:
            case kSystemClassWithMembersAndTypes:
            case kClassWithMembersAndTypes:
            case kBinaryObjectString:
            case kBinaryArray:
            case kArraySinglePrimitive:
            case kArraySingleObject:
            case kArraySingleString: {
                int node = -1;
                if (!ObjectRecord(type, at, depth, node)) return false;
                out.kind = Slot::Object;
                out.node = node;
                // Taken from the table after the nested object is read in full. The Value is a
                // handle to the object, so references filled in later show up here too.
                out.value = nodes_[static_cast<std::size_t>(node)].value;
                return true;
            }
            default: return Fail(at, "unexpected record type " + std::to_string(type) + " in a member value");
        }
    }
}

// Works in three steps whose order matters: turn references into edges, check the graph, then fill
// the slots. Nothing is linked until the checks pass.
bool Parser::Resolve(std::int32_t rootId, Value& root) {
    auto rootIt = byId_.find(rootId);
    if (rootIt == byId_.end())
        return Fail(1, "the root object (id " + std::to_string(rootId) + ") is not in the stream");
    // Checks that every target exists, which the last loop relies on, and adds the missing edges
    // so that the search below sees inline and referenced children alike.
    for (const PendingRef& r : refs_) {
        auto it = byId_.find(r.id);
        if (it == byId_.end())
            return Fail(r.offset, "reference to object id " + std::to_string(r.id) + ", which the stream does not hold");
        nodes_[static_cast<std::size_t>(r.node)].edges.emplace_back(it->second, r.offset);
    }

    // Cycles and depth over every node (not only those reachable from the root), so that no
    // cycle of shared pointers is ever built.
    const std::size_t n = nodes_.size();
    std::vector<std::uint8_t> state(n, 0);  // 0 new, 1 on the path, 2 done
    std::vector<int> height(n, 0);
    // The path is kept here instead of on the call stack, since references can chain objects far
    // beyond the nesting limit for records. Each entry is a node and the index of its next edge.
    std::vector<std::pair<int, std::size_t>> stack;
    for (std::size_t start = 0; start < n; ++start) {
        if (state[start] != 0) continue;
        stack.emplace_back(static_cast<int>(start), 0);
        state[start] = 1;
        while (!stack.empty()) {
            // Both names refer into the stack's storage, and emplace_back may move it. So next is
            // advanced before the push, and neither name is used between the push and the
            // continue.
            auto& [node, next] = stack.back();
            Node& nd = nodes_[static_cast<std::size_t>(node)];
            if (next < nd.edges.size()) {
                auto [target, at] = nd.edges[next++];
                auto t = static_cast<std::size_t>(target);
                // A target still on the path holds the current node, directly or through others,
                // so this edge closes a cycle. A target already done is merely shared, which is
                // allowed.
                if (state[t] == 1) return Fail(at, "reference cycle: the object refers back to itself through its members");
                if (state[t] == 0) {
                    state[t] = 1;
                    stack.emplace_back(target, 0);
                }
                continue;
            }
            // All children are done at this point, so their heights are final. A leaf has height
            // 1; an array holding a string has 2, and a class holding that array has 3.
            int h = 1;
            for (const auto& edge : nd.edges) h = std::max(h, height[static_cast<std::size_t>(edge.first)] + 1);
            height[static_cast<std::size_t>(node)] = h;
            state[static_cast<std::size_t>(node)] = 2;
            if (h > kMaxDepth)
                return Fail(nd.offset, "object graph nested deeper than " + std::to_string(kMaxDepth) + " levels");
            stack.pop_back();
        }
    }

    for (const PendingRef& r : refs_) {
        // The first loop proved that the id exists, so the [] lookup inserts nothing.
        const Value& target = nodes_[static_cast<std::size_t>(byId_[r.id])].value;
        Value& owner = nodes_[static_cast<std::size_t>(r.node)].value;
        // References are queued by class members and array elements alone, so the owner is one of
        // these two. The order of filling does not matter, because each slot gets a handle and not
        // a snapshot of the target.
        if (const ClassPtr* c = owner.ClassHandle()) (*c)->values[r.slot] = target;
        else if (const ArrayPtr* a = owner.ArrayHandle()) (*a)->elements[r.slot] = target;
    }
    // The document shares ownership from here on. Objects the root does not reach go away with the
    // parser.
    root = nodes_[static_cast<std::size_t>(rootIt->second)].value;
    return true;
}

// Checks the header, reads records up to MessageEnd, then resolves. Errors inside the loop break
// out instead of returning, so that they reach the cleanup at the end.
Result<Document> Parser::Run() {
    if (bytes_.empty()) return Error{0, "empty stream: no serialization header"};
    std::uint8_t first = bytes_[0];
    if (first != kSerializedStreamHeader)
        return Error{0, "not an MS-NRBF stream: first record is type " + std::to_string(first) + ", not a header"};
    pos_ = 1;
    std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!I32(rootId, "the header") || !I32(headerId, "the header") || !I32(major, "the header") ||
        !I32(minor, "the header"))
        return *error_;
    // Offset 9 is where the major version stands: one type byte, then two four-byte ids.
    if (major != 1 || minor != 0)
        return Error{9, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor)};

    Document doc;
    for (;;) {
        std::size_t at = pos_;
        std::uint8_t type = 0;
        if (Left() == 0) {
            Fail(at, "stream ends before its MessageEnd record");
            break;
        }
        type = bytes_[pos_++];
        if (type == kMessageEnd) {
            // The offset of the MessageEnd byte itself. Reading stops there, and bytes after it
            // are not looked at.
            doc.endOffset = at;
            break;
        }
        if (type == kBinaryLibrary) {
            if (!Library()) break;
            continue;
        }
        if (type == kMethodCall || type == kMethodReturn) {
            Fail(at, "remoting method records are not supported");
            break;
        }
        int node = -1;
        // The index is not needed, as the root is found by id later. A null, a reference or a bare
        // primitive record is refused at this level, since there is no slot for it to fill.
        if (!ObjectRecord(type, at, 0, node)) break;
    }
    if (!error_) Resolve(rootId, doc.root);
    if (error_) {
        // Break every link first: a failed stream may hold objects that share children,
        // and dropping them in one go must not recurse deeply.
        for (auto& nd : nodes_) {
            if (const ClassPtr* c = nd.value.ClassHandle()) (*c)->values.clear();
            else if (const ArrayPtr* a = nd.value.ArrayHandle()) (*a)->elements.clear();
        }
        return *error_;
    }
    return doc;
}

}  // namespace

// The bytes are needed just for the duration of the call, because names and strings are copied out
// of them.
Result<Document> Read(std::span<const std::uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace engine::nrbf
