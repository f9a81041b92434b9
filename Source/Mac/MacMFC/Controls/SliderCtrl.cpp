#include "Mac/MacMFC/Controls/SliderCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Controls/ScrollBar.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtWidgets/QSlider>

namespace qn {

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

CSliderCtrl::CSliderCtrl()
{
    m_nKind = kControlKindSlider;
}

CSliderCtrl::~CSliderCtrl()
{
    disconnect(m_connection);
    DestroyWindow();
}

QSlider* CSliderCtrl::Slider() const
{
    return qobject_cast<QSlider*>(GetSafeHwnd());
}

int CSliderCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CSliderCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                          unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

int CSliderCtrl::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int, const char*, void*)
{
    m_nKind = kControlKindSlider;
    auto* slider = new QSlider(Qt::Vertical, hOwner);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setGeometry(static_cast<QRect>(rect));
    Connect(slider);
    m_pControlWidget = slider;
    return 1;
}

void CSliderCtrl::Connect(QSlider* slider)
{
    disconnect(m_connection);
    if (slider != nullptr)
        m_connection = connect(slider, &QAbstractSlider::actionTriggered, this, &CSliderCtrl::sliderActionHandler);
}

void CSliderCtrl::SetControlAction()
{
    Connect(Slider());
    CWnd::SetControlAction();
}

void CSliderCtrl::sliderActionHandler(int action)
{
    QSlider* slider = Slider();
    if (slider == nullptr)
        return;
    const unsigned int code = ScrollCodeOfSliderAction(action, false);
    slider->setValue(slider->sliderPosition());
    emit sliderActionTriggered(code, static_cast<unsigned int>(slider->sliderPosition()), this);
}

int CSliderCtrl::GetPos() const
{
    const QSlider* slider = Slider();
    return slider != nullptr ? slider->value() : 0;
}

void CSliderCtrl::SetPos(int nPos)
{
    if (QSlider* slider = Slider()) {
        QNQtSignalBlock block{slider};
        slider->setValue(nPos);
    }
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const
{
    const QSlider* slider = Slider();
    return slider != nullptr ? slider->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    const QSlider* slider = Slider();
    return slider != nullptr ? slider->maximum() : 0;
}

void CSliderCtrl::SetRange(int nMin, int nMax, int bRedraw)
{
    if (Slider() == nullptr)
        return;
    SetRangeMin(nMin, bRedraw);
    SetRangeMax(nMax, bRedraw);
}

void CSliderCtrl::SetRangeMin(int nMin, int)
{
    if (QSlider* slider = Slider()) {
        QNQtSignalBlock block{slider};
        slider->setMinimum(nMin);
    }
}

void CSliderCtrl::SetRangeMax(int nMax, int)
{
    if (QSlider* slider = Slider()) {
        QNQtSignalBlock block{slider};
        slider->setMaximum(nMax);
    }
}

int CSliderCtrl::SetPageSize(int nSize)
{
    if (QSlider* slider = Slider()) {
        QNQtSignalBlock block{slider};
        slider->setPageStep(nSize);
    }
    return 1;
}

} // namespace qn
