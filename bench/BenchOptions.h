// Options of a benchmark program's own, given as `--name=value` among
// Google Benchmark's: taken out of the arguments before the library reads
// them.
#pragma once

#include <cstring>
#include <string>

namespace qn::bench {

// The value of `--name=` (removed from the arguments), or `fallback`.
inline std::string TakeOption(int& argc, char** argv, const char* name, const std::string& fallback = {})
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            std::string value = argv[i] + prefix.size();
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            return value;
        }
    return fallback;
}

} // namespace qn::bench
