// The logical geometry of what a graphic MIDI view draws: per line, one
// measure rectangle (qn::CMidiMeasureRect, absolute, in ticks and line
// units) per measure column, owning the event rectangles (qn::CMidiRect,
// relative to its measure rectangle; qn::CMidiPChRect draws a program
// change as a triangle).  The pieces of a note split across measures are
// linked, so that highlight, hit tests and invalidation treat the chain as
// one.  Zoomed values are int(logical x zoom) per axis.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/GDI/Colors.h"

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace qn {

class CDC;
class CMidiMeasureRect;

class CMidiRect : public IMidiViewRect
{
public:
    static constexpr COLORREF kDefaultFill = 0x0000FF;
    explicit CMidiRect(CMidiTrackEvent* event) : m_pEvent(event) {}
    // The neighbours of the chain forget this piece.
    virtual ~CMidiRect();
    CMidiRect(const CMidiRect&) = delete;
    CMidiRect& operator=(const CMidiRect&) = delete;

    // Fills the zoomed rectangle (origin at the owner's zoomed corner) and
    // outlines it when the event is selected or `outlineAll` is set.
    virtual void Draw(CDC* dc, double xZoom, double yZoom, int outlineAll);
    // +1 (on) or -1 (off) to the highlight of every piece of the chain,
    // never below 0.
    void SetSelected(bool on);
    // Leaves its chain: the neighbours forget this piece and it them.
    void Unlink();
    bool IsHighlighted() const;
    // Absolute logical rectangles of this piece and of its whole chain.
    CRect GetLogicRect() const;
    CRect GetTiedLogicRect() const;
    // The zoomed rectangle of this piece relative to its owner.
    CRect GetZoomedRect(double xZoom, double yZoom) const;
    void OnEventGone() override { m_pEvent = nullptr; }

    CRect m_rect{0, 0, 0, 0};
    CMidiTrackEvent* m_pEvent;
    CMidiMeasureRect* m_pOwner = nullptr;
    CMidiRect* m_pPrev = nullptr;
    CMidiRect* m_pNext = nullptr;
    int m_nHighlight = 0;
    COLORREF m_fillColour = kDefaultFill;
    COLORREF m_highlightColour = 0x00FF00;
    COLORREF m_outlineColour = 0x0000FF;
    bool m_bHitTestable = true;
};

class CMidiPChRect : public CMidiRect
{
public:
    using CMidiRect::CMidiRect;
    // A triangle: its flat side at the top centred on the time (left), its
    // point at the bottom; half as wide each way as it is high.
    void Draw(CDC* dc, double xZoom, double yZoom, int outlineAll) override;
    // The triangle's zoomed bounds, absolute.
    CRect GetZoomedLogicRect(double xZoom, double yZoom) const;
    // Absolute zoomed point, and absolute logical point without zoom.
    bool PtInTriangle(int x, int y, double xZoom, double yZoom) const;
    bool PtInTriangle(int x, int y) const;
};

// A value of the controllers view's lane: drawn by the view, not by itself.
class CMidiControllerRect : public CMidiRect
{
public:
    using CMidiRect::CMidiRect;
    void Draw(CDC*, double, double, int) override {}
};

class CMidiMeasureRect
{
public:
    using List = std::list<std::unique_ptr<CMidiRect>>;

    CMidiMeasureRect(CMidiMeasure* measure, const void* viewKey) : m_pMeasure(measure), m_pViewKey(viewKey) {}
    // The events forget their rectangles.
    virtual ~CMidiMeasureRect();
    CMidiMeasureRect(CMidiMeasureRect&& other) noexcept;
    CMidiMeasureRect(const CMidiMeasureRect&) = delete;
    CMidiMeasureRect& operator=(const CMidiMeasureRect&) = delete;

    // Takes the rectangle; its event records it under the view key.
    void Add(CMidiRect* rect);
    void Insert(List::iterator position, CMidiRect* rect);
    void Remove(List::iterator position);
    void Clear();
    // Takes the rectangles of `other` (left empty) and what they were made
    // from, unhighlighted; with `record` each is recorded under its event
    // again.
    void TakeRects(CMidiMeasureRect& other, bool record);
    List::iterator Find(const CMidiRect* rect);
    // By left edges, equal ones in their order.
    void Sort();

    virtual void Draw(CDC* dc, double xZoom, double yZoom);
    void DrawRepeatLastMeasure(CDC* dc, double xZoom, double yZoom);

    // The first hit-testable rectangle holding the absolute logical point
    // (edges included).
    CMidiRect* FindRect(int x, int y) const;
    // The first rectangle, hit-testable or not, whose zoomed rectangle
    // holds the absolute zoomed point.
    CMidiRect* FindRect(int x, int y, double xZoom, double yZoom) const;
    CMidiRect* FindRect(const CMidiTrackEvent* event) const;

    const List& GetRects() const { return m_rects; }
    CRect GetZoomedRect(double xZoom, double yZoom) const;

    CRect m_rect{0, 0, 0, 0};
    CMidiMeasure* m_pMeasure;
    const void* m_pViewKey;
    // The system of the column, with or without a measure of the line.
    CMidiSystem* m_pSystem = nullptr;
    int m_nOutlineAll = 0;

    // What the rectangles were made from, which a view that keeps the
    // rectangles of unchanged measures compares before it keeps them
    // (CMidiViewBase::IsMeasureRectCurrent): nothing of it is read from the
    // events.
    struct Source
    {
        // The measure's change count (CMidiMeasure::GetChangeCount); 0 for
        // rectangles not made by such a view.
        std::uint64_t changeCount = 0;
        // The column's start less its system's start, the column's length
        // and the measure's (a note at the very end is not shown).
        long offset = 0;
        long columnLength = 0;
        long measureLength = 0;
        // The line's pitch range, for a view that fits one to the line.
        int lowest = 0;
        double scale = 0;
        // Some rectangle shows a piece of a tie chain.
        bool tied = false;
        // The fill of each instrument the rectangles show, in first use.
        std::vector<std::pair<const CMidiInstrument*, COLORREF>> fills;

        // The inputs alike, the fills and the tie aside.
        bool SameInputs(const Source& other) const
        {
            return changeCount == other.changeCount && offset == other.offset &&
                   columnLength == other.columnLength && measureLength == other.measureLength &&
                   lowest == other.lowest && scale == other.scale;
        }
    };
    Source m_source;

private:
    void Forget(CMidiRect* rect);
    List m_rects;
};

inline int Zoomed(long long logical, double zoom)
{
    return static_cast<int>(static_cast<double>(logical) * zoom);
}

} // namespace qn
