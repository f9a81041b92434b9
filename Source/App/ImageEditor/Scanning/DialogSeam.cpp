#include "DialogSeam.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

namespace qn {

namespace {

constexpr int kCancel = 2;

} // namespace

bool AskDialogSeam(const QString& name, QVariant* answer, const QVariant& detail)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Dialog;
    request.text = name;
    request.detail = detail;
    return AnswerModal(request, answer);
}

int AnsweredCode(const QVariant& answer)
{
    if (answer.type() == QVariant::List) {
        const QVariantList parts = answer.toList();
        return parts.isEmpty() ? kCancel : parts.at(0).toInt();
    }
    return answer.isValid() ? answer.toInt() : kCancel;
}

} // namespace qn
