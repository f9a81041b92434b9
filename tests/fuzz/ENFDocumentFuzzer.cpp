// libFuzzer entry for opening a score file into a document: reading,
// connecting, the clean-up of a damaged file, the messages, and saving the
// opened score back to memory and opening that again.
#include "DocumentDriver.h"

#include <QtCore/QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QN_NOT_IMPLEMENTED", "ignore", 0);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (qn::fuzz::DriveENFDocument(data, size) == qn::fuzz::Outcome::broken)
        __builtin_trap();
    return 0;
}
