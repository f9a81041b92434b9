// The recognition dialog ("Begin Recognition"), in which the user chooses
// the pages to recognize: image files whose pages become entries of a sorted
// list, ordered by the user, grouped into named score parts or saved as one
// TIFF file, and the recognition options, kept as hidden settings.  On
// "Begin Recognition" the entries go into the run's input list, each part
// after its part header.
//
// Through the modal seam the request "CRecognitionDlg" carries the dialog
// (detail: its address as a QVariant of void*), so that an answerer can add
// files and choose entries before it answers the end code; IDOK then runs
// "Begin Recognition" as the button does.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacOthers/Imaging/PreviewWnd.h"

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QString;

namespace qn {

class CRecogItem;
class CRecogList;

// The file the image editor hands to the next recognition; empty for none.
extern CString g_ImageEditorRecogFile;

class CRecognitionDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CRecognitionDlg)
public:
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

    void OnRemove();
    void OnUp();
    void OnDown();
    // Groups the selected page entries into a part; the name is asked
    // through the part name dialog (the modal seam "CPartNameDlg" answered
    // with the name, or an end code to cancel).
    void OnGroup();
    void GroupSelection(const CString& name);
    // Writes the pages of the list into one TIFF file (code 40
    // uncompressed, 262184 CCITT G4) and lists that file's pages instead;
    // false, the list unchanged, when a page cannot be written.
    bool SaveListAs(const CString& path, unsigned int code);
    // "Begin Recognition": true when the input list was filled and the
    // dialog closes.
    bool BeginRecognition();
    // "Cancel": the entries' items go, the settings are stored.
    void CancelDialog();

    // --- The preview tab -------------------------------------------------------
    // While the "Preview" tab is current and exactly one page entry is
    // selected, its page is shown; otherwise the preview is empty.  A file
    // gone since it was listed shows nothing.
    void OnSelChange();
    // The current entry's page (nothing for a part entry).
    void OnPreview();
    // Shows the picture on the "Preview" tab and previews, or hides it.
    void OnSelchangeOptionsTab(bool previewTab);
    const CPreviewWnd& GetPreview() const { return m_preview; }

    // Which buttons are enabled.
    struct Enabled
    {
        bool remove, up, down, saveAs, group, begin, triplets, percussion;
    };
    Enabled ControlsEnable() const;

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
    };
    // 0: the settings into the options; 1: the options into the settings.
    void Preferences(int store);
    Options m_options;

    // The list the dialog fills (not owned).
    CRecogList* m_pRecogList = nullptr;
    int m_nPressCount = 0;

private:
    struct Entry
    {
        CString text;
        CRecogItem* item;
    };
    int InsertSorted(const CString& text, CRecogItem* item);
    void Swap(int a, int b);
    void OpenForm();
    void RefreshForm();
    // The page of entry i in the preview, or an empty preview.
    void PreviewEntry(int i);
    bool PreviewTabCurrent() const;

    std::vector<Entry> m_entries;
    std::vector<int> m_selection;
    std::unique_ptr<QDialog> m_form;
    // Over the preview tab's label (control 1088) while the form is open.
    CPreviewWnd m_preview;
    bool m_bEndedForImageEditor = false;
};

} // namespace qn
