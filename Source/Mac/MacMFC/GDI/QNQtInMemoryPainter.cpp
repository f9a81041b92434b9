#include "Mac/MacMFC/GDI/QNQtInMemoryPainter.h"

#include <QtGui/QImage>

namespace qn {

QNQtInMemoryPainter::QNQtInMemoryPainter(unsigned char* pixels, int width, int height)
    : m_pImage(new QImage(pixels, width, height, width * 4, QImage::Format_ARGB32_Premultiplied))
{
    begin(m_pImage);
}

QNQtInMemoryPainter::~QNQtInMemoryPainter()
{
    if (isActive())
        end();
    delete m_pImage;
}

} // namespace qn
