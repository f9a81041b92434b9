// Helpers of the tests of imported scores as they are drawn: a MusicXML
// file imported through the program's own import road, its pages drawn
// through the real page drawing onto a paint device that keeps the ink box
// of every glyph, line and fill, each box tagged with the chunk whose
// rectangle drew it; collision counts over those boxes; and a picture of the
// first page.
#pragma once

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/OrlaneCodes.h"
#include "Score/Drawing/OrlaneFontRegistration.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// The zoom of the drawings: about 1240 x 1600 pixels for a letter page.
constexpr double kInkZoom = 1.6;

// What a drawn box shows.
enum class InkKind
{
    Head,
    Accidental,
    Dot,
    Other
};

struct InkBox
{
    InkKind kind = InkKind::Other;
    QRectF box;            // device pixels
    int code = -1;         // the music font's code of a glyph, -1 for shapes
    const CChunk* chunk = nullptr;
};

// The glyph classes by the music font's codes.
inline InkKind KindOfCode(int code)
{
    const auto in = [code](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i)
            if (static_cast<int>(OrlaneGlyphAt(i).code) == code)
                return true;
        return false;
    };
    if (in(10, 13) || in(139, 143) || in(88, 88))
        return InkKind::Head;
    if (in(31, 40) || in(95, 104))
        return InkKind::Accidental;
    if (in(52, 52))
        return InkKind::Dot;
    return InkKind::Other;
}

// A paint engine that paints nothing and keeps the device box of every
// primitive.
class InkEngine : public QPaintEngine
{
public:
    InkEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { Shape(r); }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Shape(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Shape(QRectF(rects[i]));
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Shape(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Shape(QRectF(QPointF(lines[i].p1()), QPointF(lines[i].p2())).normalized());
    }
    void drawEllipse(const QRectF& r) override { Shape(r); }
    void drawPath(const QPainterPath& path) override { Shape(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << points[i];
        Shape(polygon.boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override
    {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPointF(points[i]);
        Shape(polygon.boundingRect());
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QString text = item.text();
        for (int i = 0; i < text.size(); ++i) {
            QPainterPath path;
            // Everything before this character moves it along.
            const qreal before = QFontMetricsF(item.font()).horizontalAdvance(text.left(i));
            path.addText(at + QPointF(before, 0), item.font(), text.mid(i, 1));
            const QRectF box = Transform().map(path).boundingRect();
            const int code = text.at(i).unicode() >= 0xF000 ? text.at(i).unicode() - 0xF000 : text.at(i).unicode();
            boxes.push_back({KindOfCode(code), box, code, chunk});
        }
    }

    std::vector<InkBox> boxes;
    const CChunk* chunk = nullptr;  // the chunk being drawn now

private:
    QTransform Transform() const { return painter() != nullptr ? painter()->combinedTransform() : QTransform(); }
    void Shape(const QRectF& r) { boxes.push_back({InkKind::Other, Transform().mapRect(r), -1, chunk}); }
};

class InkDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    InkEngine& Engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 100000 * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 1 << 24;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable InkEngine m_engine;
};

// Imports a MusicXML file the way the program opens one (the score then
// belongs to the document).  False when the import refuses the file.
inline bool ImportMusicXMLFile(CQuillatone4Doc& doc, const QString& path)
{
    CSyncProgressScope sync;
    auto* score = new CScore;
    doc.SetScore(score);
    const QByteArray name = QFile::encodeName(path);
    return CreateScoreFromMusicXML(score, &doc, CString(name.constData()));
}

// Imports MusicXML text the same way, through a file in a temporary folder.
inline bool ImportMusicXMLText(CQuillatone4Doc& doc, const QByteArray& xml)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("score.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return false;
    file.close();
    return ImportMusicXMLFile(doc, path);
}

// Registers the part's pages with the drawing context, measures the texts
// and builds the hit rectangles, as the view does before painting.
inline void PreparePages(CPart& part, CScoreDC& dc)
{
    part.GetSystemManager()->RecalculateTextSizes(nullptr);
    dc.SetZoom(kInkZoom);
    dc.BeginCalculations(kViewVertical);
    for (int p = 0; p < part.GetNumberOfPages(); ++p)
        part.GetPage(p)->CalculateSelf(&dc);
    dc.FinishCalculations();
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        part.GetPage(p)->CalculateStaffs(&dc);
        part.GetPage(p)->CreateRectangles();
    }
}

// The first page painted into an image (white background), the rectangle
// of the page with its shadow in device pixels.
inline QImage PaintFirstPage(CPart& part, CScoreDC& dc)
{
    PreparePages(part, dc);
    CENFPage* page = part.GetPage(0);
    const CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    QImage image(rect.right - rect.left + 1, rect.bottom - rect.top + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-rect.left, -rect.top);
    CDC device;
    device.Attach(&painter);
    dc.BeginPainting(&device, false, false);
    page->Draw(&dc, nullptr, nullptr);
    dc.EndPainting();
    device.Detach();
    painter.end();
    return image;
}

// The part of the picture that holds ink, with a margin around it.
inline QImage CropToInk(const QImage& image, int margin)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return image;
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-margin, -margin, margin, margin);
    return image.copy(box.intersected(image.rect()));
}

