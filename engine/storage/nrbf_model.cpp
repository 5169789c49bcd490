/*
 * Implements the lookups and comparisons of the object model: facts about primitive type numbers,
 * equality of declared types and class layouts, and typed access to a Value. Access answers
 * nullptr on a mismatch, so a caller can go from Value to ClassObject to Member and test each
 * step. The pointers are borrowed and last no longer than the objects they point into.
 */
#include "engine/storage/nrbf_model.h"

#include <bit>

namespace engine::nrbf {

// Takes the raw byte, so a number can be tested before it is cast to the enumeration: 3 and 16
// pass; 0, 4 and 17 do not.
bool IsValuePrimitive(std::uint8_t type) {
    return (type >= 1 && type <= 16) && type != 4;
}

std::size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal: return 0;
    }
    // A number outside the enumeration also gives 0, so 0 alone does not prove a variable-length
    // type.
    return 0;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
    }
    return "?";
}

// Copies the bit pattern instead of converting the number: 1.0f is stored as 0x3F800000, with the
// upper 32 bits zero.
Primitive Primitive::Single(float v) { return {PrimitiveType::Single, std::bit_cast<std::uint32_t>(v), {}}; }
Primitive Primitive::Double(double v) { return {PrimitiveType::Double, std::bit_cast<std::uint64_t>(v), {}}; }
// bit_cast needs equal sizes, hence the narrowing first. The type is not checked here.
float Primitive::AsSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
double Primitive::AsDouble() const { return std::bit_cast<double>(bits); }

// Compares just the fields the kind uses, so a leftover `primitive` in two String types does not
// make them differ.
bool MemberType::operator==(const MemberType& o) const {
    if (binaryType != o.binaryType) return false;
    switch (binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: return primitive == o.primitive;
        case BinaryType::SystemClass: return className == o.className;
        case BinaryType::Class: return className == o.className && library == o.library;
        default: return true;
    }
}

// With duplicate names the first one wins.
int ClassInfo::MemberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

// Member order counts, and `valueType` is not compared.
bool ClassInfo::SameLayout(const ClassInfo& o) const {
    return name == o.name && library == o.library && memberNames == o.memberNames &&
           memberTypes == o.memberTypes && hasMemberTypes == o.hasMemberTypes;
}

// nullptr can mean another kind or an empty StringPtr, for which IsNull() is still false. AsClass
// and AsArray behave alike.
const StringObject* Value::AsString() const {
    const auto* p = std::get_if<StringPtr>(&v_);
    return p ? p->get() : nullptr;
}
const ClassObject* Value::AsClass() const {
    const auto* p = std::get_if<ClassPtr>(&v_);
    return p ? p->get() : nullptr;
}
const ArrayObject* Value::AsArray() const {
    const auto* p = std::get_if<ArrayPtr>(&v_);
    return p ? p->get() : nullptr;
}
const Primitive* Value::AsPrimitive(PrimitiveType type) const {
    const Primitive* p = AsPrimitive();
    // No widening: an Int16 asked for as Int32 gives nullptr.
    return p && p->type == type ? p : nullptr;
}

const Value* ClassObject::Member(std::string_view name) const {
    int i = info ? info->MemberIndex(name) : -1;
    // Also covers an object with fewer values than names: index 2 of 2 values gives nullptr. The
    // result points into `values`, so resizing that vector can invalidate it.
    if (i < 0 || static_cast<std::size_t>(i) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(i)];
}

std::string Error::ToString() const { return "error at offset " + std::to_string(offset) + ": " + reason; }

}  // namespace engine::nrbf
