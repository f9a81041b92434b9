#include "Score/Pagging/PageInfo.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "UIResources/StringTable.h"

#include <cstdint>
#include <iterator>

namespace qn {

namespace {

constexpr unsigned short kFirstVersionWithWideMargins = 518;
constexpr unsigned short kFirstVersionWithSideDeltas = 578;

// The default page setups: width, height, top, bottom, left, right, paper,
// orientation, variant (the string of the row's name).
struct DefaultPageSetup
{
    int width, height, top, bottom, left, right, paper, orientation, variant;
};

constexpr DefaultPageSetup kDefaultPageSetups[] = {
    {75600, 106920, 22860, 6858, 6858, 6858, 1, 0, 0},   {75600, 106920, 6858, 6858, 6858, 6858, 1, 0, 1},
    {75600, 106920, 6858, 6858, 6858, 13716, 1, 0, 2},   {75600, 106920, 6858, 6858, 13716, 6858, 1, 0, 3},
    {77724, 100584, 22860, 6858, 6858, 6858, 0, 0, 0},   {77724, 100584, 6858, 6858, 6858, 6858, 0, 0, 1},
    {77724, 100584, 6858, 6858, 6858, 13716, 0, 0, 2},   {77724, 100584, 6858, 6858, 13716, 6858, 0, 0, 3},
    {77724, 128016, 22860, 6858, 6858, 6858, 2, 0, 0},   {77724, 128016, 6858, 6858, 6858, 6858, 2, 0, 1},
    {77724, 128016, 6858, 6858, 13716, 6858, 2, 0, 2},   {77724, 128016, 6858, 6858, 6858, 13716, 2, 0, 3},
    {106920, 75600, 22860, 6858, 6858, 6858, 1, 1, 0},   {106920, 75600, 6858, 6858, 6858, 6858, 1, 1, 1},
    {106920, 75600, 6858, 6858, 6858, 13716, 1, 1, 2},   {106920, 75600, 6858, 6858, 13716, 6858, 1, 1, 3},
    {100584, 77724, 22860, 6858, 6858, 6858, 0, 1, 0},   {100584, 77724, 6858, 6858, 6858, 6858, 0, 1, 1},
    {100584, 77724, 6858, 6858, 6858, 13716, 0, 1, 2},   {100584, 77724, 6858, 6858, 13716, 6858, 0, 1, 3},
    {128016, 77724, 22860, 6858, 6858, 6858, 2, 1, 0},   {128016, 77724, 6858, 6858, 6858, 6858, 2, 1, 1},
    {128016, 77724, 6858, 6858, 13716, 6858, 2, 1, 2},   {128016, 77724, 6858, 6858, 6858, 13716, 2, 1, 3},
};

// "Default Header Page", "Default Centered", "Default Left", "Default Right".
constexpr unsigned int kFirstVariantName = 46028;
constexpr unsigned int kPortraitString = 46005;
constexpr unsigned int kLandscapeString = 46006;

constexpr int kUnitsPerInch = 9144;
constexpr int kUnitsPerMillimetre = 360;
// The application's measurement unit: 0 inches, 1 centimetres.
constexpr unsigned int kMeasurementUnitSetting = 48;

constexpr int kPaperLetter = 0;
constexpr int kPaperA4 = 1;
constexpr int kPaperLegal = 2;
constexpr int kPaperCustom = 3;

int ClampToInt(long long value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

int PixelsToUnits(int pixels, int resolution)
{
    return ClampToInt(static_cast<long long>(pixels) * kUnitsPerInch / resolution);
}

bool MetricUnits()
{
    return CGProperties::GetInt(kMeasurementUnitSetting, 0) == 1;
}

QString OrientationName(int orientation)
{
    if (orientation == 0)
        return GetMFCString(kPortraitString);
    if (orientation == 1)
        return GetMFCString(kLandscapeString);
    return QString();
}

} // namespace

int StandardPaperShortSide(int paper)
{
    return paper == kPaperA4 ? 75600 : 77724;
}

int StandardPaperLongSide(int paper)
{
    if (paper == kPaperLegal)
        return 128016;
    return paper == kPaperA4 ? 106920 : 100584;
}

namespace {

} // namespace

void CPageInfo::SetDefault()
{
    const CPageInfo fresh;
    m_nWidth = fresh.m_nWidth;
    m_nHeight = fresh.m_nHeight;
    m_nTop = fresh.m_nTop;
    m_nBottom = fresh.m_nBottom;
    m_nLeft = fresh.m_nLeft;
    m_nRight = fresh.m_nRight;
    m_nPaper = fresh.m_nPaper;
    m_nOrientation = fresh.m_nOrientation;
    m_nPagePosition = fresh.m_nPagePosition;
}

void CPageInfo::LoadFromResources(int row)
{
    if (row < 0 || row >= static_cast<int>(std::size(kDefaultPageSetups)))
        return;
    const DefaultPageSetup& setup = kDefaultPageSetups[row];
    m_nWidth = setup.width;
    m_nHeight = setup.height;
    m_nTop = setup.top;
    m_nBottom = setup.bottom;
    m_nLeft = setup.left;
    m_nRight = setup.right;
    m_nPaper = setup.paper;
    m_nOrientation = setup.orientation;
    m_name = GetMFCString(kFirstVariantName + static_cast<unsigned int>(setup.variant)).toUtf8().toStdString();
}

void CPageInfo::Save(CENFSaver& saver, bool) const
{
    for (int value : {m_nWidth, m_nHeight, m_nTop, m_nBottom, m_nLeft, m_nRight})
        PutENFNumber<int32_t>(saver, value);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nPaper));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nOrientation));
    saver.AddString(m_name, CEncodingConversion::UTF_8);
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nPagePosition));
    for (int value : {m_nTopDelta, m_nBottomDelta, m_nLeftDelta, m_nRightDelta})
        PutENFNumber<int32_t>(saver, value);
}

