// libFuzzer entry for TIFF pages read from memory: every page set read back
// holds images whose rows lie inside their blocks, and the bitonal reading
// gives only one-bit pages.
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(const qn::tagSETOFIMGSTRUCT* set, bool bitonal)
{
    if (set == nullptr)
        return;
    for (int i = 0; i < qn::GetNbImages(set); ++i) {
        const qn::IMGSTRUCT* page = qn::GetImage(set, i);
        if (!qn::ImageSizeAcceptable(qn::GetWidth(page), qn::GetHeight(page)))
            __builtin_trap();
        if (bitonal && qn::GetBitCount(page) != 1)
            __builtin_trap();
        // Touch the first and last byte of the rows.
        volatile unsigned char first = qn::GetLine(page, 0)[0];
        volatile unsigned char last = qn::GetLine(page, qn::GetHeight(page) - 1)[qn::GetRowSize(page) - 1];
        (void)first;
        (void)last;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qn::tagSETOFIMGSTRUCT* set = qn::ReadSetofimgstruct(data, static_cast<std::int64_t>(size));
    Check(set, false);
    qn::FreeMultipleImg(set);
    set = qn::ReadSetofimgstructBW(data, static_cast<std::int64_t>(size));
    Check(set, true);
    qn::FreeMultipleImg(set);
    return 0;
}
