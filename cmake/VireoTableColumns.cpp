// Build tool: writes the fully connected layers of a weight table (a
// little-endian float32 file of resources/vireo/) in the order the passes
// read them, the hidden layer's columns, then the output layer's, so that
// the program reads the tables built in where they lie instead of turning
// them at its first recognition.
//
//   qn_vireo_table_columns TABLE.f32 OUT.columns
#include "vireo/FullColumns.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TABLE.f32 OUT.columns\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    const std::streamoff bytes = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (bytes <= 0 || bytes % static_cast<std::streamoff>(sizeof(float)) != 0) {
        std::fprintf(stderr, "%s: not a table of floats\n", argv[1]);
        return 1;
    }
    std::vector<float> table(static_cast<std::size_t>(bytes) / sizeof(float));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(table.data()), bytes)) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    using namespace vireo::full_columns;
    Place hidden, output;
    if (!FindFullLayers(table.data(), table.size(), hidden, output)) {
        std::fprintf(stderr, "%s: not a table of two convolutions and two full layers\n", argv[1]);
        return 1;
    }
    std::vector<float> columns(ColumnsSize(hidden) + ColumnsSize(output));
    RowsToColumns(table.data() + hidden.rows, hidden.neurons, hidden.inputs, columns.data());
    RowsToColumns(table.data() + output.rows, output.neurons, output.inputs, columns.data() + ColumnsSize(hidden));
    const std::string part = std::string(argv[2]) + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(columns.data()),
                  static_cast<std::streamsize>(columns.size() * sizeof(float)));
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", part.c_str());
            return 1;
        }
    }
    if (std::rename(part.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
