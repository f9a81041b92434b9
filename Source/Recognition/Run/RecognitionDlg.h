// The recognition dialog ("Begin Recognition"), in which the user chooses
// the pages to recognize: image files whose pages become entries of a sorted
// list, ordered by the user, grouped into named score parts or saved as one
// TIFF file, and the recognition options, kept as hidden settings.  On
// "Begin Recognition" the entries go into the run's input list, each part
// after its part header.
//
// A framework dialog (form 11007): the entries live in the dialog, so that
// they can be added and handed over without the form; while the form runs,
// its list (control 1120) shows them, each row's item data the entry's
// item.  Through the modal seam an answerer gives either an end code, which
// stands for the button pressed on the dialog as it was set up (IDOK runs
// "Begin Recognition"), or a DialogModalAction, which runs the form for real
// and gets the dialog.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/Imaging/PreviewWnd.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QString;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace qn {

class CRecogItem;
class CRecogList;

// The file the image editor hands to the next recognition; empty for none.
extern CString g_ImageEditorRecogFile;

class CRecognitionDlg : public CDialog
{
    DECLARE_DYNAMIC(CRecognitionDlg)
public:
    static constexpr unsigned int kTemplateId = 11007;
    // The form's controls.
    enum : int
    {
        kAddButton = 1024,
        kRemoveButton = 1025,
        kUpButton = 1026,
        kDownButton = 1027,
        kSaveAsButton = 1028,
        kGroupButton = 1029,
        kAboutCommand = 1031,
        kAutoPreviewCommand = 1040,
        kTextCheck = 1041,
        kFingeringsCheck = 1042,
        kTupletsCheck = 1043,
        kHymnalCheck = 1046,
        kPedalsCheck = 1048,
        kBowingsCheck = 1049,
        kLyricsCheck = 1051,
        kOssiasCheck = 1055,
        kPreviewPicture = 1088,
        kFileList = 1120,
        kVoicesCombo = 1138,
        kLinkingCombo = 1139,
        kFretboardCombo = 1140,
        kOcrCombo = 1141,
        kNonStandardCheck = 1158,
        kOptionsTabs = 1167,
        kFretboardLabel = 1173,
        kDictionaryCombo = 2123,
        kTripletsCheck = 2127,
        kSuppressLyricsCheck = 2144,
        kSuppressChordsCheck = 2145,
        kPercussionCheck = 2192,
    };
    // The tab control's selection-change notification.
    static constexpr unsigned int kTabSelChange = 0xFDD9;

    explicit CRecognitionDlg(CWnd* pParentWnd);
    // Deletes the items of the entries still held.
    ~CRecognitionDlg() override;

    // The PDF-to-TIFF conversion the application installs (the image
    // editor's); without one a PDF adds nothing.
    using PdfConverter = std::function<bool(const QString& pdf, const QString& tiff)>;
    static void SetPdfConverter(PdfConverter converter);

    // The question with a check box that the application installs (its
    // checked message box): the button pressed, the box's check state in
    // *checked.  Without one the question goes through the modal seam as a
    // message box whose detail is {check text, initial state} and whose
    // answer is the button or {button, check state}.
    using CheckedQuestion =
        std::function<int(unsigned int title, unsigned int text, unsigned int check, unsigned int style, int* checked)>;
    static void SetCheckedQuestion(CheckedQuestion question);

    // Whether a PDF's pages went to the image editor, which ended the dialog.
    bool EndedForImageEditor() const { return m_bEndedForImageEditor; }

    // 1 when "Begin Recognition" filled the list, 2 otherwise.
    int DoModal() override;
    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // "Begin Recognition": closes the dialog when the list was filled.
    void OnOK() override;
    // "Cancel": the entries' items go, the settings are stored.
    void OnCancel() override;

    // Adds every page of an image file (a PDF converted to a TIFF beside
    // it first); the number of pages added.
    int AddFileToList(const char* path);

    // --- The entries -----------------------------------------------------------
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    CString GetEntryText(int i) const;
    CRecogItem* GetEntryItem(int i) const;
    void SetSelection(std::vector<int> selected);
    const std::vector<int>& GetSelection() const { return m_selection; }
    // 2 for page entries, 1 for part entries, ORed (0 for none); over the
    // selection or the whole list.
    int KindMask(bool selectionOnly) const;

    // "Add Files to List...": the files chosen, in order; the start folder
    // is setting 269, which becomes the folder of the last file.
    void OnAdd();
    // With Shift and Ctrl held down nothing is removed (the preview shows a
    // name instead).
    void OnRemove();
    void OnUp();
    void OnDown();
    // Groups the selected page entries into a part; the name is asked
    // through the part name dialog (the modal seam "CPartNameDlg" answered
    // with the name, or an end code to cancel).
    void OnGroup();
    void GroupSelection(const CString& name);
    // "Save As...": asks for the file and its kind, then SaveListAs.
    void OnSaveAs();
    // Writes the pages of the list into one TIFF file (code 40
    // uncompressed, 262184 CCITT G4) and lists that file's pages instead;
    // false, the list unchanged, when a page cannot be written.
    bool SaveListAs(const CString& path, unsigned int code);
    void OnAbout();
    // "Begin Recognition": true when the input list was filled and the
    // dialog closes.
    bool BeginRecognition();
    // The entries' items go, the settings are stored.
    void CancelDialog();

