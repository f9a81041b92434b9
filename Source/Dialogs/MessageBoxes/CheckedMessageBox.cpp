#include "Dialogs/MessageBoxes/CheckedMessageBox.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/GuardedDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>

namespace qn {

namespace {

CString Text(unsigned int id)
{
    CString text;
    text.LoadStringA(id);
    return text;
}

QMessageBox::Icon IconOf(unsigned int style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The framework's application-title identifier: the product title.
constexpr unsigned int kApplicationTitleId = 57344;
constexpr unsigned int kProductTitleId = 128;

} // namespace

int CCheckedMessageBox::DoMessageBox(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                     unsigned int style, int initialCheck)
{
    const CString title = Text(titleId == kApplicationTitleId ? kProductTitleId : titleId);
    return DoMessageBox(title.GetString(), Text(textId).GetString(), Text(checkTextId).GetString(), style,
                        initialCheck);
}

int CCheckedMessageBox::DoMessageBox(const char* title, const char* text, const char* checkText,
                                     unsigned int style, int initialCheck)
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
        int result = answer.toInt();
        if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
            result = answer.toList().at(0).toInt();
            m_nCheck = answer.toList().at(1).toBool() ? 1 : 0;
        }
        return result;
    }

    QWidget* parent = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : QApplication::activeWindow();
    const unsigned int buttons = style & MB_TYPEMASK;
    const QMessageBox::StandardButtons standard =
        buttons == MB_YESNO ? (QMessageBox::Yes | QMessageBox::No)
        : buttons == MB_OKCANCEL ? (QMessageBox::Ok | QMessageBox::Cancel)
        : QMessageBox::StandardButtons(QMessageBox::Ok);
    TGuardedDialog<QMessageBox> box(IconOf(style), request.caption, request.text, standard, parent);
    auto* checkBox = new QCheckBox(check);
    checkBox->setChecked(m_nCheck != 0);
    box->setCheckBox(checkBox);
    if (!box.Exec(nullptr))
        return IDCANCEL;
    m_nCheck = checkBox->isChecked() ? 1 : 0;
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Ok: return IDOK;
    default: return IDCANCEL;
    }
}

} // namespace qn
