#include "vireo/Environment.h"

#include <cstdlib>
#include <ctime>

namespace vireo {

std::unique_ptr<Environment> Environment::s_instance;

Environment::Environment(const std::string& dir)
    : resourcesDir(dir)
    , pseudoNumberGenerator(static_cast<std::mt19937::result_type>(std::time(nullptr)))
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void Environment::init(const std::string& directory)
{
    s_instance = std::make_unique<Environment>(directory + "/");
}

Environment* Environment::get()
{
    return s_instance.get();
}

} // namespace vireo