    // --- The preview tab -------------------------------------------------------
    // The selection of the form's list taken over; while the "Preview" tab
    // is current and exactly one page entry is selected, its page is shown,
    // otherwise the preview is empty.  A file gone since it was listed shows
    // nothing.
    void OnSelChange();
    void OnAutoPreview() { OnSelChange(); }
    // The current entry's page (nothing for a part entry).
    void OnPreview();
    // Shows the picture on the "Preview" tab and previews, or hides it.
    void OnSelchangeOptionsTab(NMHDR* pNMHDR, LRESULT* pResult);
    const CPreviewWnd& GetPreview() const { return m_preview; }

    // Which controls are enabled.
    struct Enabled
    {
        bool remove, up, down, saveAs, group, begin, triplets, percussion;
    };
    Enabled ControlsEnable() const;
    // The check boxes that enable others read, then the controls enabled.
    void OnControlsEnable();

    // The options as the dialog shows them.
    struct Options
    {
        int joinVoices = 1;   // 525
        int partLinking = 0;  // 524
        int fretboard = 0;    // 513, changed only while at least 1
        bool tuplets = true;  // 517
        bool triplets = true; // 533
        bool hymnal = false;  // 520
        bool pedals = false;  // 522
        bool bowings = false; // 523
        bool ossias = false;  // 529
        bool percussion = false; // 547
        bool text = false;    // 516
    };
    // 0: the settings into the options; 1: the options into the settings.
    void Preferences(int store);
    Options m_options;

    // The list the dialog fills (not owned).
    CRecogList* m_pRecogList = nullptr;
    // Text of the preview picture (the hidden remove gesture's names).
    CString m_strPreviewText;
    int m_nPressCount = 0;

    DECLARE_MESSAGE_MAP()

private:
    struct Entry
    {
        CString text;
        CRecogItem* item;
    };
    int InsertSorted(const CString& text, CRecogItem* item);
    void Swap(int a, int b);
    // The form's list and buttons brought up to the entries and selection.
    void RefreshForm();
    // The page of entry i in the preview, or an empty preview.
    void PreviewEntry(int i);
    bool PreviewTabCurrent() const;
    bool FormRunning() const { return GetSafeHwnd() != nullptr; }

    std::vector<Entry> m_entries;
    std::vector<int> m_selection;
    // Over the form's list and the "Fretboard Strings" label while it runs.
    CListBox m_fileList;
    CStatic m_fretboardStatic;
    // Over the preview tab's picture (control 1088) while the form runs.
    CPreviewWnd m_preview;
    bool m_bEndedForImageEditor = false;
    // Whether the form ran in the last DoModal (else the seam answered).
    bool m_bFormOpened = false;
};

} // namespace qn

namespace Ui {

// The form: the tabs (preview, options), the list of entries and the
// column of buttons, side by side.
struct CRecognitionDlg
{
    QHBoxLayout* horizontalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tab_2 = nullptr;
    QVBoxLayout* previewLayout = nullptr;
    QLabel* previewLabel = nullptr;
    QWidget* tab = nullptr;
    QVBoxLayout* optionsLayout = nullptr;
    QCheckBox* textCheckBox = nullptr;
    QComboBox* dictionaryComboBox = nullptr;
    QCheckBox* lyricsCheckBox = nullptr;
    QCheckBox* suppressChordCheckBox = nullptr;
    QCheckBox* suppressLyricsCheckBox = nullptr;
    QCheckBox* checkSupressFingerings = nullptr;
    QCheckBox* tupletsCheckBox = nullptr;
    QCheckBox* tripletsCheckBox = nullptr;
    QCheckBox* pedalsCheckBox = nullptr;
    QCheckBox* bowingsCheckBox = nullptr;
    QCheckBox* hymnalFontsCheckBox = nullptr;
    QCheckBox* ossiasCheckBox = nullptr;
    QCheckBox* nonstandardStaffCheckBox = nullptr;
    QCheckBox* convert4StaffToPercCheckBox = nullptr;
    QGridLayout* comboLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* fretboardLabel = nullptr;
    QLabel* ocrLabel = nullptr;
    QComboBox* voicesComboBox = nullptr;
    QComboBox* linkingComboBox = nullptr;
    QComboBox* fretboardComboBox = nullptr;
    QComboBox* ocrComboBox = nullptr;
    QListWidget* listWidget = nullptr;
    QVBoxLayout* buttonColumn = nullptr;
    QPushButton* addFilesButton = nullptr;
    QPushButton* removeFilesButton = nullptr;
    QPushButton* moveUpButton = nullptr;
    QPushButton* moveDownButton = nullptr;
    QPushButton* saveAsButton = nullptr;
    QPushButton* groupToScorePartButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    // "Begin Recognition", the button box's OK button.
    QPushButton* beginButton = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
