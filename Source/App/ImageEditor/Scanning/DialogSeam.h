// The scanning dialogs' way through the modal seam: a Dialog request named
// after the dialog, answered by tests with the end code.
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace qn {

// Asks the seam for the dialog of the name (with the detail); true, with
// the answer, when an answerer is installed.
bool AskDialogSeam(const QString& name, QVariant* answer, const QVariant& detail = QVariant());
// The end code an answer gives: its number, or the first of its list;
// Cancel (2) when it holds none.
int AnsweredCode(const QVariant& answer);

} // namespace qn
