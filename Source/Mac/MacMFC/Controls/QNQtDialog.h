// The Qt widgets that carry a form: a dialog widget owned by a framework
// dialog, and a plain form widget for panels.
#pragma once

#include "Mac/MacMFC/Controls/QNQtUI.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

namespace qn {

class CDialog;

// Owns one form object and builds it on the widget given.
class QNQtFormWidgetBase
{
public:
    // Takes ownership of ui and builds it on widget; when building throws,
    // ui is deleted before the exception leaves.
    QNQtFormWidgetBase(QNQtUI* ui, QWidget* widget);
    virtual ~QNQtFormWidgetBase();
    QNQtFormWidgetBase(const QNQtFormWidgetBase&) = delete;
    QNQtFormWidgetBase& operator=(const QNQtFormWidgetBase&) = delete;

    virtual QNQtUI* GetUI() { return m_pUI; }
    virtual const QNQtUI* GetUI() const { return m_pUI; }

private:
    QNQtUI* m_pUI;
};

// The widget of a running dialog.  Nothing on the Qt side ends it by itself
// (button boxes, Escape, closing): accept and reject do nothing, and only the
// owning dialog's handlers finish it through done().
class QNQtDialog : public QDialog, public QNQtFormWidgetBase
{
    Q_OBJECT
public:
    QNQtDialog(QNQtDialogUI* ui, QWidget* parent, CDialog* owner);
    ~QNQtDialog() override;

    QNQtDialogUI* GetUI() override { return static_cast<QNQtDialogUI*>(QNQtFormWidgetBase::GetUI()); }
    const QNQtDialogUI* GetUI() const override
    {
        return static_cast<const QNQtDialogUI*>(QNQtFormWidgetBase::GetUI());
    }
    CDialog* GetOwnerDialog() const { return m_pOwner; }

public Q_SLOTS:
    void accept() override {}
    void reject() override {}

private:
    CDialog* m_pOwner;
};

// A form that is a plain widget.
class QNQtFormWidget : public QWidget, public QNQtFormWidgetBase
{
    Q_OBJECT
public:
    QNQtFormWidget(QNQtUI* ui, QWidget* parent);
    ~QNQtFormWidget() override;
};

} // namespace qn
