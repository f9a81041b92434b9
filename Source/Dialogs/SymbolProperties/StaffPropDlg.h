// The staff properties dialog: over a chosen scope, a staff shown or
// hidden, the current line distance copied, the measures per system, and
// the staff type (melody, tablature of 4 to 6 strings or a custom tuning,
// percussion of 1 to 5 lines) with its percussion map.  It changes only its
// values record; the editing context applies it as one step.
//
// Record: hasLaidOutStaff, show (the radio: 1 show), name, drumSet, the
// type (lines, bottomPitch as the line offset, typeValue as the hidden-line
// mask, kind), staffTypeChoice ("Apply staff type"), tablatureKind (1 the
// tablature command's preset, 4 a custom tuning), strings and tuning (the
// last string first); after OK also scope, the changed flags and
// tablatureOption ("Convert fingerings").  End codes: 1 OK, 2 Cancel, 2014
// "Open Line/Staff Spacing".
#pragma once

#include "Dialogs/Instruments/CustTabTemplates.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Pagging/PropertyDialogValues.h"

namespace qn {

// Symbol properties (SymbolProperties/): the staff properties dialog
// (Dialogs/SymbolProperties/StaffPropDlg.h, type, visibility, spacing, measures per system; hiding
// asks through the checked message box), the expression dialog and its dictionary ":/expressions.mdt"
// (Dialogs/SymbolProperties/ExpressionDlg.h, Dialogs/SymbolProperties/ExpressionList.h), the text
// styles dialog with its preview and the opener's one step "Change text styles"
// (Dialogs/SymbolProperties/TextStylesDlg.h), the user's text-style library "Quillato.tsl" beside the
// user directory and its dialog (Dialogs/SymbolProperties/ETextStyleLib.h,
// Dialogs/SymbolProperties/TextStylesLibDialog.h; read at most 1 MiB, written beside and renamed, a
// file that does not read moved to ".bak"; an older library is read from the program's folder, never
// written)
class CStaffPropDlg : public CDialog, public StaffPropValues
{
    DECLARE_DYNAMIC(CStaffPropDlg)
public:
    static constexpr unsigned int kTemplateId = 314;
    static constexpr int kPartName = 2054;
    static constexpr int kVisibility = 1158;
    static constexpr int kHide = 1179;
    static constexpr int kShow = 1180;
    static constexpr int kApplyType = 2009;
    static constexpr int kType = 2047;
    static constexpr int kPercussionMap = 2012;
    static constexpr int kCustomTab = 2013;
    static constexpr int kConvertFingerings = 2179;
    static constexpr int kLineSpacing = 1182;
    static constexpr int kOpenSpacing = 2014;
    static constexpr int kSetMeasures = 2008;
    static constexpr int kMeasuresSpin = 1168;
    static constexpr int kMeasures = 1185;
    static constexpr int kApplyTo = 2053;
    static constexpr int kOpenSpacingResult = 2014;
    static constexpr unsigned int kIntegerRangeString = 61714;
    static constexpr unsigned int kHideQuestionString = 52037;
    static constexpr unsigned int kTitleString = 57344;
    static constexpr unsigned int kDoNotDisplayString = 124;
    static constexpr unsigned int kHideQuestionSetting = 1063;

    struct StaffTypeData
    {
        enum type
        {
            kMelody = 0,
            kPercussion = 1,
            kTablature = 2
        };
        int lines;
        int offset;
        unsigned int mask;
        int kind;
        const char* text;
    };
    static constexpr int kTypes = 10;
    static constexpr int kCustomTabRow = 4;
    static const StaffTypeData StaffTypes[kTypes];

    explicit CStaffPropDlg(CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Selects the first row of these four values; false (nothing changed)
    // when none has them.
    bool SetType(int lines, int offset, unsigned int mask, int kind);
    void GetType(int& lines, int& offset, unsigned int& mask, int& kind) const;
    void EnableItems();

    void OnVisibility();
    void OnSpacing();
    void OnNumMeasures();
    void OnStaffType();
    void OnSelchangeApplyto();
    void OnSelChangeStaffType();
    void OnShowStaff();
    void OnHideStaff();
    void OnDrumSet();
    void OnCustomTab();
    void OnOpenSpacing();

    // The dialog's own state beside the record.
    int m_nType = 0;
    int m_bVisibility = 0;
    int m_bApplyType = 0;
    int m_bConvertFingerings = 1;
    int m_bLineSpacing = 0;
    int m_bSetMeasures = 0;
    int m_nShow = 0;
    CCustTabDlgData m_customTab;

private:
    bool IsPercussionRow() const { return StaffTypes[m_nType].kind == StaffTypeData::kPercussion; }
    bool IsTablatureRow() const { return StaffTypes[m_nType].kind == StaffTypeData::kTablature; }
    void TakeRecord();
    void GiveRecord();

    CSpinButtonCtrl m_spin;
    bool m_bOpenedAsTablature = false;
    bool m_bScopeChosen = false;
};

} // namespace qn
