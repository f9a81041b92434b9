// The widget of a colour swatch: a frame that shows one colour.
#pragma once

#include "Mac/MacMFC/GDI/Colors.h"

#include <QtWidgets/QFrame>

namespace qn {

class QNQtStaticColor : public QFrame
{
    Q_OBJECT
public:
    explicit QNQtStaticColor(QWidget* parent = nullptr) : QFrame(parent) {}
};

// Makes a frame fill its background with the colour (0x00BBGGRR): a fresh
// default palette whose window role is that colour in every colour group.
void SetFrameColor(QFrame* frame, COLORREF colour);

} // namespace qn
