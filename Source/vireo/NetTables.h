// The built-in weight tables of the 21 networks: little-endian float32 files
// of resources/vireo/, embedded into the library when it is built, listed in
// resources/vireo/manifest.txt.  While the manifest says "placeholder: true"
// the tables are random weights of the right shape from a fixed seed
// (scripts/vireo-placeholder-tables.py), and nothing may judge recognition
// quality by them.
#pragma once

#include <string>

namespace vireo {

// Tables: resources/vireo/manifest.txt lists the 21 tables - the build (cmake/QnVireoTables.cmake)
// embeds each file byte for byte with .incbin into the library's read-only data (the tables' digests
// go into the generated source, so a changed table rebuilds it, also through ccache). While the
// manifest says placeholder: true, the tables are made at configure time by scripts/vireo-placeholder-
// tables.py from the manifest's seed (random weights, right headers and sizes) into the build tree,
// and tests that judge recognition quality skip. Trained tables go into resources/vireo/<name>.f32
// with a trained: line in the manifest (digest, seeds, epochs, crop counts, held-out accuracy) - the
// build refuses a trained table whose digest differs, NetTables::trained tells trained tables from
// placeholders one by one, and tests/vireo/data/nets keeps each trained table's fixture crops with the
// outputs PyTorch gave at export (NetParityTest.cpp).
class NetTables
{
public:
    // The table of a file name ("all", "dotNet", ...); null for other names.
    static const float* data(const std::string& fileName);
    // Its length in floats; 0 for other names.
    static int size(const std::string& fileName);
    // The full layers of the embedded table that begins at `table` and holds
    // `size` floats, as the build turned them into columns (FullColumns.h:
    // the hidden layer's, then the output layer's), with their length in
    // floats; null (length 0) for any other table, a substitute among them.
    static const float* columns(const float* table, int size, int* length);
    // Whether the pointer lies in one of the embedded tables.
    static bool isBuiltIn(const float* p);
    // Whether the tables are placeholders rather than trained weights.
    static bool placeholder();
    // Whether the built-in table of a file name was trained (the manifest
    // has its "trained:" line), also while others are still placeholders.
    static bool trained(const std::string& fileName);

    // Makes data() and size() answer another table for a file name (null
    // data restores the built-in one), so that the callers' handling of a
    // damaged table can be checked.  Not for use while networks load.
    static void substitute(const std::string& fileName, const float* data, int size);
};

} // namespace vireo
