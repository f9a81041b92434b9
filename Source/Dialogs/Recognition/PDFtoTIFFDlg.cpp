#include "Dialogs/Recognition/PDFtoTIFFDlg.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <QtWidgets/QVBoxLayout>

namespace Ui {

// The two lines of text, each followed by its path, and "Please wait...".
class CPDFtoTIFFDlg
{
public:
    QVBoxLayout* layout = nullptr;
    QLabel* sourceCaption = nullptr;
    QLabel* source = nullptr;
    QLabel* targetCaption = nullptr;
    QLabel* target = nullptr;
    QLabel* wait = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPDFtoTIFFDlg", text); };
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CPDFtoTIFFDlg"));
        dialog->setWindowTitle(tr("PDF to Tiff conversion"));
        dialog->setMinimumWidth(420);
        layout = new QVBoxLayout(dialog);
        const auto label = [dialog](const char* name, const QString& text) {
            auto* made = new QLabel(text, dialog);
            made->setObjectName(QString::fromLatin1(name));
            return made;
        };
        sourceCaption = label("sourceCaption", tr("Quillatone is converting the PDF file to TIF:"));
        source = label("source", QString());
        targetCaption = label("targetCaption", tr("Converted file will be saved as "));
        target = label("target", QString());
        wait = label("wait", tr("Please wait..."));
        // Long paths break anywhere rather than widen the window.
        for (QLabel* path : {source, target}) {
            path->setWordWrap(true);
            path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        for (QLabel* line : {sourceCaption, source, targetCaption, target, wait})
            layout->addWidget(line);
        qn::CWnd::SetControlID(source, qn::CPDFtoTIFFDlg::kSourceId, qn::kControlKindStatic);
        qn::CWnd::SetControlID(target, qn::CPDFtoTIFFDlg::kTargetId, qn::kControlKindStatic);
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CPDFtoTIFFDlg, CDialog)

CPDFtoTIFFDlg::CPDFtoTIFFDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        return new QNQtDialog(new QNQtDialogUIImpl<Ui::CPDFtoTIFFDlg>, parentWidget, this);
    });
}

void CPDFtoTIFFDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSourceId, m_strSource);
    DDX_Text(pDX, kTargetId, m_strTarget);
}

bool CPDFtoTIFFDlg::ShowFor(const CString& source, const CString& target)
{
    m_strSource = source;
    m_strTarget = target;
    if (GetSafeHwnd() == nullptr && !Create(kTemplateId, GetParent()))
        return false;
    UpdateData(0);
    // Above the middle of the window it belongs to, where the progress
    // dialog comes: both stay in sight.
    if (QWidget* window = GetSafeHwnd()) {
        window->adjustSize();
        if (const QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
            const QRect area = owner->frameGeometry();
            // The progress dialog stands in the middle, some 100 pixels up
            // and down.
            window->move(area.center().x() - window->width() / 2,
                         std::max(area.top(), area.center().y() - 120 - window->height()));
        }
    }
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW);
    return true;
}

} // namespace qn
