#pragma once
// Writes an object model as one MS-NRBF stream that .NET's BinaryFormatter reads back into
// classes of the same member layout.
//
// The stream has the shape .NET itself writes: header, the root object, then every object
// it references in the order each was first met (breadth first), then MessageEnd. Value
// types (ClassInfo::valueType) are written inline where they are used; strings inline at
// their first use; other classes and arrays once each, referenced by MemberReference. Each
// library gets a BinaryLibrary record before the first class that needs it; a later object
// of an already described class is a ClassWithId record. Runs of null array slots become
// ObjectNull / ObjectNullMultiple256 / ObjectNullMultiple.
//
// A model that does not fit its own member types (an Int32 member holding a string, a
// values list shorter than the member list) gives an Error at the byte offset reached.

#include <cstdint>
#include <vector>

#include "engine/storage/nrbf_model.h"

namespace engine::nrbf {

/// `root` must be a class instance, an array or a string.
Result<std::vector<std::uint8_t>> Write(const Value& root);

}  // namespace engine::nrbf
