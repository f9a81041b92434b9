// The page entry of a recognition run on a worker's context: the page's
// resolution and header, its run tables and staff detection, the page
// opened in the page builder, barlines, the ossia stage and the symbol
// passes, and every page block released at the end.
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Run/RecognitionSettings.h"

#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Staff/PageTilt.h"
#include "Score/Pagging/PageInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qn {

namespace {

// Resolutions outside this range are taken as its nearest end.
constexpr int kMinResolution = 50;
constexpr int kMaxResolution = 2400;

// Messages of the page preparation.
constexpr unsigned int kMsgNoRleMemory = 24651;
constexpr unsigned int kMsgNoRleLock = 24652;
constexpr unsigned int kMsgMemory = 24643;
constexpr unsigned int kMsgNoBarlineLock = 24654;
constexpr unsigned int kMsgNoSpaceBarLock = 24655;
constexpr unsigned int kCaptionMessage = 24648;

// Why a page could not be recognized, as the user is told.
constexpr const char* kFailureNoImage = "its image could not be read as a page";
constexpr const char* kFailureTooLarge = "the page is too large to be recognized";
constexpr const char* kFailureNoStaves = "no staves were found on it";

// Obtains a block, telling the user which step failed.
template <class T>
bool ObtainWithMessage(HLOCAL& handle, T*& data, unsigned int flags, size_t size, unsigned int allocText,
                       unsigned int allocCaption, unsigned int lockText, unsigned int lockCaption)
{
    handle = RecogBlockAlloc(flags, size);
    if (handle == nullptr) {
        data = nullptr;
        RecogMessageBox(allocText, allocCaption, kRecogBoxError);
        return false;
    }
    data = static_cast<T*>(RecogBlockLock(handle));
    if (data == nullptr) {
        RecogBlockRelease(handle, data);
        RecogMessageBox(lockText, lockCaption, kRecogBoxError);
        return false;
    }
    return true;
}

} // namespace

std::vector<unsigned char> RunTableRows(const tagBITMAPINFO* bitmap, const TiffStruct& header)
{
    // Bottom-up, a 0 bit black (the image facade keeps the background in
    // set bits), each row padded to whole 32-bit words with white.
    const unsigned char* source =
        reinterpret_cast<const unsigned char*>(bitmap) + bitmap->bmiHeader.biSize + 8;
    std::vector<unsigned char> rows(source, source + header.imageSize);
    WhitenRowPadding(rows.data(), header);
    return rows;
}

int CRecogRoutines::FileConvert(char* bits)
{
    CRLE& rle = crle;
    const size_t half = static_cast<size_t>(pageHeader.imageSize / 2);
    if (!ObtainWithMessage(rle.rowRunsHandle, rle.rowRuns, kBlockMovable, half, kMsgNoRleMemory, kCaptionMessage,
                           kMsgNoRleLock, kCaptionMessage) ||
        !ObtainWithMessage(rle.colRunsHandle, rle.colRuns, kBlockMovable, half, kMsgNoRleMemory, kCaptionMessage,
                           kMsgNoRleLock, kCaptionMessage))
        return 0;
    int rowCapacity = static_cast<int>(half);
    int colCapacity = static_cast<int>(half);
    if (CRLE::ConvertTIFFtoRLEHor(&pageHeader, bits, &rle.rowRunsHandle, &rle.rowRuns, &rowCapacity) == 0 ||
        CRLE::ConvertTIFFtoRLEVer(&pageHeader, bits, &rle.colRunsHandle, &rle.colRuns, &colCapacity) == 0)
        return 0;
    if (pageDescr == nullptr && !ObtainWithMessage(pageDescrHandle, pageDescr, kBlockZeroFill, sizeof(PageDescr),
                                                   kMsgMemory, 0, kMsgMemory, 0))
        return 0;
    std::memset(pageDescr, 0, sizeof(PageDescr));
    const size_t tableBytes = sizeof(BarlineTable);
    if (barlineTable == nullptr && !ObtainWithMessage(barlineTableHandle, barlineTable, kBlockZeroFill, tableBytes,
                                                      kMsgMemory, 0, kMsgNoBarlineLock, kCaptionMessage))
        return 0;
    std::memset(barlineTable, 0, tableBytes);
    if (spaceBarTable == nullptr && !ObtainWithMessage(spaceBarTableHandle, spaceBarTable, kBlockZeroFill, tableBytes,
                                                       kMsgMemory, 0, kMsgNoSpaceBarLock, kCaptionMessage))
        return 0;
    std::memset(spaceBarTable, 0, tableBytes);
    return static_cast<short>(GetPageStruct_Simple());
}

