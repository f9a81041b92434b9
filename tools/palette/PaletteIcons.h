// The palette icons: one drawing per command of the symbol palette.
#pragma once

#include "Sketch.h"

#include <QtCore/QSize>

#include <functional>
#include <vector>

namespace qn::palette {

struct IconDescription
{
    int command;          // the command identifier; the file is <command>.svg
    const char* name;     // what the icon shows (for the table's comments)
    QSize size;           // the button's size
    double staffSpace;    // pixels per staff space of its music glyphs
    std::function<void(Sketch&)> draw;
};

// Every icon, each command once.
const std::vector<IconDescription>& PaletteIcons();

} // namespace qn::palette
