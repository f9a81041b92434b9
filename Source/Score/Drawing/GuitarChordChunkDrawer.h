// What the drawing context needs to draw a chord symbol: the chord, its
// name, the name's font and colour.  The diagram itself (grid, dots, open
// and muted marks, barré arcs) is drawn by the drawing context from these.
#pragma once

#include "Mac/MacMFC/Core/String.h"

namespace qn {

struct CGuitarChunkData;

struct GuitarChordFont
{
    CString face;
    int weight = 0;  // 700 bold
    bool italic = false;
    int height = 0;  // negative: character height
};

class CGuitarChordChunkDrawer
{
public:
    CGuitarChordChunkDrawer(const CGuitarChunkData& chord, const CString& name, const GuitarChordFont& font,
                            unsigned color)
        : m_chord(chord), m_name(name), m_font(font), m_nColor(color)
    {
    }

    const CGuitarChunkData& GetChord() const { return m_chord; }
    const CString& GetName() const { return m_name; }
    const GuitarChordFont& GetFont() const { return m_font; }
    unsigned GetColor() const { return m_nColor; }

private:
    const CGuitarChunkData& m_chord;
    CString m_name;
    GuitarChordFont m_font;
    unsigned m_nColor;
};

} // namespace qn
