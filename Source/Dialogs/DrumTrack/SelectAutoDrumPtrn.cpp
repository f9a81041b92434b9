#include "Dialogs/DrumTrack/SelectAutoDrumPtrn.h"

#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "Score/Structure/Score.h"

#include <QtCore/QVariantMap>

namespace qn {

IMPLEMENT_DYNAMIC(CSelectAutoDrumPtrn, CDialog)

CSelectAutoDrumPtrn::CSelectAutoDrumPtrn(CScore* score, CWnd* pParent) : CDialog(pParent), m_pScore(score)
{
    if (score != nullptr) {
        m_patterns = score->GetDrumPatternList();
        m_pPart = score->GetDrumPart();
    }
}

int CSelectAutoDrumPtrn::DoModal()
{
    QVariantMap values{{QStringLiteral("patterns"), static_cast<int>(m_patterns.GetEntries().size())},
                       {QStringLiteral("hasPart"), m_pPart != nullptr}};
    return RunStandInDialog("CSelectAutoDrumPtrn", values);
}

} // namespace qn
