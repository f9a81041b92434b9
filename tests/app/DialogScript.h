// Driving a dialog's real form from a test: its widgets by object name, a
// button of its button box, typing into an edit between focus-in and
// focus-out, and one run answered inside its loop.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <gtest/gtest.h>

#include <QtGui/QFocusEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace qn::test {

template <class Widget>
Widget* FormChild(CDialog* dialog, const char* name)
{
    auto* widget = dialog->GetSafeHwnd()->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void PressButton(CDialog* dialog, QDialogButtonBox::StandardButton which)
{
    FormChild<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
}

inline void TypeInto(QLineEdit* edit, const char* text)
{
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

// The same with the whole text put in at once, as a paste does.
inline void PasteInto(QLineEdit* edit, const QString& text)
{
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(edit, &in);
    edit->selectAll();
    edit->insert(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

// Runs the dialog with `act` answering inside its loop; the texts of the
// message boxes shown meanwhile are collected.
inline int RunScriptedDialog(CDialog& dialog, const std::function<void(CDialog*)>& act, std::vector<std::string>* messages = nullptr)
{
    ScopedModalAnswerer answers([&](const ModalRequest& request) -> QVariant {
        if (request.kind == ModalRequest::Kind::MessageBox) {
            if (messages != nullptr)
                messages->push_back(request.text.toStdString());
            return QVariant(IDOK);
        }
        return QVariant::fromValue(DialogModalAction(act));
    });
    return dialog.DoModal();
}

} // namespace qn::test
