#include "UI/Dialogs/EMFPrevNextDialog.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Score/Pagging/ScoreContext.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CEMFPrevNextDialog, CEMFDialog)

namespace {

constexpr unsigned int kApplicationTitle = 57344;
// "Some changes were done. ..."
constexpr unsigned int kChangesQuestion = 112;
// "Do not display this dialog box in the future"
constexpr unsigned int kDoNotAskAgain = 30;
constexpr unsigned int kApplyLabel = 24634;
constexpr unsigned int kDiscardLabel = 24650;
constexpr unsigned int kCancelLabel = 24603;
constexpr int kAsk = 0;
constexpr int kApplyAlways = 1;
constexpr int kDiscardAlways = 2;

} // namespace

CEMFPrevNextDialog::CEMFPrevNextDialog(unsigned int templateId, CWnd* pParent) : CEMFDialog(templateId, pParent)
{
    BuildWidget();
}

CEMFPrevNextDialog::~CEMFPrevNextDialog()
{
    // A widget no form took is this dialog's own.
    if (m_pPrevNextWidget != nullptr && m_pPrevNextWidget->parentWidget() == nullptr)
        delete m_pPrevNextWidget.data();
}

void CEMFPrevNextDialog::BuildWidget() const
{
    if (m_pPrevNextWidget != nullptr)
        return;
    auto* widget = new QWidget;
    m_pForm = std::make_unique<Ui::CEMFPrevNextWidget>();
    m_pForm->setupUi(widget);
    const struct
    {
        QPushButton* button;
        int id;
        void (CEMFPrevNextDialog::*handler)();
    } buttons[] = {{m_pForm->btnPrevPart, kPrevPart, &CEMFPrevNextDialog::OnPrevPart},
                   {m_pForm->btnPrevPage, kPrevPage, &CEMFPrevNextDialog::OnPrevPage},
                   {m_pForm->btnPrevSystem, kPrevSystem, &CEMFPrevNextDialog::OnPrevSystem},
                   {m_pForm->btnNextSystem, kNextSystem, &CEMFPrevNextDialog::OnNextSystem},
                   {m_pForm->btnNextPage, kNextPage, &CEMFPrevNextDialog::OnNextPage},
                   {m_pForm->btnNextPart, kNextPart, &CEMFPrevNextDialog::OnNextPart}};
    auto* self = const_cast<CEMFPrevNextDialog*>(this);
    for (const auto& entry : buttons) {
        CWnd::SetControlID(entry.button, entry.id, kControlKindButton);
        const auto handler = entry.handler;
        QObject::connect(entry.button, &QPushButton::clicked, widget, [self, handler] { (self->*handler)(); });
    }
    m_pPrevNextWidget = widget;
}

QWidget* CEMFPrevNextDialog::GetPrevNextWidget() const
{
    // A form that went took the widget with it: a new one for the next.
    BuildWidget();
    return m_pPrevNextWidget.data();
}

void CEMFPrevNextDialog::DoDataExchange(CDataExchange* pDX)
{
    CEMFDialog::DoDataExchange(pDX);
    QWidget* form = GetSafeHwnd();
    // Only buttons that the subclass placed in its form are bound.
    if (form == nullptr || m_pPrevNextWidget == nullptr || !form->isAncestorOf(m_pPrevNextWidget))
        return;
    for (int i = 0; i < kButtons; ++i)
        DDX_Control(pDX, kPrevPart + i, m_btnPrevNext[i]);
}

int CEMFPrevNextDialog::OnInitDialog()
{
    CEMFDialog::OnInitDialog();
    EnablePrevNextBtns(true);
    return 1;
}

void CEMFPrevNextDialog::EnablePrevNextBtns(bool enable)
{
    if (m_pForm == nullptr || m_pPrevNextWidget == nullptr)
        return;
    CScoreContext* context = m_pScoreContext;
    const auto allowed = [&](bool (CScoreContext::*question)()) {
        return enable && context != nullptr && (context->*question)();
    };
    m_pForm->btnPrevPart->setEnabled(enable && context != nullptr && context->HasPrevPart());
    m_pForm->btnPrevPage->setEnabled(allowed(&CScoreContext::HasPrevPage));
    m_pForm->btnPrevSystem->setEnabled(allowed(&CScoreContext::HasPrevSystem));
    m_pForm->btnNextSystem->setEnabled(allowed(&CScoreContext::HasNextSystem));
    m_pForm->btnNextPage->setEnabled(allowed(&CScoreContext::HasNextPage));
    m_pForm->btnNextPart->setEnabled(enable && context != nullptr && context->HasNextPart());
}