void CRecogRoutines::HandBarlinesToManager()
{
    if (pageDescr == nullptr || barlineTable == nullptr || spaceBarTable == nullptr)
        return;
    const int reach = 2 * lineUnit;
    for (int s = 0; s < pageDescr->staveCount && s < kMaxStaves; ++s) {
        BarRow& row = BarTableRow(barlineTable, s);
        BarRow& pieces = BarTableRow(spaceBarTable, s);
        const int n = std::min<int>(row[0][kRowCount], kBarlineEntries);
        const int pieceCount = std::min<int>(pieces[0][kRowCount], kBarlineEntries);
        for (int t = 1; t < n; ++t) {
            locPage.m_mgrBarline.Add(
                s, CRect(row[t][kBarLeft], row[t][kBarTop], row[t][kBarRight], row[t][kBarBottom]), true, 1);
            for (int u = 1; u < pieceCount; ++u) {
                if (row[t][kBarLeft] + reach < pieces[u][kBarLeft])
                    break;
                if (std::abs(pieces[u][kBarLeft] - row[t][kBarLeft]) <= reach)
                    locPage.m_mgrBarline.Add(s,
                                             CRect(pieces[u][kBarLeft], pieces[u][kBarTop], pieces[u][kBarRight],
                                                   pieces[u][kBarBottom]),
                                             true, 1);
            }
        }
    }
}

