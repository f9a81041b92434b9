// A sample dialog form and the modal answerer the dialog tests share.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <vector>

namespace Ui {

// A form as a designer file would give it: an edit, a check box and a
// button box with OK, Cancel and No.
class SampleDlg
{
public:
    QLineEdit* valueEdit = nullptr;
    QCheckBox* check = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("SampleDlg"));
        auto* layout = new QVBoxLayout(form);
        valueEdit = new QLineEdit(form);
        check = new QCheckBox(QStringLiteral("Check"), form);
        buttonBox = new QDialogButtonBox(form);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::No);
        layout->addWidget(valueEdit);
        layout->addWidget(check);
        layout->addWidget(buttonBox);
    }
};

} // namespace Ui

namespace qn::test {

constexpr int kSampleEditId = 100;
constexpr int kSampleCheckId = 101;

// Builds the sample form for a dialog, tags its controls and counts the forms built.
inline CDialog::CreationFunction SampleFormFunction(CDialog* dialog, int* built = nullptr)
{
    return [dialog, built]() -> QNQtDialog* {
        auto* ui = new QNQtDialogUIImpl<Ui::SampleDlg>;
        QWidget* parent = CDialog::MainWindowIfNull(dialog->GetParent() ? dialog->GetParent()->GetSafeHwnd() : nullptr);
        auto* widget = new QNQtDialog(ui, parent, dialog);
        CWnd::SetControlID(ui->GetForm().valueEdit, kSampleEditId, 0);
        CWnd::SetControlID(ui->GetForm().check, kSampleCheckId, 0);
        if (built != nullptr)
            ++*built;
        return widget;
    };
}

inline Ui::SampleDlg& SampleForm(CDialog* dialog)
{
    return static_cast<QNQtDialogUIImpl<Ui::SampleDlg>*>(dialog->GetQDialog()->GetUI())->GetForm();
}

// Answers dialogs with an action and message boxes with 1, and records the
// message-box texts.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(DialogModalAction action = {})
        : m_scope([this](const ModalRequest& request) -> QVariant {
              if (request.kind == ModalRequest::Kind::MessageBox) {
                  messages.push_back(request.text);
                  if (onMessage)
                      onMessage(request);
                  return 1;
              }
              if (request.kind == ModalRequest::Kind::Dialog && m_action)
                  return QVariant::fromValue(m_action);
              return QVariant();
          }),
          m_action(std::move(action))
    {
    }

    std::vector<QString> messages;
    std::function<void(const ModalRequest&)> onMessage;

private:
    ScopedModalAnswerer m_scope;
    DialogModalAction m_action;
};

// Runs the event loop until pred holds (at most ten seconds).
inline bool ProcessEventsUntil(const std::function<bool()>& pred)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

} // namespace qn::test
