// A dialog's Qt form.  RegisterDialogForm: built over the dialog's parent
// (or the main window) each time the dialog runs, then wired by `wire`
// (control ids and signals).  DialogForm: the form of a running dialog whose
// creation function built it with QNQtDialogUIImpl<Form>, for the dialog's
// handlers; null while the dialog has no window.
#pragma once
// Controls and dialogs; a dialog's Qt form registered and reached by its handlers
// (Controls/DialogForm.h: qn::RegisterDialogForm, qn::DialogForm<Form>, shared by the dialogs of every
// layer)

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"

#include <functional>

namespace qn {

template <class Form>
void RegisterDialogForm(CDialog* owner, std::function<void(const Form&, QNQtDialog*)> wire)
{
    owner->DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([owner, wire]() -> QNQtDialog* {
        auto* ui = new QNQtDialogUIImpl<Form>;
        CWnd* parent = owner->GetParent();
        auto* dialog =
            new QNQtDialog(ui, CDialog::MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), owner);
        if (wire)
            wire(ui->GetForm(), dialog);
        return dialog;
    });
}

template <class Form>
Form* DialogForm(const CDialog& dialog)
{
    QNQtDialog* widget = dialog.GetQDialog();
    if (widget == nullptr || widget->GetUI() == nullptr)
        return nullptr;
    return &static_cast<QNQtDialogUIImpl<Form>*>(widget->GetUI())->GetForm();
}

} // namespace qn
