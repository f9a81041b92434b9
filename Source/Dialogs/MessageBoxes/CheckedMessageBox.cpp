#include "Dialogs/MessageBoxes/CheckedMessageBox.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/GuardedDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "UIResources/StringTable.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace qn {

namespace {

QMessageBox::Icon IconOf(unsigned int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONHAND:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int CCheckedMessageBox::DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                     unsigned int style, int initialCheck)
{
    const QByteArray title = GetMFCString(titleId).toUtf8();
    const QByteArray text = GetMFCString(textId).toUtf8();
    const QByteArray checkText = GetMFCString(checkTextId).toUtf8();
    return DoMessageBox(title.constData(), text.constData(), checkText.constData(), style, initialCheck);
}

int CCheckedMessageBox::DoMessageBox(const char* title, const char* text, const char* checkText, unsigned int style,
                                     int initialCheck)
{
    m_nCheck = initialCheck != 0 ? 1 : 0;
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = QString::fromUtf8(title != nullptr ? title : "");
    request.text = QString::fromUtf8(text != nullptr ? text : "");
    request.type = style;
    const QString check = QString::fromUtf8(checkText != nullptr ? checkText : "");
    request.detail = QVariantList{check, m_nCheck};
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
            m_nCheck = answer.toList().at(1).toBool() ? 1 : 0;
            return answer.toList().at(0).toInt();
        }
        return answer.toInt();
    }

    const bool yesNo = (style & MB_TYPEMASK) == MB_YESNO;
    QWidget* parent = m_pParent != nullptr ? m_pParent->GetWindowWidget() : QApplication::activeWindow();
    TGuardedDialog<QMessageBox> box(IconOf(style), request.caption, request.text,
                                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    auto* checkBox = new QCheckBox(check);
    checkBox->setChecked(m_nCheck != 0);
    box->setCheckBox(checkBox);
    if (!box.Exec(nullptr))
        return IDCANCEL;
    m_nCheck = checkBox->isChecked() ? 1 : 0;
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

} // namespace qn
