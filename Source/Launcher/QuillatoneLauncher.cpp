// The program's command: a small executable without the program's libraries
// that sets the environment those libraries read while they are loaded, then
// replaces itself by the program beside it (bin/quillatone-program) with the
// same arguments.  Tesseract's OpenMP runtime reads OMP_THREAD_LIMIT once,
// before main runs; the program itself would have to load all of its
// libraries twice to set it (see Mac/MacOthers/System/OpenMpThreadLimit.h,
// which stays the program's own guard when it is started directly).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kProgramName = "quillatone-program";

// The folder of this executable, with its closing slash; empty when the
// system does not say.
std::string OwnFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? std::string(path, static_cast<std::size_t>(slash - path + 1)) : std::string();
}

} // namespace

int main(int, char** argv)
{
    setenv("OMP_THREAD_LIMIT", "1", 1);
    const std::string folder = OwnFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "quillatone: the folder of this program cannot be found\n");
        return 127;
    }
    const std::string program = folder + kProgramName;
    execv(program.c_str(), argv);
    std::fprintf(stderr, "quillatone: %s cannot be started: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
