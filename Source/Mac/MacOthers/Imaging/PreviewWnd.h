// The preview of a page: a static control that shows a bitonal page
// reduced by a whole factor into its client area as a grey picture (each
// block of pixels one grey level, darkened by a curve so that a 300-dpi page
// reads well when small), centred, with an optional frame; and the area of
// the page that holds content.
//
// Bound to a label (Attach), the control takes its client size from the
// label and shows the picture as the label's pixmap; unbound, its owner
// sets the client size and paints it where it likes (Paint).
#pragma once

#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"

#include <QtGui/QImage>

#include <memory>

class QPainter;

namespace qn {

struct IMGSTRUCT;
class CGear;

// The page preview control (Mac/MacOthers/Imaging/PreviewWnd.h: qn::CPreviewWnd, a static control over
// a label: a bitonal page, from memory, an image facade or page n of a file, reduced by a whole factor
// into grey and shown as the label's pixmap, the content area found by its seven-row rule; the
// recognition dialog's "Preview" tab, the scan dialog and the image information dialog use it)
class CPreviewWnd : public CStatic
{
    DECLARE_DYNAMIC(CPreviewWnd)
public:
    CPreviewWnd();
    ~CPreviewWnd() override;

    // The reduction factor (at least 1) that fits a page of w x h into a
    // client area of cw x ch; 0 for an empty client area or page.
    static int ReductionFactor(int cw, int ch, int w, int h);

    // The size of the client area the picture is made for.
    void SetClientSize(int width, int height);
    // Makes the picture of the page (ink in set bits); a page that is not
    // bitonal gives an empty picture of the display size.  False for a null
    // page or an empty client area.
    bool SetPreviewImage(const IMGSTRUCT* image);
    void Clear();
    // Page `page` (1-based) of the image file, made bitonal without asking;
    // a null path only clears the picture and gives false.  A file that
    // cannot be opened raises CFileException* to the caller; a page that
    // cannot be read gives false and an empty picture.
    bool SetPreviewImage(const char* path, int page);
    // The page of an image facade (background in set bits).  With
    // `keepCopy` the control keeps a copy of it, on which GetImageRect then
    // finds the content; without, the picture alone is kept.  False when
    // the facade holds no page.
    bool SetPreviewImage(CGear& gear, bool keepCopy);
    // The page behind a facade's image handle (background in set bits),
    // borrowed for the picture; with `keepCopy` the control keeps a copy as
    // for the facade form.  False for a null handle or image.
    bool SetPreviewImage(IMGSTRUCT** handle, bool keepCopy);
    // Shows the picture on the bound label (its pixmap), sized to it; for
    // an unbound control nothing.  GUI thread.
    void Refresh();

    // Painting shows the picture inverted (black for white).
    void SetInverted(bool inverted) { m_inverted = inverted; }
    bool IsInverted() const { return m_inverted; }

    int GetFactor() const { return m_factor; }
    const QImage& GetDisplayBitmap() const { return m_display; }
    // The frame drawn over the picture, in its pixels (empty: none).
    CRect m_selection;

    // Fills the client rectangle with the button colour, the picture centred
    // in it (inverted when asked), and the frame.
    void Paint(QPainter& painter, const QRect& client) const;

    // The content of the page shown (the rows and 8-pixel strips whose share
    // of ink lies strictly between 0.5 % and 99.5 %, a run of seven rows
    // making an edge), with a margin of 1/32 of the page, in picture pixels;
    // false when there is none.
    bool GetImageRect(CRect& rect) const;
    // The same on any bitonal page, in page pixels, without the margin.
    static bool ContentRect(const IMGSTRUCT* page, CRect& rect);

private:
    // Builds the picture; `inkInSetBits` false for a page whose background
    // is in set bits (the image facade's pages).
    bool Build(const IMGSTRUCT* image, bool inkInSetBits);
    // The bound label's client size, when bound.
    void TakeClientSizeFromLabel();

    // The copy of a facade's page kept for GetImageRect.
    std::unique_ptr<CGear> m_own;
    QImage m_display;
    const IMGSTRUCT* m_image = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_factor = 0;
    bool m_inverted = false;
};

} // namespace qn
