#include "Recognition/Staff/PageStructureRun.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogRoutines.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace qn {

PageStructureResult RunPageStructure(CRecogRoutines& context, const IMGSTRUCT* page, int dpi,
                                     PageStructureMethod method)
{
    if (page == nullptr || ImgBitCount(page) != 1)
        return PageStructureResult::NotBitonal;
    int width = 0;
    int height = 0;
    GetImgSize(page, &width, &height);
    if (width <= 0 || height <= 0 || width > kMaxRunLine || height > kMaxRunLine)
        return PageStructureResult::TooLarge;
    const TiffStruct header = MakeTiffStruct(width, height, true);
    if (!RunTablesFit(header))
        return PageStructureResult::TooLarge;
    context.ReleasePageBlocks();
    context.pageHeader = header;
    context.SetResolution(dpi > 0 ? dpi : GetXres(page));
    // The recognition reads a 0 bit as black; the library keeps ink in set
    // bits.  Rows stay bottom-up; the bits that fill a row are white.
    const int rowBytes = header.bytesPerRow;
    std::vector<unsigned char> pixels(header.imageSize);
    const int fill = rowBytes * 8 - width;
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = GetImgLine(page, y);
        unsigned char* target = pixels.data() + static_cast<size_t>(height - 1 - y) * rowBytes;
        const int used = (width + 7) / 8;
        for (int b = 0; b < rowBytes; ++b)
            target[b] = b < used ? static_cast<unsigned char>(~source[b]) : 0xFF;
        if (fill % 8 != 0)
            target[used - 1] |= static_cast<unsigned char>(0xFF >> (8 - fill % 8));
    }
    const char* bits = reinterpret_cast<const char*>(pixels.data());
    CRLE& rle = context.crle;
    const size_t half = static_cast<size_t>(header.imageSize / 2);
    if (!RecogBlockObtain(rle.rowRunsHandle, rle.rowRuns, kBlockMovable, half) ||
        !RecogBlockObtain(rle.colRunsHandle, rle.colRuns, kBlockMovable, half)) {
        context.ReleasePageBlocks();
        return PageStructureResult::NoMemory;
    }
    int rowCapacity = static_cast<int>(half);
    int colCapacity = static_cast<int>(half);
    if (CRLE::ConvertTIFFtoRLEHor(&context.pageHeader, bits, &rle.rowRunsHandle, &rle.rowRuns, &rowCapacity) == 0 ||
        CRLE::ConvertTIFFtoRLEVer(&context.pageHeader, bits, &rle.colRunsHandle, &rle.colRuns, &colCapacity) == 0) {
        context.ReleasePageBlocks();
        return PageStructureResult::NoMemory;
    }
    const size_t barBytes = sizeof(BarlineTable);
    if ((context.pageDescr == nullptr &&
         !RecogBlockObtain(context.pageDescrHandle, context.pageDescr, kBlockZeroFill, sizeof(PageDescr))) ||
        (context.barlineTable == nullptr &&
         !RecogBlockObtain(context.barlineTableHandle, context.barlineTable, kBlockZeroFill, barBytes)) ||
        (context.spaceBarTable == nullptr &&
         !RecogBlockObtain(context.spaceBarTableHandle, context.spaceBarTable, kBlockZeroFill, barBytes))) {
        context.ReleasePageBlocks();
        return PageStructureResult::NoMemory;
    }
    std::memset(context.pageDescr, 0, sizeof(PageDescr));
    const short found =
        method == PageStructureMethod::Pieces ? context.GetPageStruct_NonStandard() : context.GetPageStruct_Simple();
    return found != 0 ? PageStructureResult::Done : PageStructureResult::NoLines;
}

std::string DescribePageDescr(const PageDescr& page)
{
    std::ostringstream out;
    out << "staves " << page.staveCount << " skew " << page.skew << "\n";
    for (int k = 0; k < page.staveCount && k < kMaxStaves; ++k) {
        const StaveDescr& s = page.staves[k];
        out << k << ": x " << s.startX << ".." << s.endX << " spacing " << s.lineSpacing << " begin 0x" << std::hex
            << s.beginFlags << " end 0x" << s.endFlags << " broken 0x" << s.brokenFlags << std::dec << " drift "
            << s.verticalDrift;
        for (int c = 0; c < s.cutCount && c < kMaxCuts; ++c) {
            out << " | " << s.cuts[c].x << ":";
            for (int l = 0; l < s.cuts[c].lineCount && l < kMaxCutLines; ++l)
                out << (l ? "," : "") << s.cuts[c].lineY[l];
        }
        out << "\n";
    }
    return out.str();
}

} // namespace qn
