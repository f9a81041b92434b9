// libFuzzer entry for the recognizer library's TIFF reading: the page
// reader (page count, descriptions, raw scanlines, grey and colour pages)
// and the image's loading of every page as a slice.  libtiff reads files by
// name, so each input goes through one temporary file.
#include "vireo/Image.h"
#include "vireo/TiffRW.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void Silence(const char*, const char*, va_list)
{
}

const std::string& InputPath()
{
    static const std::string path = [] {
        TIFFSetErrorHandler(&Silence);
        TIFFSetWarningHandler(&Silence);
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/qn-tiff-fuzz-" + std::to_string(::getpid()) + ".tif";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = InputPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The image loads every page at once; it is tried on inputs whose pages
    // are small, so that a header alone cannot make one run allocate a
    // gigabyte within the reader's limits.
    bool small = false;
    {
        vireo::TiffRW reader(path.c_str(), vireo::TiffRW::Read);
        const int pages = reader.GetNImages();
        for (int page = 0; page < pages && page < 4; ++page) {
            vireo::TiffRW::Info info;
            if (!reader.GetImageInfo(page, info))
                continue;
            // A bounded buffer: the reader must refuse pages that do not fit.
            std::vector<unsigned char> buffer(std::min<size_t>(reader.GetImageByteCount(page), 1 << 20));
            reader.ReadImage(page, buffer.data(), buffer.size());
            const bool fits = static_cast<long long>(info.width) * info.height <= (1 << 20);
            if (fits)
                reader.ReadImage(page);
            if (page == 0)
                small = fits && pages <= 4;
        }
    }
    try {
        if (!small)
            throw std::exception();
        const vireo::Image image(path.c_str());
        if (!image.isNull() && image.getDepth() == 1 && image.getSpectrum() == 1)
            image.pixel(image.getWidth() - 1, image.getHeight() - 1);
    } catch (const std::exception&) {
        // A file the loader refuses.
    }
    std::remove(path.c_str());
    return 0;
}