void CEMFPrevNextDialog::RefreshEMFView()
{
    if (m_pScoreContext != nullptr)
        m_pScoreContext->InvalidateView();
}

void CEMFPrevNextDialog::Step(void (CScoreContext::*move)())
{
    if (!PreChangePrevNext())
        return;
    if (m_pScoreContext != nullptr) {
        (m_pScoreContext->*move)();
        m_pScoreContext->InvalidateView();
        PostChangePrevNext();
    }
    EnablePrevNextBtns(true);
}

void CEMFPrevNextDialog::OnPrevPart()
{
    Step(&CScoreContext::ChangeToPrevPart);
}

void CEMFPrevNextDialog::OnPrevPage()
{
    Step(&CScoreContext::ChangeToPrevPage);
}

void CEMFPrevNextDialog::OnPrevSystem()
{
    Step(&CScoreContext::ChangeToPrevSystem);
}

void CEMFPrevNextDialog::OnNextSystem()
{
    Step(&CScoreContext::ChangeToNextSystem);
}

void CEMFPrevNextDialog::OnNextPage()
{
    Step(&CScoreContext::ChangeToNextPage);
}

void CEMFPrevNextDialog::OnNextPart()
{
    Step(&CScoreContext::ChangeToNextPart);
}

bool CEMFPrevNextDialog::PreChangePrevNextWithAsk()
{
    if (m_nChanged == 0)
        return true;
    switch (CGProperties::GetInt(kStepAnswerSetting, kAsk)) {
    case kApplyAlways:
        OnApply();
        return true;
    case kAsk: {
        CCheckedMessageBox box(this);
        const int answer = box.DoMessageBoxExt(kApplicationTitle, kChangesQuestion, kDoNotAskAgain, kApplyLabel,
                                               kDiscardLabel, kCancelLabel, MB_ICONQUESTION, 0);
        IPropertiesOwner* settings = CGProperties::getInstance();
        if (answer == IDYES) {
            OnApply();
            if (box.GetCheck() != 0 && settings != nullptr)
                settings->SetPropertyValue_int(kStepAnswerSetting, kApplyAlways);
            return true;
        }
        if (answer == IDNO) {
            m_nChanged = 0;
            if (box.GetCheck() != 0 && settings != nullptr)
                settings->SetPropertyValue_int(kStepAnswerSetting, kDiscardAlways);
            return true;
        }
        // Cancel (or a box closed otherwise) stays where it is.
        return false;
    }
    default:
        // Discard: the step goes ahead and the changes stay unapplied.
        return true;
    }
}

} // namespace qn

void Ui::CEMFPrevNextWidget::setupUi(QWidget* widget)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CEMFPrevNextWidget", text); };
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("CEMFPrevNextWidget"));
    widget->resize(338, 74);
    gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto button = [&](const char* name, const QString& text, int row, int column) {
        auto* push = new QPushButton(text, widget);
        push->setObjectName(QString::fromLatin1(name));
        push->setAutoDefault(false);
        gridLayout->addWidget(push, row, column, 1, 1);
        return push;
    };
    btnPrevPart = button("btnPrevPart", tr("<< Prev Part"), 0, 0);
    btnPrevPage = button("btnPrevPage", tr("<< Prev Page"), 0, 1);
    btnPrevSystem = button("btnPrevSystem", tr("<< Prev System"), 0, 2);
    btnNextPart = button("btnNextPart", tr("Next Part >>"), 1, 0);
    btnNextPage = button("btnNextPage", tr("Next Page >>"), 1, 1);
    btnNextSystem = button("btnNextSystem", tr("Next System >>"), 1, 2);
    widget->setWindowTitle(tr("Form"));
}
