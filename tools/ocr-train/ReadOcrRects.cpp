// Reads the text of rectangles of a page image with the character
// recognizer, blob by blob, as the in-house engine will: the rectangle's
// image is cut into blobs and lines by the text area, and every blob of a
// line is recognized with the area image for the second look.
//
//   ReadOcrRects page.png rects.txt
//
// rects.txt: one rectangle a line, "left top right bottom" in page pixels
// (anything after is ignored).  Output: one line per rectangle, the
// recognized characters of its blobs in line order ("*" for a rejection).
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/DocArea.h"
#include "Recognition/ocr/OCR.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ReadOcrRects page.png rects.txt\n");
        return 2;
    }
    const QImage page = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_Grayscale8);
    if (page.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::ifstream rects(argv[2]);
    std::string line;
    qn::COCR ocr;
    while (std::getline(rects, line)) {
        std::istringstream in(line);
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        if (!(in >> left >> top >> right >> bottom))
            continue;
        left = std::max(0, left);
        top = std::max(0, top);
        right = std::min(page.width(), right);
        bottom = std::min(page.height(), bottom);
        const int w = std::max(1, right - left);
        const int h = std::max(1, bottom - top);
        auto cut = [&] {
            auto image = new qn::CImage(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->SetAtXY(x, y, page.pixelColor(left + x, top + y).red() < 128 ? 1 : 0);
            return image;
        };
        std::unique_ptr<qn::CImage> area(cut());
        qn::CDocArea doc;
        doc.SetImage(cut());
        doc.OCR();
        ocr.SetImage(area.get(), left, top);
        std::string text;
        for (const auto& docLine : doc.Lines()) {
            if (!text.empty())
                text += ' ';
            ocr.Results().GetResults().clear();
            for (const qn::CBlob& blob : docLine->Blobs()) {
                qn::COCRInfo info;
                ocr.Recognize(blob, info);
            }
            // The store keeps the pieces left to right.
            for (const qn::COCRInfo& s : ocr.Results().GetResults())
                text += s.Recognized.GetString();
        }
        std::cout << text << '\n';
    }
    return 0;
}
