// The Document Page Setup dialog: which page layout each page of a score
// (or of a score about to be made) uses.  The opener fills the page-template
// set and the number of parts, runs the dialog and, after OK (1) or Apply
// (20900), reads the set and the all-parts flag back; Fit to Page ends with
// 10.  The user's library of page layouts is edited in the same dialog.
//
// The library lives in "Pages/pages.qnp" in the user directory: the version
// tag "VER 008" (an ENF string), a one-byte count and that many page records
// in their ENF form, numbers big-endian.  Without a readable file of that
// version the library is the 24 default layouts.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"

#include <QtCore/QByteArray>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qn {

// Page setup dialogs (PageSetup/): the Document Page Setup dialog
// (Dialogs/PageSetup/DialogDocumentPageSetup.h: the document layout, paper and orientation of a
// page-template set and a library layout per page position; the user's library "Pages/pages.qnp"
// edited in place, Add refusing a 256th layout; OK 1, Apply 20900, Fit to Page 10; a selected layout
// the library does not hold keeps it open; CreateHidden and AutoCenterOnPage centre a recognized page
// without showing it), the Page Margins dialog (Dialogs/PageSetup/PageTemplateSettings.h: one layout's
// paper, orientation, size, margins and name in the unit of setting 48, margins dragged on the
// preview; OK refuses margins that leave no room) and its preview (Dialogs/PageSetup/PagePreviewWnd.h:
// the page centred with its shadow and margin lines; a preview without a size draws nothing)
class CDialogDocumentPageSetup : public CDialog
{
    DECLARE_DYNAMIC(CDialogDocumentPageSetup)
public:
    static constexpr unsigned int kTemplateId = 336;

    // End codes besides OK and Cancel.
    static constexpr int kApply = 20900;
    static constexpr int kFitToPage = 10;
    // The Format Score command the dialog posts.
    static constexpr unsigned int kFormatScoreCommand = 32947;

    static constexpr int kLayoutGroup = 2063;
    static constexpr int kLayoutCombo = 2038;
    static constexpr int kPaperGroup = 2064;
    static constexpr int kPaperCombo = 2036;
    static constexpr int kOrientationGroup = 2074;
    static constexpr int kOrientationCombo = 2055;
    static constexpr int kPagesGroup = 2066;
    static constexpr int kFrontLabel = 2067;
    static constexpr int kFrontCombo = 2069;
    static constexpr int kCenterLabel = 2068;
    static constexpr int kCenterCombo = 2049;
    static constexpr int kLeftLabel = 2071;
    static constexpr int kLeftCombo = 2070;
    static constexpr int kRightLabel = 2072;
    static constexpr int kRightCombo = 2073;
    static constexpr int kLibraryGroup = 2065;
    static constexpr int kLibraryList = 2056;
    static constexpr int kAddButton = 2060;
    static constexpr int kEditButton = 2061;
    static constexpr int kRemoveButton = 2062;
    static constexpr int kAllPartsCheck = 1158;
    static constexpr int kFormatScoreButton = 2187;

    // Document layouts (the set's mode).
    enum Layout { kFromRecognition = 0, kLooseLeaf = 1, kLooseLeafHeader = 2, kFacing = 3, kFacingHeader = 4,
                  kCenterOnPage = 5 };

