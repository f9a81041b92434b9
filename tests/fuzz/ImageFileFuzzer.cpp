// libFuzzer entry for image files as the page loaders open them: the bytes
// are written to a file that is read as a TIFF file and, through the
// loaders that try every format, as a BMP file or any other picture.
#include "Mac/MacOthers/Imaging/BmpMgr.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string FilePath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/qn_image_fuzz_" + std::to_string(getpid());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = FilePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
#ifdef QN_FUZZ_BMP
    unsigned short code = 0;
    qn::IMGSTRUCT* image = qn::LoadBmpSingleImage(path.c_str(), &code);
    if (image != nullptr && code != 1024)
        __builtin_trap();
    qn::FreeImg(image);
    qn::FreeMultipleImg(qn::LoadBmpImageBW(path.c_str(), &code));
#else
    qn::FreeMultipleImg(qn::LoadSetofimgstruct(path.c_str()));
    unsigned short code = 0;
    qn::FreeMultipleImg(qn::LoadMultipleImgCompBW(path.c_str(), 0, &code));
    // As a page for recognition reads it: a PNG file's chunks (resolution,
    // text) read from its bytes beside the decoded picture.
    qn::DecodedPng png;
    qn::FreeMultipleImg(qn::LoadMultipleImgCompBW(path.c_str(), 0, &code, &png));
#endif
    std::remove(path.c_str());
    return 0;
}
