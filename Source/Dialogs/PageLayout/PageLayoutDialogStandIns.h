// The page layout dialogs the score commands open: the score header, the
// empty pages, the formatting and the unification.  So far the least of them: no form; each
// records its run and is answered through the modal seam like the symbol
// dialogs (RunStandInDialog: caption the class name, detail a map of its
// values; the answer the end code or a map with "result" and the values it
// ends with; without an answer IDCANCEL).
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Score/Pagging/ScoreCommandValues.h"

namespace qn {

// The score header: "title", "composer", "partName", "flag1", "flag0",
// the two styles' face names and heights ("titleFace", "titleHeight",
// "composerFace", "composerHeight") and colours ("titleColour",
// "composerColour").  1 on OK.
class CFirstPageDlg : public CDialog
{
    DECLARE_DYNAMIC(CFirstPageDlg)
public:
    explicit CFirstPageDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    ScoreHeaderValues m_values;
};

// Empty pages: "lines" (1 to 100) and "systems" per line (1 to 10); 2 is
// Cancel.
class CAddEmptyPagesDlg : public CDialog
{
    DECLARE_DYNAMIC(CAddEmptyPagesDlg)
public:
    explicit CAddEmptyPagesDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    int m_nLines = 1;
    int m_nSystems = 1;
};

// The format dialog: "measures", "indent", "systemDistance", "top",
// "bottom", "unit", "proposedScale", "scale" and the apply options
// "applyIndent", "applyMeasures", "applySpacing", "applyScale",
// "applyRespacing".  Ends with 1, 2 (Cancel) or 10 (fit to page).
class CFormatScoreDlg : public CDialog
{
    DECLARE_DYNAMIC(CFormatScoreDlg)
public:
    static constexpr unsigned kTemplate = 346;

    explicit CFormatScoreDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;
    // Made without showing it (for the fit-to-page command); true.
    bool CreateHidden();
    // Chooses the proposed scale and applies it with nothing else.
    void AutoOptimalScale();

    FormatScoreValues m_values;
};

// The unify dialog (template 157): "doNotLaunch" and the option block
// "keys", "times", "clefs", "spacing", "keyBasis", "spacingBasis",
// "parseChanges".  1 on OK; the do-not-launch check box counts on every end.
class CUnifyScoreDlg : public CDialog
{
    DECLARE_DYNAMIC(CUnifyScoreDlg)
public:
    static constexpr unsigned kTemplate = 157;

    explicit CUnifyScoreDlg(CWnd* pParent = nullptr) : CDialog(pParent) {}
    int DoModal() override;

    int m_bDoNotLaunch = 0;
    // Keys on, keyed to the first measure; the rest off.
    UnifyScoreOptions m_options{1, 0, 0, 0, 1, 0, 0};
};

} // namespace qn
