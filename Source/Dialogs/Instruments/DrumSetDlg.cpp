#include "Dialogs/Instruments/DrumSetDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

namespace qn {

IMPLEMENT_DYNAMIC(CDrumSetDlg, CDialog)

int CDrumSetDlg::DoModal()
{
    QVariantMap values{{QStringLiteral("drumSet"), DrumSetToVariant(drumSet)}, {QStringLiteral("lines"), lines}};
    const int result = RunStandInDialog("CDrumSetDlg", values);
    if (result == IDOK)
        DrumSetFromVariant(values.value(QStringLiteral("drumSet")), drumSet);
    return result;
}

} // namespace qn
