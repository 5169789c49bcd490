#pragma once
// Reads one MS-NRBF stream (a .NET BinaryFormatter graph) into the object model.
//
// Reads the header, then records up to the MessageEnd record; bytes after it are ignored
// (files are often rewritten in place, leaving old bytes behind the end record). Library
// names are kept on the classes but never needed to bind anything.
//
// Safe on any input: a truncated, foreign or hostile stream gives an Error with the byte
// offset where reading stopped, never a crash or an exception. Every length is checked
// against the bytes left before anything is allocated for it, so memory stays proportional
// to the input. Limits (each gives an Error):
//   - records nested inside records (inline structs, array elements): kMaxNesting levels;
//   - the object graph after references are resolved: kMaxDepth levels and no cycles;
//   - a primitive array may not claim more bytes than are left in the stream; all object
//     and string arrays together may claim 16 slots per byte of stream plus 65536 (runs
//     of nulls make sparse arrays cheap to write, not to hold).
// Method calls and returns (remoting records) are not supported.

#include <cstdint>
#include <span>

#include "engine/storage/nrbf_model.h"

namespace engine::nrbf {

inline constexpr int kMaxNesting = 64;
inline constexpr int kMaxDepth = 512;

struct Document {
    Value root;
    /// Where the MessageEnd record was; bytes after it were not read.
    std::size_t endOffset = 0;
};

Result<Document> Read(std::span<const std::uint8_t> bytes);

}  // namespace engine::nrbf
