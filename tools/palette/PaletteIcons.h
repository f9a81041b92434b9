// The palette icons: one drawing per palette tool, which the generator
// writes as the tool's pictures under :/icons/palettes/ (each in three inks,
// in the first series and, where the bitmap table has rows for them, in the
// 30 x 30 "_ls" series) and which the tool cursors carry on their badges.
#pragma once

#include "Sketch.h"

#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace qn::palette {

struct IconDescription
{
    int command;          // the command identifier of the tool
    const char* name;     // the tool's name: the title of its files
    QSize size;           // the first series' canvas
    double staffSpace;    // pixels per staff space of its music glyphs
    std::function<void(Sketch&)> draw;
    // The stem of its files under :/icons/palettes/ ("Clefs/c01": the files
    // Clefs/c01_color.svg, ..._white.svg, ..._grey.svg and the "_ls_" forms).
    const char* stem = nullptr;
    // The picture of the 30 x 30 series when it is not the first series'
    // drawing made to fit; empty: that drawing.
    std::function<void(Sketch&)> small = {};
};

// The canvases: the tall pictures of clefs, octave lines, signatures and
// barlines, the wide ones of repeat marks, tempo and dynamics, and the
// square ones of the other tools and of the whole "_ls" series.
inline constexpr QSize kSquareCanvas(30, 30);
inline constexpr QSize kTallCanvas(30, 45);
inline constexpr QSize kWideCanvas(68, 30);

// A number or letter in a ring (the rehearsal marks' tools).
std::function<void(Sketch&)> CircledDrawing(const QString& text);

// A number or letter in a ring (the rehearsal marks' tools).
std::function<void(Sketch&)> CircledDrawing(const QString& text);

// Every icon, each command and each stem once.
const std::vector<IconDescription>& PaletteIcons();

} // namespace qn::palette
