#include "Mac/MacMFC/Controls/ColorDialog.h"

#include "Mac/MacMFC/Window/ModalSeam.h"

namespace qn {

QN_IMPLEMENT_RUNTIMECLASS(CColorDialog, CObject, 0xFFFF, nullptr)

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The colour a seam answer names, or an invalid colour for a cancel.
QColor AnsweredColour(const QVariant& answer)
{
    if (answer.userType() == QMetaType::QColor)
        return answer.value<QColor>();
    bool isNumber = false;
    const uint value = answer.toUInt(&isNumber);
    if (isNumber && answer.isValid() && answer.userType() != QMetaType::QString)
        return ToQColor(value);
    return QColor();
}

} // namespace

_AFX_COLOR_STATE::_AFX_COLOR_STATE()
{
    for (COLORREF& colour : m_crSavedCustom)
        colour = 0x00FFFFFF;
}

CColorDialog::CColorDialog(COLORREF clrInit, unsigned long, CWnd*) : QColorDialog(ToQColor(clrInit), nullptr) {}

CColorDialog::~CColorDialog() = default;

int CColorDialog::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Other;
    request.text = QStringLiteral("CColorDialog");
    request.detail = currentColor();
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        const QColor chosen = AnsweredColour(answer);
        if (!chosen.isValid())
            return kIdCancel;
        setCurrentColor(chosen);
        return kIdOk;
    }
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

COLORREF CColorDialog::GetColor() const
{
    return FromQColor(currentColor());
}

} // namespace qn
