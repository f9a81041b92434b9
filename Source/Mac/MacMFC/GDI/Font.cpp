#include "Mac/MacMFC/GDI/Font.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/MusicFontText.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGlyphRun>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QVector>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace qn {

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kMaxFaceBytes = LF_FACESIZE - 1;

// LOGFONT weights (100 ... 900) and Qt weights (0 ... 99) in matching bands:
// the upper bound of each band on both sides.
struct WeightBand
{
    int logFontWeight;
    int qtWeight;
};
constexpr WeightBand kWeightBands[] = {{100, 0},  {200, 12}, {300, 25}, {400, 50}, {500, 57},
                                       {600, 63}, {700, 75}, {800, 81}, {900, 87}};

int QtWeightOf(int logFontWeight)
{
    for (const WeightBand& band : kWeightBands) {
        if (logFontWeight <= band.logFontWeight)
            return band.qtWeight;
    }
    return (logFontWeight - 1) / 10;
}

int LogFontWeightOf(int qtWeight)
{
    if (qtWeight < 0)
        return 0;
    for (const WeightBand& band : kWeightBands) {
        if (qtWeight <= band.qtWeight)
            return band.logFontWeight;
    }
    return qtWeight * 10 + 10;
}

int ScaleByDpi(int value, const CDC* pDC)
{
    const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
    return static_cast<int>(static_cast<double>(dpi) * value / kPointsPerInch);
}

bool IsUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

QPainter* PainterOf(void* painter)
{
    return static_cast<QPainter*>(painter);
}

const QPaintDevice* DeviceOf(void* painter)
{
    return painter != nullptr ? PainterOf(painter)->device() : nullptr;
}

} // namespace

int gdi_detail::TextLength(const char* lpszText, int nCount)
{
    if (lpszText == nullptr)
        return 0;
    if (nCount < 0)
        return static_cast<int>(std::strlen(lpszText));
    const void* end = std::memchr(lpszText, 0, static_cast<size_t>(nCount));
    return end != nullptr ? static_cast<int>(static_cast<const char*>(end) - lpszText) : nCount;
}

int gdi_detail::DpiY(const QPaintDevice* device)
{
    return device != nullptr ? device->logicalDpiY() : static_cast<int>(kPointsPerInch);
}

// What a font keeps of its record at each device resolution it was used
// at: the Qt font and the widths of the texts measured (by their bytes).
struct CFont::Kept
{
    struct AtResolution
    {
        int dpi = 0;
        QFont font;
        QHash<QByteArray, int> widths;
        // The shaped glyphs of the texts drawn, placed from a baseline origin
        // of (0, 0).
        QHash<QByteArray, QList<QGlyphRun>> glyphs;
    };
    // Texts of the text fonts differ without end: their widths and glyphs
    // are kept up to this many, then forgotten together.
    static constexpr int kMostWidths = 4096;

    std::mutex guard;
    std::vector<AtResolution> resolutions;

    // What one of the resolution's tables keeps for the text; false when
    // nothing is kept.
    template <class Value>
    bool Find(int dpi, QHash<QByteArray, Value> AtResolution::*table, const QByteArray& text, Value& value)
    {
        const std::lock_guard<std::mutex> lock(guard);
        for (const AtResolution& each : resolutions)
            if (each.dpi == dpi) {
                const auto found = (each.*table).constFind(text);
                if (found != (each.*table).constEnd()) {
                    value = found.value();
                    return true;
                }
            }
        return false;
    }

    // Keeps the value for the text in one of the resolution's tables, the
    // table forgotten first when full.
    template <class Value>
    void Keep(int dpi, QHash<QByteArray, Value> AtResolution::*table, const QByteArray& text, const Value& value)
    {
        const std::lock_guard<std::mutex> lock(guard);
        for (AtResolution& each : resolutions)
            if (each.dpi == dpi) {
                if ((each.*table).size() >= kMostWidths)
                    (each.*table).clear();
                (each.*table).insert(text, value);
            }
    }
};

namespace {

// The bytes that make the text drawn (TextToQString's): a music font's
// count bytes, a text font's up to its first zero byte.
QByteArray TextBytes(bool music, const char* lpszText, int nCount)
{
    if (lpszText == nullptr)
        return QByteArray();
    return QByteArray(lpszText, music ? std::max(nCount, 0) : gdi_detail::TextLength(lpszText, nCount));
}

} // namespace

CFont::CFont()
{
    std::memset(&m_logFont, 0, sizeof m_logFont);
}

CFont::~CFont() = default;

void CFont::ForgetKept()
{
    m_pKept.reset();
}

void CFont::SetFaceName(const QByteArray& faceName)
{
    const int length = std::min(faceName.size(), kMaxFaceBytes);
    std::memcpy(m_logFont.lfFaceName, faceName.constData(), static_cast<size_t>(length));
    std::memset(m_logFont.lfFaceName + length, 0, static_cast<size_t>(LF_FACESIZE - length));
}

