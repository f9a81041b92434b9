// Helpers of the drawing-context tests: a framework drawing context that
// writes every selection, clip and drawing call with its arguments instead
// of painting, and a score drawing context with one registered page.
#pragma once

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Mac/MacMFC/GDI/Rgn.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Drawing/OrlaneFont.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Settings/ETextStyleMgr.h"
#include "Score/Structure/Score.h"

#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {

// A page of the default template that belongs to no part: the drawing
// context only registers pages and looks them up.
struct TestPage : CENFPage
{
    TestPage() : CENFPage(CPageInfo(), 0, nullptr) {}
};

// Records calls as text lines: "rect 1 2 3 4", "pen 0xCC 0 0", ...
class RecordingCDC : public CDC
{
public:
    using CDC::SelectObject;

    CPen* SelectObject(CPen* pen) override
    {
        if (pen == nullptr) {
            Add("pen none");
        } else {
            tagLOGPEN log{};
            pen->GetLogPen(&log);
            Add("pen " + Hex(log.lopnColor) + " " + std::to_string(log.lopnWidth.x) + " " +
                std::to_string(log.lopnStyle));
        }
        return CDC::SelectObject(pen);
    }
    CBrush* SelectObject(CBrush* brush) override
    {
        if (brush == nullptr) {
            Add("brush none");
        } else {
            tagLOGBRUSH log{};
            brush->GetLogBrush(&log);
            Add("brush " + Hex(log.lbColor));
        }
        return CDC::SelectObject(brush);
    }
    COLORREF SetTextColor(COLORREF colour) override
    {
        Add("text colour " + Hex(colour));
        return CDC::SetTextColor(colour);
    }
    int SetROP2(int mode) override
    {
        Add("rop " + std::to_string(mode));
        return 0;
    }
    int SelectClipRgn(CRgn* region) override
    {
        if (region == nullptr) {
            Add("clip off");
        } else {
            tagRECT box{};
            region->GetRgnBox(&box);
            Add("clip", {box.left, box.top, box.right, box.bottom});
        }
        return CDC::SelectClipRgn(region);
    }
    CPoint MoveTo(int x, int y) override
    {
        Add("move", {x, y});
        return CDC::MoveTo(x, y);
    }
    int LineTo(int x, int y) override
    {
        Add("line", {x, y});
        return CDC::LineTo(x, y);
    }
    int Rectangle(int x1, int y1, int x2, int y2) override
    {
        Add("rect", {x1, y1, x2, y2});
        return 1;
    }
    int Ellipse(int x1, int y1, int x2, int y2) override
    {
        Add("ellipse", {x1, y1, x2, y2});
        return 1;
    }
    int Polygon(const tagPOINT* points, int count) override
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(points[i].x);
            values.push_back(points[i].y);
        }
        Add("polygon", values);
        return 1;
    }
    int PolyBezier(const tagPOINT* points, int count) override
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i) {
            values.push_back(points[i].x);
            values.push_back(points[i].y);
        }
        Add("bezier", values);
        return 1;
    }
    // The opacity in percent.
    double Mac_SetOpacity(double opacity) override
    {
        Add("opacity", {static_cast<int>(opacity * 100 + 0.5)});
        const double before = m_opacity;
        m_opacity = opacity;
        return before;
    }
    void Mac_DragRect(const CRect* rect) override { Add("drag", {rect->left, rect->top, rect->right, rect->bottom}); }
    void DrawBitmap(const CRect& destination, const CBitmap&, const CRect& source) override
    {
        Add("bitmap", {destination.left, destination.top, destination.right, destination.bottom, source.left,
                       source.top, source.right, source.bottom});
    }
    int DrawText(const char* text, int count, tagRECT* rect, unsigned int format) override
    {
        Add("drawtext", {rect->left, rect->top, rect->right, rect->bottom, static_cast<int>(format)});
        calls.back() += " " + std::string(text, static_cast<std::size_t>(count));
        return 0;
    }
    // Glyphs and texts of the music font: the point and the codes.
    int TextOut(int x, int y, const char* text, int count) override
    {
        Add("glyph", {x, y});
        std::ostringstream codes;
        for (int i = 0; i < count; ++i)
            codes << ' ' << static_cast<int>(static_cast<unsigned char>(text[i]));
        calls.back() += codes.str();
        return 1;
    }

    // The calls whose line starts with `prefix`.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> kept;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                kept.push_back(call);
        return kept;
    }

    static std::string Hex(unsigned value)
    {
        std::ostringstream text;
        text << "0x" << std::hex << std::uppercase << value;
        return text.str();
    }

    std::vector<std::string> calls;

private:
    double m_opacity = 1.0;
    void Add(const std::string& name, const std::vector<int>& values = {})
    {
        std::ostringstream text;
        text << name;
        for (int value : values)
            text << ' ' << value;
        calls.push_back(text.str());
    }
};