// One measure of one laid-out staff: its device x range and the ink its
// chunks drew.
struct DrawnMeasure
{
    std::string where;  // "page p line l staff s measure m"
    double left = 0;
    double right = 0;
    std::vector<InkBox> ink;
};

// The vertical event a drawn chunk belongs to, or null.
inline const CVerticalEventChunk* EventOf(const CChunk* chunk)
{
    if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk))
        return event;
    if (const auto* duration = dynamic_cast<const CDurationChunk*>(chunk))
        return duration->GetVe();
    if (const auto* note = dynamic_cast<const CNoteChunk*>(chunk))
        return note->GetStem() != nullptr ? note->GetStem()->GetVe() : nullptr;
    return nullptr;
}

// The ink one hit rectangle of a laid-out staff draws, tagged with its chunk.
inline std::vector<InkBox> DrawRectInk(CScoreDC& dc, InkEngine& engine, CENFStaff* staff, CStaffRect* rect)
{
    dc.SetCurrentStaff(staff);
    dc.SetupDrawingPositionForStaff(staff);
    engine.boxes.clear();
    engine.chunk = rect->GetChunk();
    dc.SetDefaultColor(0, -1, 0);
    rect->Draw(&dc, 0, nullptr, false);
    dc.RestoreColor(1);
    engine.chunk = nullptr;
    return engine.boxes;
}

// The ink of every symbol of the part's first line, and the device rows of
// each staff's top and bottom lines there.
struct DrawnLine
{
    std::vector<InkBox> ink;
    std::vector<std::pair<double, double>> staffLines;  // top line y, bottom line y
};

inline DrawnLine DrawFirstLine(CPart& part)
{
    CETextStyleMgr styles = part.GetScore()->GetTextStyles();
    CScoreDC dc(&styles);
    PreparePages(part, dc);
    InkDevice device;
    QPainter painter(&device);
    CDC cdc;
    cdc.Attach(&painter);
    dc.BeginPainting(&cdc, false, false);
    DrawnLine drawn;
    if (part.GetNumberOfPages() > 0 && part.GetPage(0)->GetNumOfSystems() > 0) {
        CENFPage* page = part.GetPage(0);
        page->Draw(&dc, nullptr, nullptr);
        CENFSystem* line = page->GetENFSystem(0);
        for (int s = 0; s < line->GetNumOfStaffs(); ++s) {
            CENFStaff* staff = line->GetStaff(s);
            if (const CDCStaffInfo* info = dc.GetStaffInfo(page->GetPageNumber(), s))
                drawn.staffLines.emplace_back(info->m_nTop, info->m_nTop + 4.0 * info->m_fLineDistance);
            for (int index : staff->GetSymbolRects()) {
                CStaffRect* rect = staff->GetRectPool() != nullptr ? staff->GetRectPool()->Get(index) : nullptr;
                if (rect == nullptr || rect->GetChunk() == nullptr)
                    continue;
                const std::vector<InkBox> ink = DrawRectInk(dc, device.Engine(), staff, rect);
                drawn.ink.insert(drawn.ink.end(), ink.begin(), ink.end());
            }
        }
    }
    dc.EndPainting();
    cdc.Detach();
    painter.end();
    return drawn;
}