void CFont::SetFaceName(const char* lpszFaceName)
{
    SetFaceName(QByteArray(lpszFaceName != nullptr ? lpszFaceName : ""));
}

int CFont::CreateFontIndirect(const tagLOGFONTA* lpLogFont)
{
    if (lpLogFont == nullptr)
        return 0;
    std::memcpy(&m_logFont, lpLogFont, sizeof m_logFont);
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                      unsigned char bItalic, unsigned char bUnderline, unsigned char cStrikeOut,
                      unsigned char nCharSet, unsigned char nOutPrecision, unsigned char nClipPrecision,
                      unsigned char nQuality, unsigned char nPitchAndFamily, const char* lpszFacename)
{
    m_logFont.lfHeight = nHeight;
    m_logFont.lfWidth = nWidth;
    m_logFont.lfEscapement = nEscapement;
    m_logFont.lfOrientation = nOrientation;
    m_logFont.lfWeight = nWeight;
    m_logFont.lfItalic = bItalic;
    m_logFont.lfUnderline = bUnderline;
    m_logFont.lfStrikeOut = cStrikeOut;
    m_logFont.lfCharSet = nCharSet;
    m_logFont.lfOutPrecision = nOutPrecision;
    m_logFont.lfClipPrecision = nClipPrecision;
    m_logFont.lfQuality = nQuality;
    m_logFont.lfPitchAndFamily = nPitchAndFamily;
    SetFaceName(lpszFacename);
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC)
{
    if (pDC == nullptr)
        return 0;
    std::memset(&m_logFont, 0, sizeof m_logFont);
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    SetFaceName(lpszFaceName);
    m_logFont.lfHeight = ScaleByDpi(nPointSize, pDC);
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::CreatePointFontIndirect(const tagLOGFONTA* lpLogFont, CDC* pDC)
{
    if (lpLogFont == nullptr || pDC == nullptr)
        return 0;
    std::memcpy(&m_logFont, lpLogFont, sizeof m_logFont);
    m_logFont.lfHeight = ScaleByDpi(lpLogFont->lfHeight, pDC);
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::CreateFontIndirect(const QFont& font, const QPaintDevice* device)
{
    if (device == nullptr)
        return 0;
    std::memset(&m_logFont, 0, sizeof m_logFont);
    SetFaceName(font.family().toUtf8());
    m_logFont.lfWeight = LogFontWeightOf(font.weight());
    const double pixels = font.pointSizeF() * gdi_detail::DpiY(device) / kPointsPerInch;
    m_logFont.lfHeight = -std::abs(static_cast<int>(pixels));
    m_logFont.lfItalic = font.style() != QFont::StyleNormal ? 1 : 0;
    m_logFont.lfUnderline = font.underline() ? 1 : 0;
    m_logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::CreateStockObject(int nIndex)
{
    if (nIndex != ANSI_VAR_FONT && nIndex != DEFAULT_GUI_FONT)
        return CGdiObject::CreateStockObject(nIndex);
    std::memset(&m_logFont, 0, sizeof m_logFont);
    m_logFont.lfHeight = -10;
    SetFaceName("Arial");
    ForgetKept();
    SetCreated();
    return 1;
}

int CFont::GetObject(int nCount, void* lpObject)
{
    constexpr int kRecordSize = static_cast<int>(sizeof(tagLOGFONTA));
    if (lpObject == nullptr)
        return kRecordSize;
    if (nCount < kRecordSize)
        return 0;
    std::memcpy(lpObject, &m_logFont, sizeof m_logFont);
    return 1;
}

int CFont::GetLogFont(tagLOGFONTA* pLogFont)
{
    if (pLogFont == nullptr)
        return 0;
    std::memcpy(pLogFont, &m_logFont, sizeof m_logFont);
    return 1;
}

namespace {

// The Qt font of a record at a resolution.
QFont MakeQFont(const tagLOGFONTA& record, int dpi)
{
    QFont font;
    font.setFamily(QString::fromUtf8(record.lfFaceName, gdi_detail::TextLength(record.lfFaceName, LF_FACESIZE)));
    if (record.lfWeight > 0)
        font.setWeight(QtWeightOf(record.lfWeight));
    const double points = std::abs(static_cast<double>(record.lfHeight)) * kPointsPerInch / dpi;
    // Qt keeps its default size for a size of 0 (and warns about it).
    if (points > 0.0)
        font.setPointSizeF(points);
    font.setStyle(record.lfItalic != 0 ? QFont::StyleItalic : QFont::StyleNormal);
    font.setUnderline(record.lfUnderline != 0);
    font.setStrikeOut(record.lfStrikeOut != 0);
    return font;
}

} // namespace

QFont CFont::ToQFont(const QPaintDevice* device) const
{
    const int dpi = gdi_detail::DpiY(device);
    if (!m_pKept)
        m_pKept = std::make_unique<Kept>();
    const std::lock_guard<std::mutex> lock(m_pKept->guard);
    for (const Kept::AtResolution& each : m_pKept->resolutions)
        if (each.dpi == dpi)
            return each.font;
    m_pKept->resolutions.push_back({dpi, MakeQFont(m_logFont, dpi), {}});
    return m_pKept->resolutions.back().font;
}

void CFont::Apply(void* painter) const
{
    if (painter == nullptr)
        return;
    PainterOf(painter)->setFont(ToQFont(DeviceOf(painter)));
}

QString CFont::TextToQString(const char* lpszText, int nCount) const
{
    if (IsMusicFont())
        return OrlaneTextToQString(lpszText, nCount);
    return QString::fromUtf8(lpszText, gdi_detail::TextLength(lpszText, nCount));
}

int CFont::MeasureText(void* painter, const char* lpszText, int nCount) const
{
    const QPaintDevice* device = DeviceOf(painter);
    const QByteArray bytes = TextBytes(IsMusicFont(), lpszText, nCount);
    const QFont font = ToQFont(device);
    const int dpi = gdi_detail::DpiY(device);
    int width = 0;
    if (m_pKept->Find(dpi, &Kept::AtResolution::widths, bytes, width))
        return width;
    const QFontMetrics metrics(font, device);
    width = metrics.horizontalAdvance(TextToQString(bytes.constData(), bytes.size()));
    m_pKept->Keep(dpi, &Kept::AtResolution::widths, bytes, width);
    return width;
}

namespace {

// The glyphs QPainter::drawText would draw for the text in the font on the
// device, placed from a baseline origin of (0, 0); none for a text the
// font has no glyph of.
QList<QGlyphRun> ShapedGlyphs(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // A glyph the font lacks is left to drawText, which draws it from
    // another font or as a box: none is kept.
    for (const QGlyphRun& run : runs)
        for (quint32 index : run.glyphIndexes())
            if (index == 0)
                return {};
    if (!line.isValid() || runs.isEmpty())
        return {};
    // The line's baseline lies its ascent below the layout's top.
    const QPointF shift(-line.x(), -(line.y() + line.ascent()));
    for (QGlyphRun& run : runs) {
        QVector<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position += shift;
        run.setPositions(positions);
    }
    return runs;
}

} // namespace

void CFont::DrawTextAt(void* painter, double x, double y, const char* lpszText, int nCount) const
{
    if (painter == nullptr)
        return;
    QPainter* p = PainterOf(painter);
    QPaintDevice* device = p->device();
    QPaintEngine* engine = p->paintEngine();
    const QByteArray bytes = TextBytes(IsMusicFont(), lpszText, nCount);
    const QString text = TextToQString(bytes.constData(), bytes.size());
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || device == nullptr) {
        p->drawText(QPointF(x, y), text);
        return;
    }
    const QFont font = ToQFont(device);
    const int dpi = gdi_detail::DpiY(device);
    QList<QGlyphRun> runs;
    if (!m_pKept->Find(dpi, &Kept::AtResolution::glyphs, bytes, runs)) {
        runs = ShapedGlyphs(text, font, device);
        m_pKept->Keep(dpi, &Kept::AtResolution::glyphs, bytes, runs);
    }
    // None kept: a text of no glyphs or of one the font lacks.
    if (runs.isEmpty()) {
        p->drawText(QPointF(x, y), text);
        return;
    }
    for (const QGlyphRun& run : runs)
        p->drawGlyphRun(QPointF(x, y), run);
}

int CFont::CalculateNumLettersInWidth(void* painter, const char* lpszText, int nCount, int nMaxWidth) const
{
    const int length = IsMusicFont() ? std::max(nCount, 0) : gdi_detail::TextLength(lpszText, nCount);
    int fitting = 0;
    for (int bytes = 1; bytes <= length; ++bytes) {
        // A prefix that ends inside a UTF-8 sequence is no text of its own.
        if (!IsMusicFont() && bytes < length && IsUtf8Continuation(lpszText[bytes]))
            continue;
        if (MeasureText(painter, lpszText, bytes) > nMaxWidth)
            break;
        fitting = bytes;
    }
    return fitting;
}

CString GenerateFontName(const char* lpszFace, bool bItalic, bool bBold)
{
    const char* face = lpszFace != nullptr ? lpszFace : "";
    CString name;
    if (bBold && bItalic)
        name.Format("%s Bold Italic", face);
    else if (bItalic)
        name.Format("%s Italic", face);
    else if (bBold)
        name.Format("%s Bold", face);
    else
        name = face;
    return name;
}

} // namespace qn
