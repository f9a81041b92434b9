#include "Mac/MacMFC/Controls/QNQtDialog.h"

namespace qn {

QNQtFormWidgetBase::QNQtFormWidgetBase(QNQtUI* ui, QWidget* widget) : m_pUI(ui)
{
    if (m_pUI == nullptr)
        return;
    try {
        m_pUI->SetupUi(widget);
    } catch (...) {
        delete m_pUI;
        m_pUI = nullptr;
        throw;
    }
}

QNQtFormWidgetBase::~QNQtFormWidgetBase()
{
    delete m_pUI;
}

QNQtDialog::QNQtDialog(QNQtDialogUI* ui, QWidget* parent, CDialog* owner)
    : QDialog(parent, Qt::WindowFlags()), QNQtFormWidgetBase(ui, this), m_pOwner(owner)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

// The form base goes first (it is the later base), so the form object is
// deleted while the dialog widget still exists.
QNQtDialog::~QNQtDialog() = default;

QNQtFormWidget::QNQtFormWidget(QNQtUI* ui, QWidget* parent) : QWidget(parent), QNQtFormWidgetBase(ui, this) {}

QNQtFormWidget::~QNQtFormWidget() = default;

} // namespace qn
