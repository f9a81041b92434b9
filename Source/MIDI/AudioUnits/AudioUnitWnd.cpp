#include "MIDI/AudioUnits/AudioUnitWnd.h"

#include "MIDI/AudioUnits/AudioUnit.h"
#include "MIDI/AudioUnits/AudioUnitView.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>

namespace Ui {

struct CAudioUnitWnd
{
    void setupUi(QWidget* dialog)
    {
        dialog->setObjectName(QStringLiteral("CAudioUnitWnd"));
        dialog->resize(300, 200);
        dialog->setWindowTitle(QCoreApplication::translate("CAudioUnitWnd", "Audio Unit Editor"));
    }
};

} // namespace Ui

namespace qn {

IMPLEMENT_DYNAMIC(CAudioUnitWnd, CDialog)

CAudioUnitWnd::CAudioUnitWnd(CWnd* parent, bool generic) : CAudioUnitWnd(kTemplate, parent, generic) {}

CAudioUnitWnd::CAudioUnitWnd(unsigned int id, CWnd* parent, bool generic)
    : CDialog(id, parent), m_generic(generic)
{
    RegisterForm();
}

CAudioUnitWnd::~CAudioUnitWnd()
{
    delete m_view.data();
}

void CAudioUnitWnd::RegisterForm()
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* owner = GetParent();
        return new QNQtDialog(new QNQtDialogUIImpl<Ui::CAudioUnitWnd>,
                              MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
    });
}

void CAudioUnitWnd::Create(CAudioUnit& unit, CWnd* parent)
{
    if (!CDialog::Create(kTemplate, parent))
        return;
    QWidget* widget = GetSafeHwnd();
    widget->setWindowFlag(Qt::Tool, true);
    CAudioUnitView* view = m_generic ? unit.GetGenericView() : unit.CreateCustomView(widget);
    if (view == nullptr) {
        DestroyWindow();
        return;
    }
    const std::string name = unit.GetComponent().GetName();
    if (!name.empty())
        widget->setWindowTitle(QString::fromStdString(name));
    view->Create(unit);
    SetView(view);
    AdjustSize();
}

void CAudioUnitWnd::SetView(CAudioUnitView* view)
{
    QWidget* widget = GetSafeHwnd();
    if (widget == nullptr || view == nullptr)
        return;
    if (widget->layout() == nullptr) {
        auto* layout = new QHBoxLayout(widget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    widget->layout()->addWidget(view);
    m_view = view;
}

void CAudioUnitWnd::OnClose()
{
    if (m_view != nullptr)
        m_view->OnWindowClosing();
    ShowWindow(0);
    if (m_listener != nullptr)
        m_listener->OnWindowHidden();
}

} // namespace qn
