// The program's button pictures: every picture row of the bitmap table
// outside the symbol palettes (the window buttons, the tab bar, the consoles,
// the task window, the status bar, the chord-frame tools) and the files the
// program names by path, each with its canvas, inks and drawing.
#pragma once

#include "Pictogram.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace qn::pictograms {

struct PictureFile
{
    QString path;   // ":/icons/..."
    QString title;  // what the picture shows
    QSize canvas;
    bool png = false;
    Inks inks;
    std::function<void(Pictogram&)> draw;
    QSizeF design;  // the size it is drawn at (empty: the canvas)
    QString family; // for the contact sheets
};

// The picture rows of the table's list (the rows "(no image)" and the
// palettes' rows left out), the rows a control asks for although the list
// holds no picture under them, and the files named by path.  A path the
// generator has no drawing for is reported in `missing`.
std::vector<PictureFile> PictureFiles(std::vector<QString>* missing);

} // namespace qn::pictograms
