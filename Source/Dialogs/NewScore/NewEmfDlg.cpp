#include "Dialogs/NewScore/NewEmfDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <mutex>

namespace qn {

namespace {

constexpr int kMostSystems = 1000;
constexpr int kMostMeasuresPerSystem = 100;

std::mutex g_hookMutex;
CNewEmfDlg::ChoiceHook g_choiceHook;

} // namespace

IMPLEMENT_DYNAMIC(CNewEmfDlg, CDialog)

CNewEmfDlg::CNewEmfDlg(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    m_PageInfo.SetValues(0, 0);
}

CNewEmfDlg::~CNewEmfDlg() = default;

void CNewEmfDlg::SetChoiceHook(ChoiceHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_choiceHook = std::move(hook);
}

void CNewEmfDlg::RunChoiceHook()
{
    ChoiceHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_choiceHook;
    }
    if (hook)
        hook(*this);
}

int CNewEmfDlg::DoModal()
{
    RecordStandInCall("CNewEmfDlg::DoModal");
    RunChoiceHook();
    return CDialog::DoModal();
}

int CNewEmfDlg::DoPartModal(CScore* score)
{
    (void)score;
    RunChoiceHook();
    QVariantMap values{{QStringLiteral("form"), QStringLiteral("part")},
                       {QStringLiteral("staves"), m_ScoreSetup.m_nStaves},
                       {QStringLiteral("systems"), m_ScoreSetup.m_nSystems},
                       {QStringLiteral("measures"), m_ScoreSetup.m_nMeasuresPerSystem}};
    const int result = RunStandInDialog("CNewEmfDlg", values, "DoPartModal");
    // Answers out of range keep the choice as it was.
    const auto take = [&values](const char* key, int32_t& field, int highest) {
        const int value = values.value(QString::fromLatin1(key)).toInt();
        if (value >= 0 && value <= highest)
            field = value;
    };
    take("staves", m_ScoreSetup.m_nStaves, CScoreSetup::kMaxStaves);
    take("systems", m_ScoreSetup.m_nSystems, kMostSystems);
    take("measures", m_ScoreSetup.m_nMeasuresPerSystem, kMostMeasuresPerSystem);
    return result;
}

} // namespace qn
