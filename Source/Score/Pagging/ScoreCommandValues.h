// What the dialogs of the editing context's score-level commands open with
// and end with.  The context fills them and applies them; the view's
// dialogs edit them (CScoreContextHost), so that the score knows no dialog.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/LogFont.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/UnifyScoreOptions.h"

#include <cstdint>

namespace qn {

// The score header dialog: the score's title and composer, the part's name
// and header flags (part parameters 1 and 0), and the fonts and colours of
// the title and composer text styles.
//
// Page layout dialogs of the score commands (PageLayout/, one pair each, over the value records of
// Score/Pagging/ScoreCommandValues.h): the score header (Dialogs/PageLayout/FirstPageDlg.h: the first
// typed character ticks its box), the empty pages (Dialogs/PageLayout/AddEmptyPagesDlg.h), Format
// Score (Dialogs/PageLayout/FormatScoreDlg.h: typed values held to the spin ranges, distances to 0 or
// more; Fit to page ends with 10; CreateHidden and AutoOptimalScale for fitting to the page) and Unify
// Score (Dialogs/PageLayout/UnifyScoreDlg.h: the do-not-launch box counts however it ends)
struct ScoreHeaderValues
{
    CString title;
    CString composer;
    CString partName;
    bool headerFlag1 = false;
    bool headerFlag0 = false;
    tagLOGFONTA titleFont{};
    uint32_t titleColour = 0;
    tagLOGFONTA composerFont{};
    uint32_t composerColour = 0;
};

// The add-empty-pages dialog: lines (1 to 100) and systems per line (1 to
// 10).
struct AddEmptyPagesValues
{
    int lines = 1;
    int systemsPerLine = 1;
};

// The format dialog: lengths in the display units named by `unitName`
// (three decimals), the scale in percent, and which of the five changes
// to apply.
struct FormatScoreValues
{
    int measuresPerLine = 1;
    double indent = 0.0;
    double systemDistance = 0.0;
    double bottomDistance = 0.0;
    double topDistance = 0.0;
    CString unitName;
    int proposedScale = 100;
    int scale = 100;
    bool applyIndent = false;
    bool applyMeasures = false;
    bool applySpacing = false;
    bool applyScale = false;
    bool applyRespacing = false;
};

// The document page-setup dialog: a copy of the current part's page
// templates, the number of parts of the score, and whether the templates
// go to every part.
struct PageSettingsValues
{
    CPageInfoManager templates;
    int parts = 1;
    bool allParts = false;
};

// The unify dialog: the check box that stops the unification after a
// recognition run, and the options the part's unification reads.
struct UnifyScoreValues
{
    bool doNotLaunch = false;
    UnifyScoreOptions options;
};

} // namespace qn
