#include "Dialogs/PageSetup/DialogDocumentPageSetup.h"

#include "Dialogs/SymbolProperties/SymbolDialogStandIns.h"
#include "Mac/MacMFC/Core/StandInCalls.h"

#include <QtCore/QVariantMap>

#include <string>

namespace qn {

IMPLEMENT_DYNAMIC(CDialogDocumentPageSetup, CDialog)

CDialogDocumentPageSetup::CDialogDocumentPageSetup(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

int CDialogDocumentPageSetup::DoModal()
{
    QVariantMap values{{QStringLiteral("parts"), m_nParts},
                       {QStringLiteral("layout"), m_PageInfoManager.m_nMode},
                       {QStringLiteral("paper"), m_PageInfoManager.m_nPaper},
                       {QStringLiteral("orientation"), m_PageInfoManager.m_nOrientation},
                       {QStringLiteral("allParts"), m_bAllParts != 0}};
    const int result = RunStandInDialog("CDialogDocumentPageSetup", values);
    m_PageInfoManager.m_nMode = values.value(QStringLiteral("layout")).toInt();
    m_PageInfoManager.m_nPaper = values.value(QStringLiteral("paper")).toInt();
    m_PageInfoManager.m_nOrientation = values.value(QStringLiteral("orientation")).toInt();
    m_bAllParts = values.value(QStringLiteral("allParts")).toBool() ? 1 : 0;
    return result;
}

bool CDialogDocumentPageSetup::CreateHidden()
{
    RecordStandInCall("CDialogDocumentPageSetup::Create(" + std::to_string(kTemplateId) + ")");
    return true;
}

int CDialogDocumentPageSetup::OnInitDialog()
{
    RecordStandInCall("CDialogDocumentPageSetup::OnInitDialog");
    Load();
    return 1;
}

int CDialogDocumentPageSetup::GetDocumentLayoutSet() const
{
    return m_PageInfoManager.m_recognizedPages.empty() ? 1 : 2;
}

int CDialogDocumentPageSetup::AutoCenterOnPage()
{
    RecordStandInCall("CDialogDocumentPageSetup::AutoCenterOnPage");
    return 1;
}

} // namespace qn