void CPageInfo::Load(CENFLoader& loader, bool inScoreFile)
{
    const bool narrow = inScoreFile && loader.m_version < kFirstVersionWithWideMargins;
    m_nWidth = GetENFNumber<int32_t>(loader);
    m_nHeight = GetENFNumber<int32_t>(loader);
    for (int* margin : {&m_nTop, &m_nBottom, &m_nLeft, &m_nRight})
        *margin = narrow ? GetENFNumber<uint16_t>(loader) : GetENFNumber<int32_t>(loader);
    m_nPaper = GetENFNumber<uint8_t>(loader);
    m_nOrientation = GetENFNumber<uint8_t>(loader);
    m_name = loader.GetString(CEncodingConversion::UTF_8);
    m_nPagePosition = GetENFNumber<uint8_t>(loader);
    if (narrow)
        return;
    m_nTopDelta = GetENFNumber<int32_t>(loader);
    m_nBottomDelta = GetENFNumber<int32_t>(loader);
    if (loader.m_version < kFirstVersionWithSideDeltas)
        return;
    m_nLeftDelta = GetENFNumber<int32_t>(loader);
    m_nRightDelta = GetENFNumber<int32_t>(loader);
}

void CPageInfo::ImportFromENF1x(CENFLoader& loader, int& resolution)
{
    const long long at = loader.m_cursor;
    GetENFNumber<uint16_t>(loader);
    const int orientation = GetENFNumber<uint16_t>(loader);
    GetENFNumber<uint16_t>(loader);
    const int dpi = GetENFNumber<uint16_t>(loader);
    GetENFNumber<uint16_t>(loader);
    int lengths[6];
    for (int& length : lengths)
        length = GetENFNumber<uint16_t>(loader);
    if (dpi < 1)
        throw new CENFException(CENFException::badArgument, at);
    m_nOrientation = orientation;
    resolution = dpi;
    int* fields[6] = {&m_nWidth, &m_nHeight, &m_nTop, &m_nBottom, &m_nLeft, &m_nRight};
    for (int i = 0; i < 6; ++i)
        *fields[i] = PixelsToUnits(lengths[i], dpi);
}

void CPageInfo::SetDimensionsInPixels(int widthPixels, int heightPixels, int resolution)
{
    if (resolution < 1)
        return;
    m_nWidth = PixelsToUnits(widthPixels, resolution);
    m_nHeight = PixelsToUnits(heightPixels, resolution);
}

void CPageInfo::SetValues(int paper, int orientation)
{
    m_nPaper = paper;
    m_nOrientation = orientation;
    if (orientation == 0) {
        m_nWidth = StandardPaperShortSide(paper);
        m_nHeight = StandardPaperLongSide(paper);
    } else if (orientation == 1) {
        m_nWidth = StandardPaperLongSide(paper);
        m_nHeight = StandardPaperShortSide(paper);
    }
}

void CPageInfo::UnifyCenterW(int width)
{
    const long long margin = (static_cast<long long>(m_nLeft) + m_nRight + width - m_nWidth) / 2;
    m_nWidth = width;
    m_nLeft = m_nRight = ClampToInt(margin);
}

void CPageInfo::UnifyCenterH(int height)
{
    const long long margin = (static_cast<long long>(m_nTop) + m_nBottom + height - m_nHeight) / 2;
    m_nHeight = height;
    m_nTop = m_nBottom = ClampToInt(margin);
}