bool CRecogRoutines::CallRecognition(RECOGNIZED_PAGE_INFO* page, CProgressInterface* progress)
{
    if (page == nullptr)
        return false;
    page->failure = nullptr;
    if (page->bitonalDib == nullptr) {
        page->failure = kFailureNoImage;
        return false;
    }
    images = page->Images();
    RecogBlockRelease(crle.rowRunsHandle, crle.rowRuns);
    RecogBlockRelease(crle.colRunsHandle, crle.colRuns);

    const tagBITMAPINFOHEADER& header = page->bitonalDib->bmiHeader;
    const int ppm = (header.biXPelsPerMeter + header.biYPelsPerMeter) >> 1;
    int dpi = static_cast<short>(static_cast<int>(ppm * 254.023 / 10000.0));
    dpi = dpi == 0 ? 300 : std::clamp(dpi, kMinResolution, kMaxResolution);
    SetResolution(dpi);

    const int width = header.biWidth;
    const int height = std::abs(header.biHeight);
    if (header.biBitCount != 1 || width <= 0 || height <= 0) {
        page->failure = kFailureNoImage;
        return false;
    }
    if (width > kMaxRunLine || height > kMaxRunLine) {
        page->failure = kFailureTooLarge;
        return false;
    }
    pageHeader = MakeTiffStruct(width, height, true);
    if (!RunTablesFit(pageHeader)) {
        page->failure = kFailureTooLarge;
        return false;
    }

    CPageInfo pageTemplate;
    pageTemplate.SetDimensionsInPixels(width, height, resolution);

    std::vector<unsigned char> rows = RunTableRows(page->bitonalDib, pageHeader);

    bool opened = false;
    bool barlines = false;
    bool result = false;
    // Whatever way the page ends (a stage may throw), the page is closed in
    // the builder and the page blocks go.
    struct Closing
    {
        CRecogRoutines& context;
        bool& opened;
        ~Closing()
        {
            try {
                if (opened && context.pageBuilder != nullptr)
                    context.pageBuilder->EndPage();
            } catch (...) {
            }
            context.ReleasePageBlocks();
        }
    } closing{*this, opened};
    const bool structure = FileConvert(reinterpret_cast<char*>(rows.data())) != 0;
    // With the run tables and the page description made, a page without
    // structure or staves has no staff lines the detection could follow (a
    // block that could not be had was told already).
    if (crle.rowRuns != nullptr && crle.colRuns != nullptr && pageDescr != nullptr &&
        (!structure || pageDescr->staveCount == 0))
        page->failure = kFailureNoStaves;
    // A page too steep for the staff detection shows no stave and so no
    // stave skew: its tilt is measured from its ink, and it is turned and
    // tried once more as a page with a stave skew is.
    // The same for a page whose staves were found but agree on no skew while
    // some of them drift: on a turned page the tracer may slip from one
    // line to another, which hides the drift a line spacing at a time.
    const bool unsure = structure && pageDescr->skew == 0 && SomeStaveDrifts(*pageDescr);
    // And for a page that shows one or two level staves only: on a page
    // turned too far for the detection, a level run of ink (a footer's rule,
    // lines the tracer slipped along) can pass for the one stave found,
    // while the page's real staves go unseen.  The ink's tilt tells; a page
    // that is truly one or two staves shows none and is taken as it is.
    const bool few = structure && pageDescr->skew == 0 && pageDescr->staveCount > 0 && pageDescr->staveCount <= 2;
    if (page->firstAttempt == 1 && crle.rowRuns != nullptr && (!structure || pageDescr->staveCount == 0 || unsure || few)) {
        page->skew = SkewFromInk(pageHeader, reinterpret_cast<const char*>(rows.data()));
        if (page->skew != 0)
            return false;
    }
    if (structure) {
        if (pageDescr->skew != 0 && page->firstAttempt == 1) {
            page->skew = pageDescr->skew;
            // The staves' drifts say that the page is turned and which way;
            // how far, the ink's tilt over the whole page tells better: a
            // tracer that slips from one line to the next, or loses the
            // stave before its end, takes a stave's drift for less than it
            // is, and the page would be turned back too little.  The ink is
            // taken where it turns the same way by between half and twice
            // the staves' angle (the skews are cotangents: the runs of ink
            // a row's drop takes).
            const int ink = crle.rowRuns != nullptr
                                ? SkewFromInk(pageHeader, reinterpret_cast<const char*>(rows.data()))
                                : 0;
            const long long staves = pageDescr->skew;
            if (ink != 0 && (ink > 0) == (staves > 0) && 2LL * std::llabs(ink) >= std::llabs(staves) &&
                std::llabs(ink) <= 2LL * std::llabs(staves))
                page->skew = ink;
        } else if (pageBuilder != nullptr) {
            // The item's page is the file's as read (unless it was turned):
            // the part's scan takes it instead of reading the file again.
            const CScanAsRead scan = page->item != nullptr ? page->item->ScanAsRead() : CScanAsRead();
            pageBuilder->BeginPage(page->fileName, page->pageNumber, pageTemplate, resolution, scan);
            opened = true;
            barlines = GetBarLines();
            pageBuilder->CreatePageStructure(pageDescr);
        }
    }
    auto* table = reinterpret_cast<BarlineTable*>(barlineTable);
    if (opened && barlines && ConvertBarlinesToEmf(pageDescr, table, 1) != 0) {
        HandBarlinesToManager();
        if (CGProperties::GetHiddenBool(kSettingOssias, false))
            RecognizeOssia(pageDescr, table, page, progress);
        result = RecognizePageNotation(pageDescr, table, page, progress) != 0;
    }
    return result;
}

} // namespace qn
