// libFuzzer entry for the barline stage of a page: the input's bytes draw a
// page of staves (systems of several, lines 1 to 4 pixels thick, slightly
// slanted), vertical strokes within and across them (barlines, stems,
// brackets, walls), dots, blobs and noise.  The staff detection runs; on a
// page with staves the barline detection and the conversion into measure
// columns follow, on one context reused page after page as a recognition
// worker does.  Every row of the barline tables keeps its count inside the
// row, and every barline the manager holds lies on a stave of the page.
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The input read as small numbers; zeros once it is used up.
class Bytes
{
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    int Next(int range)   // 0 .. range - 1
    {
        int value = 0;
        if (m_at < m_size)
            value = m_data[m_at++];
        if (range > 256 && m_at < m_size)
            value = value << 8 | m_data[m_at++];
        return range > 0 ? value % range : 0;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

class Page
{
public:
    Page(int width, int height) : m_width(width), m_height(height), m_image(qn::NewImgBW(height, width))
    {
        if (m_image != nullptr)
            for (int y = 0; y < height; ++y)
                std::memset(qn::GetImgLine(m_image, y), 0, static_cast<std::size_t>(qn::GetRowSize(m_image)));
    }
    ~Page() { qn::FreeImg(m_image); }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    qn::IMGSTRUCT* Image() const { return m_image; }
    void Fill(int x0, int y0, int x1, int y1)   // right and bottom exclusive, clipped
    {
        for (int y = std::max(y0, 0); y < std::min(y1, m_height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, m_width); ++x)
                qn::GetImgLine(m_image, y)[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    }

private:
    int m_width, m_height;
    qn::IMGSTRUCT* m_image;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qn::ScopedModalAnswerer answerer([](const qn::ModalRequest&) { return QVariant(1); });
    static qn::CRecogRoutines context(nullptr);
    Bytes in(data, size);
    const int dpi = 100 + in.Next(501);
    const int width = 200 + in.Next(1400);
    const int height = 200 + in.Next(1800);
    Page page(width, height);
    if (page.Image() == nullptr)
        return 0;

    // Staves from the top down, in systems of one to four.
    const int spacing = std::max(4, dpi / 16 + in.Next(9) - 4);
    const int left = in.Next(width / 4 + 1);
    const int right = width - in.Next(width / 4 + 1);
    const int staves = 1 + in.Next(12);
    int tops[12] = {};
    int count = 0;
    int y = 20 + in.Next(200);
    for (int s = 0; s < staves; ++s) {
        const int lines = 3 + in.Next(4);
        const int thickness = 1 + in.Next(4);
        const int drift = in.Next(9) - 4;
        const int wobbleLeft = in.Next(spacing) - spacing / 2;
        if (y + lines * spacing >= height)
            break;
        for (int l = 0; l < lines; ++l)
            for (int x = left + wobbleLeft; x < right; ++x) {
                const int ly = y + l * spacing + drift * (x - left) / std::max(1, right - left);
                page.Fill(x, ly, x + 1, ly + thickness);
            }
        tops[count++] = y;
        y += (lines - 1) * spacing + spacing * (2 + in.Next(8));
    }

    // Vertical strokes from one stave to the same or a later one, with dots
    // beside some.
    const int strokes = in.Next(64);
    for (int k = 0; k < strokes && count > 0; ++k) {
        const int from = in.Next(count);
        const int to = std::min(count - 1, from + in.Next(4));
        const int x = left + in.Next(std::max(1, right - left + 2 * spacing)) - spacing;
        const int w = 1 + in.Next(14);
        const int y0 = tops[from] - in.Next(3 * spacing) + spacing;
        const int y1 = tops[to] + 4 * spacing + in.Next(3 * spacing) - spacing;
        page.Fill(x, y0, x + w, y1);
        if (in.Next(4) == 0) {
            const int side = in.Next(2) ? x + w + spacing / 3 : x - spacing / 3 - spacing / 2;
            for (int d = 1; d <= 2; ++d)
                page.Fill(side, tops[from] + d * spacing + spacing / 4, side + spacing / 2,
                          tops[from] + d * spacing + 3 * spacing / 4);
        }
    }
    const int blobs = in.Next(8);
    for (int b = 0; b < blobs; ++b) {
        const int bx = in.Next(width), by = in.Next(height);
        page.Fill(bx, by, bx + in.Next(3 * spacing), by + in.Next(3 * spacing));
    }
    const int noise = in.Next(2000);
    for (int n = 0; n < noise; ++n) {
        const int nx = in.Next(width), ny = in.Next(height);
        page.Fill(nx, ny, nx + 1, ny + 1);
    }

    if (qn::RunPageStructure(context, page.Image(), dpi) != qn::PageStructureResult::Done)
        return 0;
    std::memset(context.barlineTable, 0, sizeof(qn::BarlineTable));
    std::memset(context.spaceBarTable, 0, sizeof(qn::BarlineTable));
    if (context.GetBarLines()) {
        context.ConvertBarlinesToEmf(context.pageDescr, reinterpret_cast<qn::BarlineTable*>(context.barlineTable), 0);
        for (int row = 0; row < qn::kMaxStaves; ++row) {
            const int entries = qn::BarTableRow(context.barlineTable, row)[0][qn::kRowCount];
            const int gaps = qn::BarTableRow(context.spaceBarTable, row)[0][qn::kRowCount];
            if (entries < 0 || entries > qn::kBarlineEntries || gaps < 0 || gaps > qn::kBarlineEntries)
                __builtin_trap();
        }
        const qn::CLocMgrBarline& barlines = context.locPage.m_mgrBarline;
        for (int i = 0; i < barlines.GetSymbolCount(); ++i) {
            const auto* record = static_cast<const qn::CLocMgrBarline::TLocMgrBarlineData*>(barlines.GetSymbol(i));
            if (record->stave < 0 || record->stave >= context.pageDescr->staveCount)
                __builtin_trap();
        }
    }
    context.locPage.Clear();
    return 0;
}
