/*
 * Builds .NET list objects in the object model and takes them apart again. Going out, the name
 * helpers compose a type name, ListClassInfo puts it into metadata and MakeList joins that
 * metadata to the values. Coming in, ReadListParts checks the shape before it hands out pointers,
 * so its callers can use the parts without repeating those checks.
 */
#include "engine/storage/nrbf_list.h"

#include <array>

namespace engine::nrbf {

std::string QualifiedSystemName(std::string_view typeName) {
    return std::string(typeName) + ", " + std::string(kMscorlib);
}

// The inner brackets enclose one assembly-qualified argument, whose own commas would otherwise
// read as separators between type arguments.
std::string ListTypeName(std::string_view elementQualifiedName) {
    return std::string(kListClass) + "[[" + std::string(elementQualifiedName) + "]]";
}

std::string_view PrimitiveSystemName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "System.Boolean";
        case PrimitiveType::Byte: return "System.Byte";
        case PrimitiveType::Char: return "System.Char";
        case PrimitiveType::Decimal: return "System.Decimal";
        case PrimitiveType::Double: return "System.Double";
        case PrimitiveType::Int16: return "System.Int16";
        case PrimitiveType::Int32: return "System.Int32";
        case PrimitiveType::Int64: return "System.Int64";
        case PrimitiveType::SByte: return "System.SByte";
        case PrimitiveType::Single: return "System.Single";
        case PrimitiveType::TimeSpan: return "System.TimeSpan";
        case PrimitiveType::DateTime: return "System.DateTime";
        case PrimitiveType::UInt16: return "System.UInt16";
        case PrimitiveType::UInt32: return "System.UInt32";
        case PrimitiveType::UInt64: return "System.UInt64";
    }
    // Reached for a number outside the enumeration, such as 4 cast to PrimitiveType.
    return "System.Object";
}

std::shared_ptr<const ClassInfo> ListClassInfo(const std::string& listTypeName, const MemberType& itemsType) {
    auto info = std::make_shared<ClassInfo>();
    info->name = listTypeName;
    // MakeList fills its values in this same order; Member() pairs names with values by index, so
    // both must change together.
    info->memberNames = {"_items", "_size", "_version"};
    info->memberTypes = {itemsType, MemberType::Of(PrimitiveType::Int32), MemberType::Of(PrimitiveType::Int32)};
    return info;
}

std::shared_ptr<const ClassInfo> PrimitiveListClassInfo(PrimitiveType type) {
    // Built once per type and shared, so a stream names each list class once.
    static std::array<std::shared_ptr<const ClassInfo>, 17> infos;
    // The type's number is the index: 1 to 16 fit the 17 slots, and 0 and 4 stay unused.
    auto& slot = infos[static_cast<std::size_t>(type)];
    if (!slot) slot = ListClassInfo(ListTypeName(QualifiedSystemName(PrimitiveSystemName(type))), MemberType::ArrayOf(type));
    return slot;
}

// Size is stored unchecked; the caller keeps it between 0 and the array's length, or ReadListParts
// will refuse the object.
Value MakeList(std::shared_ptr<const ClassInfo> info, ArrayPtr items, std::int32_t size, std::int32_t version) {
    auto list = std::make_shared<ClassObject>();
    list->info = std::move(info);
    list->values = {Value(std::move(items)), Value(Primitive::Int32(size)), Value(Primitive::Int32(version))};
    return Value(std::move(list));
}

// The parts point into objects that `v` shares ownership of, so they must not outlive the last
// owner.
Result<ListParts> ReadListParts(const Value& v, std::string_view what) {
    const std::string name(what);
    const ClassObject* list = v.AsClass();
    if (!list) return Error{0, name + " is not a list object"};
    // Matches the start of the name, since the element type follows in brackets. The element type
    // itself is not checked here.
    if (list->ClassName().rfind(kListClass, 0) != 0)
        return Error{list->offset, name + " is a '" + list->ClassName() + "', not a List`1"};
    const Value* items = list->Member("_items");
    const Value* size = list->Member("_size");
    const Value* version = list->Member("_version");
    if (!items || !size || !version) return Error{list->offset, name + ": a list needs _items, _size and _version"};
    // The type must match exactly: an Int64 _size is refused, not converted.
    const Primitive* sizeValue = size->AsPrimitive(PrimitiveType::Int32);
    const Primitive* versionValue = version->AsPrimitive(PrimitiveType::Int32);
    if (!sizeValue || !versionValue) return Error{list->offset, name + ": _size and _version must be Int32"};
    const ArrayObject* array = items->AsArray();
    if (!array || array->Rank() != 1) return Error{list->offset, name + ": _items is not a one-dimensional array"};
    const std::int32_t count = sizeValue->AsInt32();
    // With 4 slots, 0 to 4 pass (4 is a full list), while -1 and 5 are refused.
    if (count < 0 || static_cast<std::size_t>(count) > array->elements.size())
        return Error{list->offset, name + ": _size " + std::to_string(count) + " does not fit its " +
                                       std::to_string(array->elements.size()) + " slots"};
    return ListParts{list, array, count, versionValue->AsInt32()};
}

}  // namespace engine::nrbf
