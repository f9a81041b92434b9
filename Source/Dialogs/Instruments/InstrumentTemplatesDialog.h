// The instrument templates dialog ("Instrument Templates"): edits a working
// copy of a score's voice table (m_voices, filled by the caller before
// DoModal): name, short name, program (or drum key) and transposition of
// each voice in place over its cell, colours from the strip beside the list,
// Add, Default (the user's "instemp.def"), Reset Default (the built-in
// voices) and, with the check box, the result kept as the user's default.
// Ends IDOK when the user accepts it; after Cancel m_voices means nothing.
//
// The list holds no texts: each row stands for the voice at its position and
// carries the voice's colour as item data until OK; the dialog draws the
// rows.  Presses on the list and the strip pass through to the dialog
// (OnLButtonDown), which selects the row and opens the cell's editor.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/Controls/Static.h"
#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Settings/Voices.h"

namespace qn {

// The voice list: repaints the colour strip while it scrolls.
//
// The instrument templates dialog (Dialogs/Instruments/InstrumentTemplatesDialog.h: the voice list drawn by
// the dialog with the colour strip beside it, cell editors over name, short name, program or drum key
// and transposition, Add up to 256 voices, Default and Reset Default through the user's "instemp.def";
// colours reach the table at OK; the opener is the System Manager's)
class CVoiceColorsListBox : public CListBox
{
public:
    void OnVScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
};

// The colour strip: one swatch per visible row of the parent's voice list,
// at the row's height.
class CVoiceColorsStatic : public CStatic
{
public:
    void OnDraw(CDC* pDC) override;
};

class CInstrumentTemplatesDialog : public CDialog
{
    DECLARE_DYNAMIC(CInstrumentTemplatesDialog)
public:
    static constexpr unsigned int kTemplateId = 137;
    static constexpr int kColors = 1088;
    static constexpr int kList = 1120;
    static constexpr int kAdd = 1025;
    static constexpr int kDefault = 1026;
    static constexpr int kResetDefault = 1027;
    static constexpr int kNameEdit = 1153;
    static constexpr int kProgramCombo = 1137;
    static constexpr int kDrumCombo = 1144;
    static constexpr int kTransposeCombo = 1142;
    static constexpr int kInstrumentSetCombo = 1138;
    static constexpr int kDrumSetCombo = 1143;
    static constexpr int kApplySettings = 1168;
    static constexpr int kNameLabel = 1172;
    static constexpr int kAbbrLabel = 2119;
    static constexpr int kInstrumentLabel = 2120;
    static constexpr int kTransposeLabel = 2121;

    explicit CInstrumentTemplatesDialog(CWnd* pParent = nullptr);

    // 0 when no voice was selected at OK, else the chosen voice's name and 1.
    int GetChosenPartName(CString& name) const;

    virtual void InstallHandlers() override;
    virtual bool PreChangePrevNext();
    void DoDataExchange(CDataExchange* pDX) override;
    virtual void OnAdd();
    virtual void OnDefault();
    virtual void OnResetDefault();
    virtual void OnDblclkList() {}
    virtual void OnInstrumentSet();
    virtual void OnDrumSet();
    virtual void OnSelChangeList();
    virtual void OnVoiceNameSelChange() {}
    void OnDrawItem(int nIDCtl, tagDRAWITEMSTRUCT* item) override;

    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonDblClk(unsigned int nFlags, CPoint point) override;

    // True while a cell editor is shown.
    int IsListEditMode() const;
    // Opens the editor of the selected row's cell: with fromMouse the column
    // under the mouse pointer, else m_ptEditCell's.  False when none opens.
    bool TryToBeginListEdit(int fromMouse);
    // The colour-strip row under a point of the dialog, or -1.
    int GetColorClickIdx(CPoint point) const;

    // The user's "instemp.def": read into voices (false when it cannot be
    // read) or written from them.
    static bool LoadDefault(CVoices* voices);
    static void SaveDefault(CVoices* voices);

    CVoiceColorsStatic m_stcColors;
    CVoiceColorsListBox m_listVoices;
    CVoices m_voices;
    CPoint m_ptEditCell{0, 0};
    int m_bAddOnStart = 0;
    int m_nInitialSel = 0;
    CString m_strPartName;
    int m_bPartNameChosen = 0;

    // Left edges of the Abbr, Instrument and Transpose columns in the list's
    // coordinates, then 0; set each time a row is drawn.
    static int m_anTabStops[4];

private:
    // Where the last press on the dialog was, in its coordinates.
    CPoint m_ptLastPress{0, 0};

private:
    // Writes an open cell editor's value into m_voices and closes it; false
    // when none was open.
    bool CommitListEdit();
    void RefillList(bool keepTop);
    // After Default or Reset Default: the rows anew, the selected row kept
    // when it is not the first and still exists (else row 0).
    void ShowReloadedTable();
    void RecomputeTabStops();
    // The cell's editor widget id, or 0 when the cell has none.
    int EditorOf(CPoint cell) const;
    void BeginListEdit(int editor, const CRect& cell);
    void EndListEdit();
    void RepaintColors();
    void EnableAdd();
    // The column's span in the list's coordinates.
    void ColumnSpan(int column, int& left, int& right) const;
};

} // namespace qn
