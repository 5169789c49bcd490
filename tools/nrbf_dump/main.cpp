// nrbf-dump FILE: prints an MS-NRBF stream (a .NET BinaryFormatter file) as JSON.
// Exit 0 on success; 1 with "error at offset N: REASON" on standard error when the stream
// is malformed; 2 when the file cannot be read or the command line is wrong.

#include <cstdio>
#include <string>

#include "engine/storage/atomic_file.h"
#include "engine/storage/nrbf_reader.h"
#include "tools/nrbf_dump/json_dump.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nrbf-dump FILE\n");
        return 2;
    }
    auto bytes = engine::ReadFileBytes(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "nrbf-dump: cannot read %s\n", argv[1]);
        return 2;
    }
    auto doc = engine::nrbf::Read(*bytes);
    if (!doc) {
        std::fprintf(stderr, "%s\n", doc.error().ToString().c_str());
        return 1;
    }
    auto json = nrbf_dump::ToJson(doc->root);
    if (!json) {
        std::fprintf(stderr, "%s\n", json.error().ToString().c_str());
        return 1;
    }
    std::fwrite(json->data(), 1, json->size(), stdout);
    return 0;
}
