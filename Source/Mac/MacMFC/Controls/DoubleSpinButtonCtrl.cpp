#include "Mac/MacMFC/Controls/DoubleSpinButtonCtrl.h"

#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtWidgets/QDoubleSpinBox>

namespace qn {

IMPLEMENT_DYNAMIC(CDoubleSpinButtonCtrl, CWnd)

CDoubleSpinButtonCtrl::CDoubleSpinButtonCtrl()
{
    m_nKind = kControlKindDoubleSpin;
}

CDoubleSpinButtonCtrl::~CDoubleSpinButtonCtrl()
{
    DestroyWindow();
}

QDoubleSpinBox* CDoubleSpinButtonCtrl::Spin() const
{
    return qobject_cast<QDoubleSpinBox*>(GetSafeHwnd());
}

double CDoubleSpinButtonCtrl::GetPos() const
{
    const QDoubleSpinBox* spin = Spin();
    return spin != nullptr ? spin->value() : 0.0;
}

int CDoubleSpinButtonCtrl::SetPos(double value)
{
    QDoubleSpinBox* spin = Spin();
    if (spin == nullptr)
        return 0;
    const int old = static_cast<int>(spin->value());
    QNQtSignalBlock block{spin};
    spin->setValue(value);
    return old;
}

void CDoubleSpinButtonCtrl::SetRange(double lower, double upper)
{
    QDoubleSpinBox* spin = Spin();
    if (spin == nullptr)
        return;
    QNQtSignalBlock block{spin};
    spin->setRange(lower, upper);
}

} // namespace qn
