// The image-association dialog: the score's pages with the scanned page each
// one shows, the pages of image files loaded into a second list, and a
// preview of the image page chosen there.  Associate gives the chosen image
// page to the chosen score page (and moves both choices on, so that repeated
// clicks pair consecutive pages); Disassociate takes every page's image
// away.  The caller fills m_ImgList before DoModal and, after OK, writes
// back the rows whose state is above 0.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/ListCtrl.h"
#include "Mac/MacOthers/Imaging/PreviewWnd.h"
#include "Score/Structure/ImgList.h"

#include <QtCore/QString>

#include <functional>
#include <vector>

namespace qn {

class CAssociateDlg : public CDialog
{
    DECLARE_DYNAMIC(CAssociateDlg)
public:
    static constexpr unsigned int kTemplate = 207;
    static constexpr int kPreviewCheck = 1040;
    static constexpr int kPageList = 1121;
    static constexpr int kPreview = 1119;
    static constexpr int kImageList = 1120;
    static constexpr int kAssociate = 1025;
    static constexpr int kLoadImage = 1024;
    static constexpr int kDisassociate = 1026;
    // Hidden setting: whether the preview is shown (kept by OK only).
    static constexpr unsigned int kPreviewSetting = 96;

    // Turns a PDF file into a TIFF file at the second path; true when the
    // TIFF holds its pages.
    using PdfConverter = std::function<bool(const QString& pdf, const QString& tiff)>;

    explicit CAssociateDlg(CWnd* pParent = nullptr);
    ~CAssociateDlg() override;

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    void OnOK() override;
    void OnCancel() override;

    // Fills the page list from m_ImgList; true when every entry got its row.
    bool InitListControl();
    // Column 1 of the row: the entry's image; false (cell unchanged) for an
    // entry without pages.
    bool SetSubItem(int row, const CImgList::Row& entry);
    // Loads the pages of one image file (a PDF converted first into the
    // TIFF of its name) into the image list; the pages added.
    int AddToListBox(const QString& path);
    void OnSelChangeList();
    void OnPreview();
    // Load Image: files chosen in an open dialog, each loaded in turn.
    void OnOther();
    void OnAssociate();
    void OnDisassociate();

    // The text of an image page: the file name, with ", p. N" for a file of
    // several pages.
    static CString ImageText(const CString& path, int page, int pageCount);
    // The image pages loaded and not associated yet, in list order.
    const std::vector<CImgList::Row>& GetImagePages() const { return m_imagePages; }

    // Filled by the caller before DoModal, read after OK.
    CImgList m_ImgList;
    int m_nParts = 0;
    // Set by the caller: without one a PDF file adds no page.
    PdfConverter m_convertPdf;

private:
    // The score entry of a page-list row, or null.
    CImgList::Row* EntryOfRow(int row);
    int SelectedImageRow() const;
    int SelectedPageRow() const;
    void SelectPageRow(int row);
    void ShowPreview(const CImgList::Row* entry);

    CListCtrl m_listCtrl;
    CPreviewWnd m_preview;
    CListBox m_listBox;
    // The rows of the image list, owned here, one per row in the same order.
    std::vector<CImgList::Row> m_imagePages;
};

} // namespace qn
