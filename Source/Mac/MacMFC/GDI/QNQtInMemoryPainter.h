// A painter over a caller's pixel buffer: width x height pixels of 32-bit
// premultiplied ARGB, rows of width x 4 bytes.  The buffer is not copied and
// stays the caller's; it holds what was painted.
#pragma once

#include <QtGui/QPainter>

class QImage;

namespace qn {

class QNQtInMemoryPainter : public QPainter
{
public:
    QNQtInMemoryPainter(unsigned char* pixels, int width, int height);
    ~QNQtInMemoryPainter();

    QNQtInMemoryPainter(const QNQtInMemoryPainter&) = delete;
    QNQtInMemoryPainter& operator=(const QNQtInMemoryPainter&) = delete;

private:
    QImage* m_pImage;
};

} // namespace qn
