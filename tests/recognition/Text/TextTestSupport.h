// Pages of printed text for the text engines' tests: drawn with Qt, held as
// the page bitmap (rows bottom-up, a set bit is ink) and as a Leptonica
// picture, as the recognition run hands pages to the engines.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Text/QNPix.h"
#include "Recognition/Text/TextSymbolSource.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <leptonica/allheaders.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace texttest {

inline std::string Str(const qn::CString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

struct Text
{
    std::string text;
    int x;        // left
    int baseline;
    int pixelSize;
    const char* family = "DejaVu Sans";
};

class Page
{
public:
    Page(int width, int height, const std::vector<Text>& texts, int resolution = 300)
        : m_width(width), m_height(height), m_image(width, height, QImage::Format_Grayscale8)
    {
        m_image.fill(255);
        {
            QPainter painter(&m_image);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.setPen(Qt::black);
            for (const Text& t : texts) {
                QFont font(t.family);
                font.setPixelSize(t.pixelSize);
                painter.setFont(font);
                painter.drawText(t.x, t.baseline, QString::fromUtf8(t.text.c_str()));
            }
        }
        Build(resolution);
    }

    // A page of the given ink.
    Page(int width, int height, const std::function<bool(int, int)>& ink, int resolution = 300)
        : m_width(width), m_height(height), m_image(width, height, QImage::Format_Grayscale8)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                m_image.scanLine(y)[x] = ink(x, y) ? 0 : 255;
        Build(resolution);
    }

    qn::RecogImg Images() const
    {
        qn::RecogImg images;
        images.bitmap = reinterpret_cast<qn::tagBITMAPINFO*>(const_cast<unsigned char*>(m_dib.data()));
        images.pix = m_pix.Get();
        return images;
    }
    Pix* GetPix() const { return m_pix.Get(); }
    bool Ink(int x, int y) const { return m_image.constScanLine(y)[x] < 128; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The smallest rectangle holding the ink within area (right and bottom
    // exclusive); empty when there is none.
    qn::CRect InkBox(const qn::CRect& area) const
    {
        qn::CRect box(1 << 30, 1 << 30, -1, -1);
        for (int y = std::max(0, area.top); y < std::min(m_height, area.bottom); ++y)
            for (int x = std::max(0, area.left); x < std::min(m_width, area.right); ++x)
                if (Ink(x, y))
                    box = qn::CRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                    std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
        return box.right < 0 ? qn::CRect(0, 0, 0, 0) : box;
    }

private:
    void Build(int resolution)
    {
        Pix* pix = pixCreate(m_width, m_height, 1);
        pixSetResolution(pix, resolution, resolution);
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (Ink(x, y))
                    pixSetPixel(pix, x, y, 1);
        m_pix.Reset(pix);
        m_dib = qn::qn_pix::ToBitonalDib(pix);
    }

    int m_width;
    int m_height;
    QImage m_image;
    std::vector<unsigned char> m_dib;
    qn::QNPix m_pix;
};

// Text symbols given by the test: one answer for every single symbol, a
// list for every rectangle.
class ScriptedSymbols : public qn::CTextSymbolSource
{
public:
    vireo::SymbolData single;
    std::vector<std::shared_ptr<vireo::ComplexSymbolData>> symbols;
    mutable std::vector<vireo::Rect> asked;

    vireo::SymbolData RecognizeTextSymbol(const vireo::Rect& rect) const override
    {
        asked.push_back(rect);
        return single;
    }
    void RecognizeTextSymbols(const vireo::Rect& rect, std::vector<std::shared_ptr<vireo::ComplexSymbolData>>& out,
                              unsigned int) const override
    {
        asked.push_back(rect);
        out.insert(out.end(), symbols.begin(), symbols.end());
    }
};

inline std::shared_ptr<vireo::ComplexSymbolData> Symbol(int x, int y, int w, int h,
                                                        std::vector<vireo::SymbolCandidate> candidates)
{
    auto s = std::make_shared<vireo::ComplexSymbolData>();
    s->rect = vireo::Rect{x, y, w, h};
    s->candidates = std::move(candidates);
    return s;
}

// The candidate of a character type (character code - 31).
inline vireo::SymbolCandidate Of(char c, float p, uint32_t flags = 0)
{
    return vireo::SymbolCandidate{static_cast<vireo::SymbolType>(static_cast<unsigned char>(c) - 31), p, flags};
}

// One application for the fonts the pages are drawn with and for the engines' resource folder.
class CoreApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            m_app = new QGuiApplication(m_argc, m_argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[32] = "qn_recognition_tests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication* m_app = nullptr;
};

// A score creator that records the text engines' insertions as lines of text.
class RecordingCreator : public qn::CLocScoreCreator
{
public:
    std::vector<std::string> calls;

    bool InsertDynamics(const qn::CRect& r, int v) override { return Add("dynamics", r, v, ""); }
    bool InsertCrescendo(const qn::CRect& r, int v, const std::string& t) override
    {
        return Add("crescendo", r, v, t);
    }
    bool InsertTempoChange(const qn::CRect& r, int v, const std::string& t) override
    {
        return Add("tempo change", r, v, t);
    }
    bool InsertTempo(const qn::CRect& r, int v, const std::string& t) override { return Add("tempo", r, v, t); }
    bool InsertJump(const qn::CRect& r, int v, const std::string& t) override { return Add("jump", r, v, t); }
    bool InsertTrill(const qn::CRect& r) override { return Add("trill", r, 0, ""); }
    bool InsertOctave(const qn::CRect& r, int v) override { return Add("octave", r, v, ""); }
    bool InsertTextToCurrentStaff(const qn::CRect& r, const std::string& t) override { return Add("text", r, 0, t); }

private:
    bool Add(const char* what, const qn::CRect& r, int value, const std::string& text)
    {
        std::ostringstream out;
        out << what << " " << value << " " << text << " @" << r.left << "," << r.top << "," << r.right << ","
            << r.bottom;
        calls.push_back(out.str());
        return true;
    }
};

} // namespace texttest