    explicit CDialogDocumentPageSetup(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    // Takes the selections and writes the library; 1.  A selected layout
    // the library does not hold keeps the dialog open.
    void OnOK() override;

    // Made and initialised without showing it (fitting to the page); true
    // when it was made.
    bool CreateHidden();

    // The library of page layouts.  The file's count is one byte: it holds
    // at most this many.
    static constexpr int kMaxPageLayouts = 255;
    static constexpr const char* kPageLayoutsVersion = "VER 008";
    // The path of "pages.qnp"; with `create` its folder is made first.
    CString CreateFullFileName(bool create);
    // Reads the library from the file.  A missing file, another version or
    // a damaged file gives the defaults; a file that was there but did not
    // read is kept as "pages.qnp.bak" before the next Save replaces it.
    void Load();
    // Writes the library (its first 255 layouts), replacing the file only
    // once the new one is whole.  Failures are silent.
    void Save();
    // The library becomes the 24 default layouts: A4, Letter and Legal in
    // portrait, then in landscape, each as header, centred, left and right
    // page.
    void CreateDefaultPageLayouts();
    // The layouts of a file's bytes; false, `layouts` unchanged, when they
    // are not a whole library of this version.
    static bool ReadPageLayouts(const QByteArray& bytes, std::vector<CPageInfo>& layouts);
    // Whether the library has room for one more layout.
    bool CanAddPageLayout() const { return static_cast<int>(m_PageLayouts.size()) < kMaxPageLayouts; }
    // 1 when the set holds no templates of recognized pages, 2 otherwise.
    int GetDocumentLayoutSet() const;
    // Centres the recognized page on the paper of the set, turned as the
    // page is, and ends as OK; 1.
    int AutoCenterOnPage();

    // The first library layout shown by `text`, or null.
    const CPageInfo* FindPageInfoByDescr(const CString& text) const;
    // The paper of the set's reference page: 0 to 2 by its portrait size,
    // 3 for any other size or layout.
    int FindPageSize() const;
    int FindPageOrientation() const { return m_PageInfoManager.m_nOrientation; }
    // The selected document layout becomes the set's.
    void SetupPageInfoManager();

    void OnCbnSelchangeDocumentLayout();
    void OnCbnSelchangecmbdocumentorientation();
    void OnCbnSelchangecmbdocumentdimensions();
    void OnBnClickedbtnaddpagelayout();
    void OnBnClickedbtneditpagelayout();
    void OnBnClickedbtnremovepagelayout();
    void OnLbnSelchangelstlayouts();
    void OnBnClickedApply();
    void OnBnClickedFormatScore();
    void OnFitToPage();

    // The texts of the entries (translated).
    static CString LayoutText(int layout);
    static CString PaperText(int paper);
    static CString OrientationText(int orientation);

    CPageInfoManager m_PageInfoManager;
    std::vector<CPageInfo> m_PageLayouts;
    int m_nParts = 1;
    int m_bAllParts = 0;

private:
    void InitDocumentLayoutCombo();
    void InitPageTypesCombo();
    void InitPageOrientationCombo();
    void SetPageTypeCombo(int paper);
    void SetPageOrientationCombo(int orientation);
    void ShowHidePageLayoutsCombos();
    void FillListAndPageCombos();
    void LoadCurrentPageInfos();
    // False, nothing taken, when a selected layout is not in the library.
    bool SaveCurrentPageInfos();
    void UpdateButtons();
    // The selected document layout, paper and orientation; -1 for none.
    int SelectedLayout() const;
    int SelectedPaper() const;
    int SelectedOrientation() const;
    // The library layout selected in the list (its text into `text`), or
    // null.
    const CPageInfo* SelectedLibraryLayout(CString& text) const;
    // Runs the page margins dialog on a layout; true after OK, the layout
    // then holding the result.
    bool EditLayout(CPageInfo& layout);

    // Load met a file it could not take: keep it before Save replaces it.
    bool m_bKeepOldLayouts = false;
};

} // namespace qn

namespace Ui {

struct CDialogDocumentPageSetup
{
    QGridLayout* gridLayout = nullptr;
    QGroupBox* groupBoxMargins = nullptr;
    QComboBox* comboBoxMargins = nullptr;
    QGroupBox* groupBoxTypes = nullptr;
    QComboBox* comboBoxTypes = nullptr;
    QGroupBox* groupBoxOrientation = nullptr;
    QComboBox* comboBoxOrientation = nullptr;
    QGroupBox* groupBoxLayoutsForDocument = nullptr;
    QLabel* labelFront = nullptr;
    QComboBox* comboBoxFront = nullptr;
    QLabel* labelCenter = nullptr;
    QComboBox* comboBoxCenter = nullptr;
    QLabel* labelLeft = nullptr;
    QComboBox* comboBoxLeft = nullptr;
    QLabel* labelRight = nullptr;
    QComboBox* comboBoxRight = nullptr;
    QGroupBox* groupBoxAvailableLayouts = nullptr;
    QListWidget* listWidget = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnRemove = nullptr;
    QCheckBox* checkBoxAllParts = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnFitToPage = nullptr;
    QPushButton* btnFormatScore = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
