// The recognizer library's process-wide environment: its resources folder
// and a random generator.  Set once at start (before any recognition runs)
// and only read afterwards.
#pragma once

#include <memory>
#include <random>
#include <string>

namespace vireo {

class Environment
{
public:
    explicit Environment(const std::string& resourcesDir);

    // A new environment for directory + "/", replacing the previous one.
    static void init(const std::string& directory);
    // Null before init.
    static Environment* get();

    std::mt19937& getPseudoNumberGenerator() { return pseudoNumberGenerator; }
    std::string getResourcesDir() const { return resourcesDir; }

private:
    std::string resourcesDir;
    std::mt19937 pseudoNumberGenerator;

    static std::unique_ptr<Environment> s_instance;
};

} // namespace vireo
