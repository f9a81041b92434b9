// The neural recognizer's environment: the folder its models are read from.
// So far only the folder is kept.
#pragma once

#include <string>

namespace vireo {

class Environment
{
public:
    static void init(const std::string& folder);
    // The folder given last; "" before init.
    static std::string folder();
};

} // namespace vireo
