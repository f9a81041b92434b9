// A user of the tempo dialog for tests that reach it through a command:
// notes what the dialog opened with, picks a beat unit and a tempo and
// presses OK or Cancel.
#pragma once

#include "AppTestSupport.h"

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>

#include <string>

namespace qn::test {

struct TempoDialogSeen
{
    std::string base;
    int tempo = 0;
    int runs = 0;
};

// `base` is an entry of the beat-unit list ("eighth", "quarter", "dotted
// quarter", "half"); null keeps the one shown.
inline QVariant TempoDialogAnswer(const char* base, int tempo, bool ok, TempoDialogSeen* seen = nullptr)
{
    return QVariant::fromValue(DialogModalAction([=](CDialog* dialog) {
        QWidget* form = dialog->GetSafeHwnd();
        auto* list = form->findChild<QComboBox*>(QStringLiteral("comboBox"));
        auto* spin = form->findChild<QNQtSpinBox*>(QStringLiteral("spinBox"));
        if (seen != nullptr) {
            seen->base = list->currentText().toStdString();
            seen->tempo = spin->value();
            ++seen->runs;
        }
        if (base != nullptr)
            list->setCurrentIndex(list->findText(QString::fromLatin1(base)));
        spin->setValue(tempo);
        Click(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    }));
}

} // namespace qn::test
