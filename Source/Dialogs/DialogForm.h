// The form of a running dialog whose creation function built it with
// QNQtDialogUIImpl<Form>, for the dialog's handlers; null while the dialog
// has no window.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

namespace qn {

template <class Form>
Form* DialogForm(const CDialog& dialog)
{
    QNQtDialog* widget = dialog.GetQDialog();
    return widget != nullptr ? &static_cast<QNQtDialogUIImpl<Form>*>(widget->GetUI())->GetForm() : nullptr;
}

} // namespace qn
