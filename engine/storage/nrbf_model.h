#pragma once
// A small object model for MS-NRBF streams (what .NET's BinaryFormatter writes).
//
// The reader turns a stream into this model and the writer turns the model back into a
// stream; nothing here knows the classes of any particular program. The model keeps what a
// .NET reader needs to bind objects again (class names, member names and member types, the
// library of each class), and drops what only the byte layout needs (object ids, record
// kinds, where a class's metadata was first described).
//
// Ownership: objects are shared (std::shared_ptr). Two references to the same object in a
// stream give the same pointer, and the writer writes one object per pointer. The reader
// never builds a cycle (it rejects streams that hold one), so dropping the root frees all.
//
// Layout of a value:
//   Null                            ObjectNull, or a null slot of an array
//   Primitive                       one of the PrimitiveType values, inline
//   std::shared_ptr<StringObject>   BinaryObjectString
//   std::shared_ptr<ClassObject>    any of the five class records
//   std::shared_ptr<ArrayObject>    ArraySinglePrimitive/Object/String, BinaryArray

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine::nrbf {

/// Whether a stream's class name `full` is the class `name`, plain or inside a namespace
/// ("GameStateData", "Some.Namespace.GameStateData").
inline bool NamesClass(std::string_view full, std::string_view name) {
    if (full == name) return true;
    return full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '.';
}

/// PrimitiveTypeEnum of the format. Values 4 and 17/18 are not primitives a value can have.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// True for the values above (the ones a primitive value can carry).
bool IsValuePrimitive(std::uint8_t type);
/// Bytes a value of the type takes in a stream; 0 for Char and Decimal (variable length).
std::size_t PrimitiveSize(PrimitiveType type);
std::string_view PrimitiveTypeName(PrimitiveType type);

/// One primitive value. `bits` holds the little-endian payload, zero-extended: 0/1 for
/// Boolean, the IEEE bits for Single and Double, the two's complement bits for integers,
/// the Unicode code point for Char, the raw 64 bits for TimeSpan and DateTime. Decimal keeps
/// its text form in `decimal` (the format stores decimals as text).
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string decimal;

    static Primitive Bool(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u, {}}; }
    static Primitive Int32(std::int32_t v) {
        return {PrimitiveType::Int32, static_cast<std::uint32_t>(v), {}};
    }
    static Primitive Single(float v);
    static Primitive Double(double v);

    bool AsBool() const { return bits != 0; }
    std::int32_t AsInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    float AsSingle() const;
    double AsDouble() const;

    bool operator==(const Primitive&) const = default;
};

/// BinaryTypeEnum: how a member or an array element is typed in the stream.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
    std::string className;                           // SystemClass and Class only
    std::string library;                             // Class only: the library's name

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static MemberType System(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static MemberType UserClass(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
    }
    static MemberType AnyObject() { return {}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }

    bool operator==(const MemberType& o) const;
};

/// The metadata of a class: shared by every object of it (ClassWithId reuses it).
struct ClassInfo {
    std::string name;     // full type name, e.g. "GameStateData+Vec3"
    std::string library;  // empty for system classes (they live in mscorlib)
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // same length as memberNames
    /// False when the stream carried no member types (ClassWithMembers): every member value
    /// is then a record of its own, primitives as MemberPrimitiveTyped.
    bool hasMemberTypes = true;
    /// Value types (structs, enumerations) are written inline where they are used, the way
    /// .NET writes them; reference types are written once and referenced.
    bool valueType = false;

    bool IsSystem() const { return library.empty(); }
    /// Index of the member, or -1.
    int MemberIndex(std::string_view member) const;
    bool SameLayout(const ClassInfo& o) const;
};

class Value;
struct StringObject;
struct ClassObject;
struct ArrayObject;
using StringPtr = std::shared_ptr<StringObject>;
using ClassPtr = std::shared_ptr<ClassObject>;
using ArrayPtr = std::shared_ptr<ArrayObject>;

class Value {
public:
    Value() = default;
    Value(Primitive p) : v_(std::move(p)) {}
    Value(StringPtr s) : v_(std::move(s)) {}
    Value(ClassPtr c) : v_(std::move(c)) {}
    Value(ArrayPtr a) : v_(std::move(a)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    /// nullptr when the value is of another kind.
    const Primitive* AsPrimitive() const { return std::get_if<Primitive>(&v_); }
    const StringObject* AsString() const;
    const ClassObject* AsClass() const;
    const ArrayObject* AsArray() const;
    const ClassPtr* ClassHandle() const { return std::get_if<ClassPtr>(&v_); }
    const ArrayPtr* ArrayHandle() const { return std::get_if<ArrayPtr>(&v_); }
    const StringPtr* StringHandle() const { return std::get_if<StringPtr>(&v_); }

    /// The value as a primitive of exactly this type, or nullptr.
    const Primitive* AsPrimitive(PrimitiveType type) const;

private:
    std::variant<std::monostate, Primitive, StringPtr, ClassPtr, ArrayPtr> v_;
};

struct StringObject {
    std::string text;  // the stream's UTF-8 bytes, unchanged
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  // one per member, in the order of info->memberNames
    std::size_t offset = 0;     // where the record started (0 for objects built in code)

    const std::string& ClassName() const { return info->name; }
    /// The member's value, or nullptr when the class has no such member.
    const Value* Member(std::string_view name) const;
};

/// BinaryArrayTypeEnum; the single-record array kinds read as Single.
enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

struct ArrayObject {
    MemberType elementType;
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;      // one per dimension
    std::vector<std::int32_t> lowerBounds;  // empty unless an *Offset shape
    std::vector<Value> elements;            // all dimensions flattened, last index fastest
    std::size_t offset = 0;

    std::size_t Rank() const { return lengths.size(); }
};

/// An error in a stream (reading) or in a model (writing), at a byte offset.
struct Error {
    std::size_t offset = 0;
    std::string reason;

    /// "error at offset N: REASON"
    std::string ToString() const;
};

/// A value or the error that stopped it: the data-error channel of this module.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace engine::nrbf
