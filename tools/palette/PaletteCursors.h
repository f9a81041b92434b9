// The editor's mouse cursors: the insertion and deletion cursors of the
// palette tools, the note cursors in their stem and beam forms and the
// named cursors of the editing modes, each drawn into a 32 x 32 picture
// with its hot spot and written as a Windows cursor file.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <vector>

namespace qn::palette {

inline constexpr int kCursorSize = 32;

struct CursorDescription
{
    std::vector<unsigned int> ids;  // the cursor identifiers that name the file
    QString file;                   // the file name under :/cursors/palettes/
    QString label;                  // what the cursor shows (for the table's comments)
    // Draws the picture into a transparent 32 x 32 image and gives the hot
    // spot; empty for a row whose file the program does not hold.
    std::function<QImage(QPoint& hotSpot)> draw;
};

// Every cursor of the table, each file once.
const std::vector<CursorDescription>& PaletteCursors();

// The bytes of a Windows cursor file of one 32-bit image with its alpha
// and a mask, with the hot spot.
QByteArray CursorFileBytes(const QImage& image, QPoint hotSpot);

} // namespace qn::palette
