// The property dialogs the editing context's arrow tool and staff commands
// open on the score view, and the busy mark of its worker tasks.
#include "Quillatone4View.h"

#include "Dialogs/Instruments/DrumSetDlg.h"
#include "Dialogs/Palettes/PalCustomDlgs.h"
#include "Dialogs/SymbolProperties/ArpeggioPropDlg.h"
#include "Dialogs/SymbolProperties/BarlinePropertiesDlg.h"
#include "Dialogs/SymbolProperties/DynaChunkPropDlg.h"
#include "Dialogs/SymbolProperties/KeySignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/StaffPropDlg.h"
#include "Dialogs/SymbolProperties/StemPropDlg.h"
#include "Dialogs/SymbolProperties/TimeSignaturePropertiesDlg.h"
#include "Dialogs/SymbolProperties/TrillPropDlg.h"
#include "Dialogs/SymbolProperties/TupletPropertiesDlg.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "App/Document/Quillatone4Doc.h"

namespace qn {

namespace {

// Runs the dialog over a copy of the values; they take its values back
// unless it was cancelled.
template <class Dialog, class Values>
int RunValuesDialog(CWnd* parent, Values& values)
{
    Dialog dialog(parent);
    static_cast<Values&>(dialog) = values;
    const int result = dialog.DoModal();
    if (result != IDCANCEL)
        values = static_cast<const Values&>(dialog);
    return result;
}

} // namespace

int CQuillatone4View::EditDynaChunkProperties(DynaChunkPropValues& values)
{
    return RunValuesDialog<CDynaChunkPropDlg>(this, values);
}

int CQuillatone4View::EditTrillProperties(TrillPropValues& values)
{
    return RunValuesDialog<CTrillPropDlg>(this, values);
}

int CQuillatone4View::EditArpeggioProperties(ArpeggioPropValues& values)
{
    return RunValuesDialog<CArpeggioPropDlg>(this, values);
}

int CQuillatone4View::EditStemProperties(StemPropValues& values)
{
    return RunValuesDialog<CStemPropDlg>(this, values);
}

int CQuillatone4View::EditKeySignatureProperties(KeySignaturePropValues& values)
{
    return RunValuesDialog<CKeySignaturePropertiesDlg>(this, values);
}

int CQuillatone4View::EditTimeSignatureProperties(TimeSignaturePropValues& values)
{
    return RunValuesDialog<CTimeSignaturePropertiesDlg>(this, values);
}

int CQuillatone4View::EditTupletProperties(TupletPropValues& values)
{
    return RunValuesDialog<CTupletPropertiesDlg>(this, values);
}

int CQuillatone4View::EditBarlineProperties(BarlinePropValues& values)
{
    return RunValuesDialog<CBarlinePropertiesDlg>(this, values);
}

int CQuillatone4View::EditStaffProperties(StaffPropValues& values)
{
    return RunValuesDialog<CStaffPropDlg>(this, values);
}

int CQuillatone4View::EditDrumSet(DrumSetValues& values)
{
    return RunValuesDialog<CDrumSetDlg>(this, values);
}

int CQuillatone4View::EditMultiMeasureRest(int& count)
{
    CPalCustomRestDlg dialog(this);
    dialog.m_nCount = count;
    const int result = dialog.DoModal();
    if (result == IDOK)
        count = dialog.m_nCount;
    return result;
}

void CQuillatone4View::SetContextTaskRunning(bool running)
{
    if (CQuillatone4Doc* doc = GetDocument())
        doc->SetDuringOperation(running);
    QNQtActionManager::Get().m_bUpdateEnabled = !running;
}

} // namespace qn
