// Draws a chord symbol: the fret grid with open-string circles, muted-string
// crosses, finger dots and barré arcs, the fret-shift label beside the grid,
// and the chord name above the grid or alone.  The chord chunk makes one per
// paint; the score drawing context calls Draw with the device, the music
// font, the place, the diagram size and the zoom.
//
// Chord data: the grid byte holds the strings n (high four bits) and the
// horizontal lines f (low four bits, nut and frets); a byte of 0 in either
// half is drawn as 6 strings or 5 lines.  Each string's word: bits 0-3 the
// mark's fret, bits 4-5 the mark (1 a dot, or an open circle at fret 0; 2 a
// cross), bit 7 a barré arc beginning, bits 8-11 its fret, bits 12-15 the
// string where it ends.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"

namespace qn {

class CDC;
class COrlaneFont;
struct CGuitarChunkData;

class CGuitarChordChunkDrawer
{
public:
    // What Draw shows: the grid with a small name above it, the grid only,
    // or the name only.
    enum Part { kGridAndName = 0, kGridOnly = 1, kNameOnly = 2 };

    // The chord stays the caller's; the drawer works on a copy of it, so
    // drawing never changes the chord a score holds.
    CGuitarChordChunkDrawer(const CGuitarChunkData* data, const CString& name, const tagLOGFONTA& font,
                            unsigned colour);
    virtual ~CGuitarChordChunkDrawer() = default;

    void SetScaleMode(int mode) { m_nScaleMode = mode; }
    int GetScaleMode() const { return m_nScaleMode; }

    // x is the grid's horizontal centre, y its bottom line, size the diagram
    // size in percent, zoom in percent.  When given, stringXs receives the x
    // of each string line (at most 15) and fretYs the y of each horizontal
    // line (at most 15).
    void Draw(CDC* dc, COrlaneFont* font, int x, int y, int size, double zoom, int* stringXs, int* fretYs,
              unsigned gridColour, unsigned markColour, unsigned flags, int part) const;

    const CGuitarChunkData* GetChord() const { return m_pData; }
    const CString& GetName() const { return m_name; }
    const tagLOGFONTA& GetFont() const { return m_font; }
    unsigned GetColor() const { return m_nColour; }

    // The metrics of a diagram of size c at zoom z (S = z x 28.3464... / 100).
    struct Metrics
    {
        int stringSpacing;  // dx
        int fretSpacing;    // dy
        int fretSpacingUp;  // the grid's upward placement step (negative)
        int lineWidth;
        int nutThickness;
        int markRadius;
        int markLift;
        int markDrop;
    };
    static Metrics ComputeMetrics(double zoom, int size);

private:
    const CGuitarChunkData* m_pData;
    CString m_name;
    tagLOGFONTA m_font;
    unsigned m_nColour;
    int m_nScaleMode = 0;
};

} // namespace qn
