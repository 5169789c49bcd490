#pragma once
// .NET's System.Collections.Generic.List`1 in the object model: a class with the members
// _items (the slot array, as long as the capacity), _size and _version.
//
// These helpers build and take apart such objects, with the mscorlib type names a .NET
// reader needs to bind them. Reading checks the shape (all three members, an array of the
// expected element kind, 0 <= _size <= the array's length) and reports the record's offset.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/storage/list.h"
#include "engine/storage/nrbf_model.h"

namespace engine::nrbf {

inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kListClass = "System.Collections.Generic.List`1";

/// "System.Int32" -> "System.Int32, mscorlib, Version=4.0.0.0, ...".
std::string QualifiedSystemName(std::string_view typeName);
/// List`1 of the element given by its assembly-qualified name:
/// "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]".
std::string ListTypeName(std::string_view elementQualifiedName);
/// The .NET name of a primitive ("System.Int32", "System.Boolean", ...).
std::string_view PrimitiveSystemName(PrimitiveType type);

/// Metadata of a List`1 named `listTypeName` whose _items member has type `itemsType`.
std::shared_ptr<const ClassInfo> ListClassInfo(const std::string& listTypeName, const MemberType& itemsType);
/// Metadata of a List`1 of a primitive (one shared instance per primitive type).
std::shared_ptr<const ClassInfo> PrimitiveListClassInfo(PrimitiveType type);

/// A list object from its parts.
Value MakeList(std::shared_ptr<const ClassInfo> info, ArrayPtr items, std::int32_t size, std::int32_t version);

/// The parts of a list object. `items` is never null.
struct ListParts {
    const ClassObject* list = nullptr;
    const ArrayObject* items = nullptr;
    std::int32_t size = 0;
    std::int32_t version = 0;
};
/// `v` must be a non-null List`1 object; `what` names it in errors ("trackHits").
Result<ListParts> ReadListParts(const Value& v, std::string_view what);

template <typename T>
struct PrimitiveOf;
template <>
struct PrimitiveOf<std::int32_t> {
    static constexpr PrimitiveType type = PrimitiveType::Int32;
    static Primitive Make(std::int32_t v) { return Primitive::Int32(v); }
    static std::int32_t Get(const Primitive& p) { return p.AsInt32(); }
};
template <>
struct PrimitiveOf<bool> {
    static constexpr PrimitiveType type = PrimitiveType::Boolean;
    static Primitive Make(bool v) { return Primitive::Bool(v); }
    static bool Get(const Primitive& p) { return p.AsBool(); }
};
template <>
struct PrimitiveOf<float> {
    static constexpr PrimitiveType type = PrimitiveType::Single;
    static Primitive Make(float v) { return Primitive::Single(v); }
    static float Get(const Primitive& p) { return p.AsSingle(); }
};

/// A primitive array of `slots`.
template <typename T>
ArrayPtr MakePrimitiveArray(const std::vector<T>& slots) {
    auto a = std::make_shared<ArrayObject>();
    a->elementType = MemberType::Of(PrimitiveOf<T>::type);
    a->lengths = {static_cast<std::int32_t>(slots.size())};
    a->elements.reserve(slots.size());
    for (const T& v : slots) a->elements.emplace_back(PrimitiveOf<T>::Make(v));
    return a;
}

/// The list as a List`1 object. Lists that never held anything share one empty array, as
/// every empty .NET list shares its runtime's static empty array.
template <typename T>
Value ToNrbf(const List<T>& list) {
    static const ArrayPtr empty = MakePrimitiveArray(std::vector<T>{});
    ArrayPtr items = list.Capacity() == 0 ? empty : MakePrimitiveArray(list.Slots());
    return MakeList(PrimitiveListClassInfo(PrimitiveOf<T>::type), std::move(items), list.Count(), list.Version());
}

/// A List`1 of T from a non-null list object.
template <typename T>
Result<List<T>> PrimitiveListFromNrbf(const Value& v, std::string_view what) {
    Result<ListParts> parts = ReadListParts(v, what);
    if (!parts) return parts.error();
    const ArrayObject& items = *parts->items;
    if (items.elementType.binaryType != BinaryType::Primitive || items.elementType.primitive != PrimitiveOf<T>::type)
        return Error{items.offset, std::string(what) + ": _items is not an array of " +
                                       std::string(PrimitiveTypeName(PrimitiveOf<T>::type))};
    std::vector<T> slots;
    slots.reserve(items.elements.size());
    for (const Value& e : items.elements) {
        const Primitive* p = e.AsPrimitive(PrimitiveOf<T>::type);
        if (!p) return Error{items.offset, std::string(what) + ": _items holds a value of another type"};
        slots.push_back(PrimitiveOf<T>::Get(*p));
    }
    return List<T>::FromParts(std::move(slots), parts->size, parts->version);
}

}  // namespace engine::nrbf
