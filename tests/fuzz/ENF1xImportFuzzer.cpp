// libFuzzer entry for opening ENF 1.x score files into a document: the
// import, the load sequence after it, the clean-up of a damaged file, the
// messages, and the save of the imported score opened again.  The first
// input byte chooses the file version (264 to 299, the versions whose
// layouts differ); the rest is the body after the six-byte header.  Seeds
// in seeds/enf1x follow the same form.
#include "DocumentDriver.h"

#include <QtCore/QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kFirstVersion = 264;
constexpr int kVersions = 36;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QN_NOT_IMPLEMENTED", "ignore", 0);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int version = kFirstVersion + data[0] % kVersions;
    std::vector<std::uint8_t> file = {'E', 'N', 'F', ' ', static_cast<std::uint8_t>(version >> 8),
                                      static_cast<std::uint8_t>(version & 0xFF)};
    file.insert(file.end(), data + 1, data + size);
    if (qn::fuzz::DriveENFDocument(file.data(), file.size()) == qn::fuzz::Outcome::broken)
        __builtin_trap();
    return 0;
}
