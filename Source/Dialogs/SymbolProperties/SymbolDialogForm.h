// What the symbol property dialogs' forms share: registering a form class
// as the dialog's Qt side, reaching the built form, and making its tagged
// widgets (a control identifier each, the control kind taken from the
// widget's class).
#pragma once

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include <initializer_list>

class QCheckBox;
class QWidget;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace qn::form {

// Makes `Form` (a struct with setupUi(QWidget*)) the dialog's form, built
// over the dialog's parent window or the main window.
template <typename Form>
void Register(CDialog* dialog)
{
    RegisterDialogForm<Form>(dialog, nullptr);
}

// The built form of a running dialog; null before it is built.
template <typename Form>
Form* Of(const CDialog* dialog)
{
    return DialogForm<Form>(*dialog);
}

// The translation of a form text in the context of the form's class.
inline QString Tr(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

// The widgets of a form; `id` 0 leaves a widget without control identity.
QLabel* Label(QWidget* parent, const char* name, const QString& text, int id = 0);
QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int id);
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int id, bool editable = false);
QSlider* Slider(QWidget* parent, const char* name, int id);
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int id = 0);
// OK and Cancel, centred.
QDialogButtonBox* OkCancel(QWidget* parent);
// Names the dialog widget (when it has no name yet) and sets its title.
void Start(QWidget* dialog, const char* objectName, const QString& title);

// Exchanges a check box with a bool member.
void ExchangeFlag(CDataExchange* pDX, int id, bool& flag);
// Enables or disables the dialog's controls of these identifiers.
void EnableItems(CDialog& dialog, std::initializer_list<int> ids, bool enable);

} // namespace qn::form
