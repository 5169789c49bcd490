// Fuzzes the MS-NRBF reader with arbitrary bytes, and checks on every stream it accepts
// that the game's record mappings cope and that what the writer makes of it reads back
// into the same stream.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/storage/nrbf_reader.h"
#include "engine/storage/nrbf_writer.h"
#include "game/course/game_state_data.h"
#include "game/persistence/record_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto doc = engine::nrbf::Read(std::span(data, size));
    if (!doc) {
        if (doc.error().offset > size) std::abort();
        return 0;
    }
    (void)GameStateData::FromNrbf(doc->root);
    (void)RecordData::FromNrbf(doc->root);

    auto bytes = engine::nrbf::Write(doc->root);
    if (!bytes) return 0;  // e.g. a root that is not an object
    auto again = engine::nrbf::Read(*bytes);
    if (!again) std::abort();  // our own output must always read back
    auto bytes2 = engine::nrbf::Write(again->root);
    if (!bytes2 || *bytes2 != *bytes) std::abort();  // and write back to the same stream
    return 0;
}
