/*
 * Names the one-byte tag that opens a record, so these values are part of the stored format and
 * cannot be renumbered without making existing streams unreadable.
 */
#pragma once
// RecordTypeEnum values of MS-NRBF, shared by the reader and the writer.

#include <cstdint>

namespace engine::nrbf {

inline constexpr std::uint8_t kSerializedStreamHeader = 0;
// Carries no member list of its own; it names an earlier object whose class description applies.
inline constexpr std::uint8_t kClassWithId = 1;
inline constexpr std::uint8_t kSystemClassWithMembers = 2;
inline constexpr std::uint8_t kClassWithMembers = 3;
inline constexpr std::uint8_t kSystemClassWithMembersAndTypes = 4;
inline constexpr std::uint8_t kClassWithMembersAndTypes = 5;
inline constexpr std::uint8_t kBinaryObjectString = 6;
inline constexpr std::uint8_t kBinaryArray = 7;
inline constexpr std::uint8_t kMemberPrimitiveTyped = 8;
inline constexpr std::uint8_t kMemberReference = 9;
inline constexpr std::uint8_t kObjectNull = 10;
inline constexpr std::uint8_t kMessageEnd = 11;
inline constexpr std::uint8_t kBinaryLibrary = 12;
// The count that follows is one byte, so a run of 300 nulls needs kObjectNullMultiple with its
// four-byte count.
inline constexpr std::uint8_t kObjectNullMultiple256 = 13;
inline constexpr std::uint8_t kObjectNullMultiple = 14;
inline constexpr std::uint8_t kArraySinglePrimitive = 15;
inline constexpr std::uint8_t kArraySingleObject = 16;
inline constexpr std::uint8_t kArraySingleString = 17;
inline constexpr std::uint8_t kMethodCall = 21;
inline constexpr std::uint8_t kMethodReturn = 22;

}  // namespace engine::nrbf
