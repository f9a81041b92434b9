// The image information dialog: a page's title, page number, file type and
// folder, bits per pixel, size and resolution in pixels, inches or
// millimetres (the unit is kept in setting 193).  Through the modal seam an
// answerer receives a Dialog request named "CImageInfoDlg" whose detail
// lists the texts shown.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QStringList>

namespace qn {

struct IMGSTRUCT;

class CImageInfoDlg
{
public:
    enum Unit : int { kPixels = 0, kInches = 1, kMillimetres = 2 };

    // The texts of the size and resolution rows: width, width unit, height,
    // height unit, horizontal and vertical resolution, resolution unit.  A
    // length that a resolution of 0 cannot give is "-".
    struct Values
    {
        QString width, height, lengthUnit;
        QString xResolution, yResolution, resolutionUnit;
    };
    static Values ComputeValues(int unit, int width, int height, int xPelsPerMeter, int yPelsPerMeter);

    // Shows the dialog for a page (0-based) of an image file: a grey page
    // as its bitonal reduction, with the file's bits per pixel.  Nothing for
    // an empty path, a file that cannot be read (or went away) or a page it
    // does not have.  The dialog's result, or 0 when nothing was shown.
    static int ShowImageInfo(const CString& path, int page);
    // Shows the dialog for an image held in memory (the image facade's
    // question): title, type and folder from the path, "Current" for both
    // title and folder (and no type) when the path names no folder; `page`
    // as shown.
    static int ShowHeldImage(const IMGSTRUCT* image, const char* path, int page);

    // The image shown (not owned).
    void SetImg(const IMGSTRUCT* image) { m_image = image; }
    // Title, type (capitals) and folder from the path; the 1-based page.
    void SetInfo(const char* path, int page);
    void SetUnit(int unit) { m_unit = unit; }
    int GetUnit() const { return m_unit; }
    void SetBitDepthShown(int bits) { m_bitDepth = bits; }

    const CString& GetTitle() const { return m_title; }
    const CString& GetType() const { return m_type; }
    const CString& GetFolder() const { return m_folder; }
    int GetPage() const { return m_page; }

    // The texts shown, in form order (title, page, type, folder, bits,
    // then the Values rows).
    QStringList Texts() const;
    int DoModal();

private:
    const IMGSTRUCT* m_image = nullptr;
    CString m_title;
    CString m_type;
    CString m_folder;
    int m_page = 0;
    int m_unit = kPixels;
    int m_bitDepth = 0;
};

} // namespace qn
