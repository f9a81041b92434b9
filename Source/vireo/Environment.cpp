#include "Environment.h"

#include <mutex>

namespace vireo {

namespace {

std::mutex g_mutex;
std::string g_folder;

} // namespace

void Environment::init(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_folder = folder;
}

std::string Environment::folder()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_folder;
}

} // namespace vireo
