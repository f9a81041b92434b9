// The drum-set dialog ("Percussion map"): which General MIDI drum each
// staff position of a percussion staff of 1 to 5 lines plays, one tab per
// line count shown in the drum map control.  It names the drum set when a
// drum-set template holds it, resets to the default set, and loads and
// saves templates.
//
// The opener fills the record (drumSet, lines) and, after IDOK, takes
// drumSet back whole: it holds the table of every tab that was shown and
// left, and the one shown at OK; its other tables stay as given.  The
// working set starts as a copy of the given one, so the name shown and a
// saved template are what the user sees; Default and a loaded template
// replace it.
#pragma once

#include "Dialogs/Instruments/DrumSetTemplates.h"
#include "Dialogs/Instruments/DrumStatic.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"
#include "Score/Pagging/PropertyDialogValues.h"

namespace qn {

// The drum-set dialog (Dialogs/Instruments/DrumSetDlg.h, "Percussion map": a tab per line count over the drum
// map control Dialogs/Instruments/DrumStatic.h, whose drags link staff positions and General MIDI drums and
// whose Shift-press sounds them through qn::CMidiNotePlayer; its working set starts as the given set,
// so a template's name and a saved template are what the user sees)
class CDrumSetDlg : public CDialog, public DrumSetValues
{
    DECLARE_DYNAMIC(CDrumSetDlg)
public:
    static constexpr unsigned int kTemplateId = 102;
    static constexpr int kTabs = 2015;
    static constexpr int kName = 2189;
    static constexpr int kDefault = 1024;
    static constexpr int kLoad = 1025;
    static constexpr int kSave = 1026;

    explicit CDrumSetDlg(CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void InstallHandlers() override;
    void OnOK() override;
    virtual void OnDefault();
    virtual void OnLoadTemplate();
    virtual void OnSaveTemplate();
    virtual void OnTcnSelchangeNumLines(tagNMHDR* header, long long* result);
    virtual void OnDrumStaticChanged(tagNMHDR* header, long long* result);

    CDrumStatic& GetDrumStatic() { return m_DrumStatic; }
    const CDrumSet& GetWorkSet() const { return m_WorkSet; }

    CDrumSet m_WorkSet;
    CDrumSetTemplates m_Templates;
    CString m_strName;

private:
    void Show(CDrumSet* set, int lines);
    // The shown table written into table (shown line count) of the set.
    void TakeShownTable(CDrumSet& set) const;
    void ShowName(const std::string& name);

    CDrumStatic m_DrumStatic;
};

} // namespace qn