// Every laid-out measure of the part with the ink of its chunks: each hit
// rectangle of a staff is drawn on its own, so that each box knows its chunk.
inline std::vector<DrawnMeasure> DrawMeasures(CPart& part)
{
    CETextStyleMgr styles = part.GetScore()->GetTextStyles();
    CScoreDC dc(&styles);
    PreparePages(part, dc);
    InkDevice device;
    QPainter painter(&device);
    CDC cdc;
    cdc.Attach(&painter);
    dc.BeginPainting(&cdc, false, false);
    std::vector<DrawnMeasure> measures;
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        CENFPage* page = part.GetPage(p);
        // The whole page first, as the view paints it.
        page->Draw(&dc, nullptr, nullptr);
        InkEngine& engine = device.Engine();
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            CENFSystem* line = page->GetENFSystem(l);
            for (int s = 0; s < line->GetNumOfStaffs(); ++s) {
                CENFStaff* staff = line->GetStaff(s);
                dc.SetCurrentStaff(staff);
                dc.SetupDrawingPositionForStaff(staff);
                const std::size_t first = measures.size();
                long long x = dc.GetCurrentX();
                for (std::size_t m = 0; m < staff->GetMeasures().size(); ++m) {
                    const CMeasure* measure = staff->GetMeasures()[m];
                    DrawnMeasure drawn;
                    std::ostringstream where;
                    where << "page " << p << " line " << l << " staff " << s << " measure " << m;
                    drawn.where = where.str();
                    drawn.left = std::trunc(static_cast<double>(x) * dc.GetZoom() / 100.0);
                    x += measure->GetCurrentWidth();
                    drawn.right = std::trunc(static_cast<double>(x) * dc.GetZoom() / 100.0);
                    measures.push_back(drawn);
                }
                const std::vector<CMeasure*>& own = staff->GetMeasures();
                for (int index : staff->GetSymbolRects()) {
                    CStaffRect* rect = staff->GetRectPool() != nullptr ? staff->GetRectPool()->Get(index) : nullptr;
                    if (rect == nullptr || rect->GetChunk() == nullptr)
                        continue;
                    const CVerticalEventChunk* event = EventOf(rect->GetChunk());
                    if (event == nullptr)
                        continue;
                    const auto at = std::find(own.begin(), own.end(), event->GetMeasure());
                    if (at == own.end())
                        continue;
                    const std::vector<InkBox> drawn = DrawRectInk(dc, engine, staff, rect);
                    std::vector<InkBox>& ink = measures[first + static_cast<std::size_t>(at - own.begin())].ink;
                    ink.insert(ink.end(), drawn.begin(), drawn.end());
                }
            }
        }
    }
    dc.EndPainting();
    cdc.Detach();
    painter.end();
    return measures;
}

// Boxes overlap when they share more than a hair in both directions (the
// outlines' anti-aliased edges may touch).
inline bool InkOverlaps(const QRectF& a, const QRectF& b, double hair = 0.5)
{
    const QRectF both = a.intersected(b);
    return both.width() > hair && both.height() > hair;
}

// The collisions of one drawn measure, as readable lines: note heads or
// accidentals of different times over note heads, and heads, accidentals
// or dots beyond the measure's barlines.
inline std::vector<std::string> MeasureCollisions(const DrawnMeasure& measure)
{
    std::vector<std::string> found;
    const auto timeOf = [](const InkBox& box) {
        const CVerticalEventChunk* event = EventOf(box.chunk);
        return event != nullptr ? event->GetTimePos() : -1;
    };
    for (std::size_t i = 0; i < measure.ink.size(); ++i) {
        const InkBox& a = measure.ink[i];
        if (a.kind == InkKind::Other)
            continue;
        if (a.box.left() < measure.left - 0.5 || a.box.right() > measure.right + 0.5) {
            std::ostringstream line;
            line << measure.where << ": glyph " << a.code << " at time " << timeOf(a) << " [" << a.box.left() << ", "
                 << a.box.right() << "] beyond the barlines [" << measure.left << ", " << measure.right << "]";
            found.push_back(line.str());
        }
        if (a.kind == InkKind::Dot)
            continue;
        for (std::size_t j = 0; j < measure.ink.size(); ++j) {
            const InkBox& b = measure.ink[j];
            if (b.kind != InkKind::Head || (a.kind == InkKind::Head && j <= i) || timeOf(a) == timeOf(b))
                continue;
            if (InkOverlaps(a.box, b.box)) {
                std::ostringstream line;
                line << measure.where << ": glyph " << a.code << " at time " << timeOf(a) << " over the head at time "
                     << timeOf(b);
                found.push_back(line.str());
            }
        }
    }
    return found;
}

} // namespace qn::test
