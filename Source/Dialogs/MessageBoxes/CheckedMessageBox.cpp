#include "Dialogs/MessageBoxes/CheckedMessageBox.h"

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/GuardedDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <vector>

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
    return Show(title, Text(textId), Text(checkTextId), style, initialCheck, QStringList());
}

int CCheckedMessageBox::DoMessageBox(const char* title, const char* text, const char* checkText,
                                     unsigned int style, int initialCheck)
{
    return Show(CString(title != nullptr ? title : ""), CString(text != nullptr ? text : ""),
                CString(checkText != nullptr ? checkText : ""), style, initialCheck, QStringList());
}

int CCheckedMessageBox::DoMessageBoxExt(unsigned int titleId, unsigned int textId, unsigned int checkTextId,
                                        unsigned int label1Id, unsigned int label2Id, unsigned int label3Id,
                                        unsigned int style, int initialCheck)
{
    QStringList labels{QString::fromUtf8(Text(label1Id).GetString())};
    if (label2Id != 0) {
        labels << QString::fromUtf8(Text(label2Id).GetString());
        if (label3Id != 0)
            labels << QString::fromUtf8(Text(label3Id).GetString());
    }
    const unsigned int buttons = labels.size() == 3 ? MB_YESNOCANCEL : labels.size() == 2 ? MB_YESNO : MB_OK;
    const CString title = Text(titleId == kApplicationTitleId ? kProductTitleId : titleId);
    return Show(title, Text(textId), Text(checkTextId), (style & ~MB_TYPEMASK) | buttons, initialCheck, labels);
}

void CCheckedMessageBox::EndDialog(int result)
{
    m_bEnded = true;
    m_nEndResult = result;
    if (!m_pShown.isNull())
        m_pShown->done(result);
}

int CCheckedMessageBox::Show(const CString& title, const CString& text, const CString& checkText, unsigned int style,
                             int initialCheck, const QStringList& labels)
{
    m_nCheck = initialCheck != 0 ? 1 : 0;
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = QString::fromUtf8(title.GetString());
    request.text = QString::fromUtf8(text.GetString());
    request.type = style;
    const QString check = QString::fromUtf8(checkText.GetString());
    QVariantList detail{check, m_nCheck};
    for (const QString& label : labels)
        detail << label;
    request.detail = detail;
    m_bEnded = false;
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        int result = answer.toInt();
        if (answer.type() == QVariant::List && answer.toList().size() >= 2) {
            result = answer.toList().at(0).toInt();
            m_nCheck = answer.toList().at(1).toBool() ? 1 : 0;
        }
        return m_bEnded ? m_nEndResult : result;
    }

    QWidget* parent = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : QApplication::activeWindow();
    const unsigned int buttons = style & MB_TYPEMASK;
    const QMessageBox::StandardButtons standard =
        !labels.isEmpty() ? QMessageBox::StandardButtons(QMessageBox::NoButton)
        : buttons == MB_YESNO ? (QMessageBox::Yes | QMessageBox::No)
        : buttons == MB_OKCANCEL ? (QMessageBox::Ok | QMessageBox::Cancel)
        : QMessageBox::StandardButtons(QMessageBox::Ok);
    TGuardedDialog<QMessageBox> box(IconOf(style), request.caption, request.text, standard, parent);
    // Labelled buttons answer by their place: yes, no, cancel (a lone one OK).
    static constexpr QMessageBox::ButtonRole kRoles[] = {QMessageBox::YesRole, QMessageBox::NoRole,
                                                         QMessageBox::RejectRole};
    std::vector<QAbstractButton*> labelled;
    for (int i = 0; i < labels.size(); ++i)
        labelled.push_back(box->addButton(labels.at(i), labels.size() == 1 ? QMessageBox::AcceptRole : kRoles[i]));
    auto* checkBox = new QCheckBox(check);
    checkBox->setChecked(m_nCheck != 0);
    box->setCheckBox(checkBox);
    m_pShown = box.get();
    const bool ran = box.Exec(nullptr);
    m_pShown = nullptr;
    if (!ran)
        return IDCANCEL;
    m_nCheck = checkBox->isChecked() ? 1 : 0;
    if (m_bEnded)
        return m_nEndResult;
    if (!labelled.empty()) {
        static constexpr int kResults[] = {IDYES, IDNO, IDCANCEL};
        for (std::size_t i = 0; i < labelled.size(); ++i)
            if (box->clickedButton() == labelled[i])
                return labelled.size() == 1 ? IDOK : kResults[i];
        return labelled.size() >= 3 ? IDCANCEL : labelled.size() == 2 ? IDNO : IDOK;
    }
    switch (box->standardButton(box->clickedButton())) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Ok: return IDOK;
    default: return IDCANCEL;
    }
}

} // namespace qn
