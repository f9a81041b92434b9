// The control object of a slider (a QSlider).  The user's slider actions
// are reported as Windows scroll codes through a Qt signal.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QObject>

class QSlider;

namespace qn {

class CSliderCtrl : public QObject, public CWnd
{
    Q_OBJECT
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    // A vertical slider from 0 to 100 at 50, whatever the style.
    int CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int dwStyle, const char* lpszWindowName,
                      void* lpParam) override;
    void SetControlAction() override;

    int GetPos() const;
    void SetPos(int nPos);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRange(int nMin, int nMax, int bRedraw = 0);
    void SetRangeMin(int nMin, int bRedraw = 0);
    void SetRangeMax(int nMax, int bRedraw = 0);
    int GetPageSize() const { return 1; }
    int SetPageSize(int nSize);

    // Inert members.
    void GetSelection(int& nMin, int& nMax) const
    {
        nMin = 0;
        nMax = 0;
    }
    void SetSelection(int, int) {}
    void ClearSel(int = 0) {}
    int GetLineSize() const { return 0; }
    int SetLineSize(int) { return 0; }
    void GetChannelRect(LPRECT) const {}
    void GetThumbRect(LPRECT) const {}
    void ClearTics(int = 0) {}
    unsigned int GetNumTics() const { return 0; }
    unsigned int* GetTicArray() const { return nullptr; }
    int GetTic(int) const { return 0; }
    int GetTicPos(int) const { return 0; }
    int SetTic(int) { return 0; }
    void SetTicFreq(int) {}
    void SetToolTips(CWnd*) {}
    int SetTipSide(int) { return 0; }
    CWnd* GetBuddy(int = 1) const { return nullptr; }
    CWnd* SetBuddy(CWnd*, int = 1) { return nullptr; }
    CWnd* GetToolTips() const { return nullptr; }

signals:
    void sliderActionTriggered(unsigned int nSBCode, unsigned int nPos, qn::CSliderCtrl* pSliderCtrl);

public slots:
    void sliderActionHandler(int action);

private:
    QSlider* Slider() const;
    void Connect(QSlider* slider);

    QMetaObject::Connection m_connection;
};

} // namespace qn