// The glyph calls the music font makes for `draw` when set up as the score
// drawing context sets it up (line distance, typical distance, zoom).
inline std::vector<std::string> FontGlyphs(int lineDistance, int typical, double zoom,
                                           const std::function<void(COrlaneFont&)>& draw)
{
    RecordingCDC dc;
    COrlaneFont font;
    font.Use(&dc, lineDistance, typical, zoom);
    draw(font);
    return dc.Only("glyph");
}

// A staff of OnePage: its distances (page units), number, and its place
// in barline groups and ossia zones.
struct PageStaff
{
    int spaceAbove;
    int lineDistance;
    int spaceBelow;
    int number;
    bool joinedAbove = false;
    bool notLastOfGroup = false;
    bool ossia = false;
    std::vector<CENFOssiaEnds> zones = {};
    int lineX = 0;  // the staff's left end from the page's left edge
};

// The extended pitch of a staff pitch on the own staff (selector 0x80000,
// as point queries set it), with a fraction of a step.
constexpr int OwnEx(int pitch, int fraction = 0)
{
    return (0x80000 | pitch) * 256 + fraction;
}

// A drawing context with one page (origin 0, 0) holding five-line staves
// (page units), painting on a recording device, with the standard text
// styles.  At the default zoom 10 the first staff has its top line at y 100
// and a line distance of 20 pixels.
struct OnePage
{
    using Staff = PageStaff;

    explicit OnePage(const std::vector<Staff>& staves = {{1000, 200, 400, 0}}, double zoom = 10.0)
        : enfStaves(staves.size()), dc(&styles)
    {
        dc.SetZoom(zoom);
        dc.BeginCalculations(static_cast<ViewModeType>(4));
        dc.CalculatePage(&page, 20000, 30000, 0, 0, 0, 0, 0, 0, false);
        for (std::size_t i = 0; i < staves.size(); ++i)
            dc.CalculateStaff(staves[i].number, &enfStaves[i], staves[i].lineX, staves[i].spaceAbove,
                              staves[i].lineDistance, staves[i].spaceBelow, static_cast<int>(staves.size()),
                              staves[i].joinedAbove, staves[i].notLastOfGroup, i == 0, i + 1 == staves.size(),
                              staves[i].ossia, staves[i].zones, 0x8008, 0x8000);
        dc.FinishCalculations();
        dc.BeginPainting(&device, false, false);
        if (!enfStaves.empty())
            dc.SetCurrentStaff(&enfStaves[0]);
    }

    TestPage page;
    std::vector<CENFStaff> enfStaves;
    CETextStyleMgr styles;
    CScoreDC dc;
    RecordingCDC device;
};

// The glyph calls of `draw` at a line distance (also the typical distance)
// and zoom.
inline std::vector<std::string> Glyphs(const std::function<void(COrlaneFont&)>& draw, int lineDistance = 20,
                                       double zoom = 10.0)
{
    return FontGlyphs(lineDistance, lineDistance, zoom, draw);
}

// Drawing operations of the context by name, for checks over all of them.
using NamedDrawing = std::pair<const char*, std::function<void(CScoreDC&)>>;

// Each operation, on a fresh page made ready by `prepare` and with a colour
// set, draws something and leaves the pen, brush and text-colour stacks and
// the current x as it found them.
inline void ExpectDrawingKeepsTheStacks(const std::vector<NamedDrawing>& operations,
                                        const std::function<void(OnePage&)>& prepare = [](OnePage&) {})
{
    for (const auto& [name, draw] : operations) {
        OnePage page;
        prepare(page);
        page.dc.SetColor(0x123456);
        page.device.calls.clear();
        const std::size_t pens = page.dc.PenDepth();
        const std::size_t brushes = page.dc.BrushDepth();
        const std::size_t texts = page.dc.TextColourDepth();
        const int x = page.dc.GetCurrentX();
        draw(page.dc);
        EXPECT_FALSE(page.device.calls.empty()) << name;
        EXPECT_EQ(page.dc.PenDepth(), pens) << name;
        EXPECT_EQ(page.dc.BrushDepth(), brushes) << name;
        EXPECT_EQ(page.dc.TextColourDepth(), texts) << name;
        EXPECT_EQ(page.dc.GetCurrentX(), x) << name;
        page.dc.RestoreColor(1);
    }
}

// Each operation draws nothing once painting has ended, nor on a page
// without staves.
inline void ExpectNothingWithoutADeviceOrAStaff(const std::vector<NamedDrawing>& operations,
                                                const std::function<void(OnePage&)>& prepare = [](OnePage&) {})
{
    for (const auto& [name, draw] : operations) {
        OnePage page;
        prepare(page);
        page.dc.EndPainting();
        page.device.calls.clear();
        draw(page.dc);
        EXPECT_EQ(page.device.calls, std::vector<std::string>{}) << name;

        OnePage empty({}, 10.0);
        empty.device.calls.clear();
        draw(empty.dc);
        EXPECT_EQ(empty.device.calls, std::vector<std::string>{}) << name;
    }
}

} // namespace qn::test
