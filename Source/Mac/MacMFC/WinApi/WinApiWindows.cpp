#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

#include <QtWidgets/QMessageBox>

namespace qn {

namespace {

QMessageBox::Icon IconOf(unsigned int type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(unsigned int type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

int ResultOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return 0;
    }
}

QString FromUtf8(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

int MessageBoxA(QWidget* parent, const char* text, const char* caption, unsigned int type)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::MessageBox;
    request.caption = FromUtf8(caption);
    request.text = FromUtf8(text);
    request.type = type;
    QVariant answer;
    if (AnswerModal(request, &answer))
        return answer.toInt();

    QMessageBox box(IconOf(type), request.caption, request.text, ButtonsOf(type), parent);
    box.setWindowModality(Qt::WindowModal);
    box.setModal(true);
    return ResultOf(box.exec());
}

} // namespace qn
