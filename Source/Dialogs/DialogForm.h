// Registers a dialog's Qt form: built over the dialog's parent (or the main
// window) each time the dialog runs, then wired by `wire` (control ids and
// signals).
#pragma once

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

} // namespace qn