void CPageInfo::UnifyLeft(int width, int left)
{
    const long long printable = static_cast<long long>(m_nWidth) - m_nLeft - m_nRight;
    m_nWidth = width;
    m_nLeft = left;
    m_nRight = ClampToInt(static_cast<long long>(width) - left - printable);
}

void CPageInfo::UnifyRight(int width, int right)
{
    const long long printable = static_cast<long long>(m_nWidth) - m_nLeft - m_nRight;
    m_nWidth = width;
    m_nRight = right;
    m_nLeft = ClampToInt(static_cast<long long>(width) - right - printable);
}

void CPageInfo::UnifyHeight(int height, int top)
{
    const long long printable = static_cast<long long>(m_nHeight) - m_nTop - m_nBottom;
    m_nHeight = height;
    m_nTop = top;
    m_nBottom = ClampToInt(static_cast<long long>(height) - top - printable);
}

void CPageInfo::MakeFitToPage()
{
    m_nTop = ClampToInt(static_cast<long long>(m_nTop) + m_nTopDelta);
    m_nBottom = ClampToInt(static_cast<long long>(m_nBottom) + m_nBottomDelta);
    m_nLeft = ClampToInt(static_cast<long long>(m_nLeft) + m_nLeftDelta);
    m_nRight = ClampToInt(static_cast<long long>(m_nRight) + m_nRightDelta);
}

void CPageInfo::Scale(int percent)
{
    for (int* length : {&m_nWidth, &m_nHeight, &m_nTop, &m_nBottom, &m_nLeft, &m_nRight, &m_nTopDelta,
                        &m_nBottomDelta, &m_nLeftDelta, &m_nRightDelta})
        *length = ClampToInt(static_cast<long long>(*length) * percent / 100);
    m_nPaper = kPaperCustom;
}

CString CPageInfo::GetDescription() const
{
    // A page of no known paper (new templates and scanned pages) shows its
    // orientation alone, and nothing when that is not set either.
    QString text = QString::fromStdString(m_name);
    QString part;
    switch (m_nPaper) {
    case kPaperA4: part = QStringLiteral("A4"); break;
    case kPaperLetter: part = QStringLiteral("Letter"); break;
    case kPaperLegal: part = QStringLiteral("Legal"); break;
    case kPaperCustom:
        if (MetricUnits())
            part = QString::asprintf("%d x %d mm", m_nWidth / kUnitsPerMillimetre, m_nHeight / kUnitsPerMillimetre);
        else
            part = QString::asprintf("%.1lf x %.1lf in.", static_cast<double>(m_nWidth) / kUnitsPerInch,
                                     static_cast<double>(m_nHeight) / kUnitsPerInch);
        break;
    default: break;
    }
    const QString orientation = OrientationName(m_nOrientation);
    if (!orientation.isEmpty())
        part = part.isEmpty() ? orientation : part + QStringLiteral(", ") + orientation;
    if (!part.isEmpty())
        text += QStringLiteral(" (") + part + QStringLiteral(")");
    return CString(text);
}

CString CPageInfo::GetSizeDescription() const
{
    QString text;
    if (MetricUnits())
        text = QString::asprintf("%.1lf x %.1lf mm", static_cast<double>(m_nWidth) / kUnitsPerMillimetre,
                                 static_cast<double>(m_nHeight) / kUnitsPerMillimetre);
    else
        text = QString::asprintf("%.1lf x %.1lf in.", static_cast<double>(m_nWidth) / kUnitsPerInch,
                                 static_cast<double>(m_nHeight) / kUnitsPerInch);
    QString part = QStringLiteral(" (");
    switch (m_nPaper) {
    case kPaperLetter: part += QStringLiteral("Letter, "); break;
    case kPaperLegal: part += QStringLiteral("Legal, "); break;
    case kPaperA4: part += QStringLiteral("A4, "); break;
    default: break;
    }
    part += OrientationName(m_nOrientation) + QStringLiteral(")");
    if (part != QStringLiteral(" ()"))
        text += part;
    return CString(text);
}

bool CPageInfo::operator==(const CPageInfo& other) const
{
    return m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_nTop == other.m_nTop &&
           m_nBottom == other.m_nBottom && m_nLeft == other.m_nLeft && m_nRight == other.m_nRight &&
           m_nTopDelta == other.m_nTopDelta && m_nBottomDelta == other.m_nBottomDelta &&
           m_nLeftDelta == other.m_nLeftDelta && m_nRightDelta == other.m_nRightDelta &&
           m_nPaper == other.m_nPaper && m_nOrientation == other.m_nOrientation && m_name == other.m_name;
}

} // namespace qn
