#pragma once
// Prints an MS-NRBF object graph as JSON: a class instance as an object with "$class" and
// its members by name, arrays as arrays, null as null. Floats are printed in their shortest
// exact form; NaN and the infinities, which JSON lacks, as the strings "NaN", "Infinity"
// and "-Infinity".

#include <string>

#include "engine/storage/nrbf_model.h"

namespace nrbf_dump {

/// A shared object is printed in full at each use. `maxValues` bounds the output, since a
/// small stream can share one object many times over; past it the result is an error.
engine::nrbf::Result<std::string> ToJson(const engine::nrbf::Value& root, std::size_t maxValues = 10'000'000);

}  // namespace nrbf_dump
