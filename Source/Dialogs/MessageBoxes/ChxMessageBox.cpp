#include "Dialogs/MessageBoxes/ChxMessageBox.h"

#include "Dialogs/MessageBoxes/CheckedMessageBox.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/GuardedDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace qn {

namespace {

QString Text(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return QString::fromUtf8(text);
}

} // namespace

int ChxMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                     unsigned int firstButtonId, unsigned int secondButtonId, unsigned int type, int* check,
                     int defaultButton)
{
    const QString checkText = Text(checkTextId);
    const QString first = Text(firstButtonId);
    const QString second = Text(secondButtonId);
    const bool checkedBefore = check != nullptr && *check != 0;

    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = Text(titleId);
    request.text = Text(textId);
    request.type = type;
    request.detail = QVariantList{checkText, first, second, defaultButton};
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        bool checked = checkedBefore;
        int result = answer.toInt();
        if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
            result = answer.toList().at(0).toInt();
            checked = answer.toList().at(1).toBool();
        }
        if (check != nullptr)
            *check = checked ? 1 : 0;
        return result;
    }

    TGuardedDialog<QMessageBox> box(QMessageBox::Question, request.caption, request.text, QMessageBox::NoButton,
                                    QApplication::activeWindow());
    if ((type & MB_ICONMASK) != MB_ICONQUESTION)
        box->setIcon(QMessageBox::NoIcon);
    QPushButton* yes = box->addButton(first, QMessageBox::YesRole);
    QPushButton* no = box->addButton(second, QMessageBox::NoRole);
    box->setDefaultButton(defaultButton == 2 ? no : yes);
    auto* checkBox = new QCheckBox(checkText);
    checkBox->setChecked(checkedBefore);
    box->setCheckBox(checkBox);
    // A box that went with its window leaves the check mark as it was.
    if (!box.Exec(nullptr))
        return IDCANCEL;
    if (check != nullptr)
        *check = checkBox->isChecked() ? 1 : 0;
    if (box->clickedButton() == yes)
        return IDYES;
    if (box->clickedButton() == no)
        return IDNO;
    return IDCANCEL;
}

int ChxMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId, unsigned int style,
                  int* check, CWnd* parent)
{
    CCheckedMessageBox box(parent);
    const int answer = box.DoMessageBox(titleId, textId, checkTextId, style, check != nullptr ? *check : 0);
    if (check != nullptr)
        *check = box.GetCheck();
    return answer;
}

} // namespace qn
