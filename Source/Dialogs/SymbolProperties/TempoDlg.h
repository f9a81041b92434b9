// The tempo dialog: a metronome mark's beat unit (eighth, quarter, dotted
// quarter or half) and its beats per minute, 30 to 200, with a slider, a
// spin box and a preview of the mark.  The opener writes the three values,
// runs the dialog and reads them back unless it was cancelled.
#pragma once

#include "Dialogs/SymbolProperties/TempoCtrl.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Controls/SpinButtonCtrl.h"
#include "Score/Chunks/NoteValues.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QGridLayout;
class QLabel;
class QSlider;

namespace qn {

class QNQtPaintFrame;
class QNQtSpinBox;

// The tempo dialog (Dialogs/SymbolProperties/TempoDlg.h: beat unit and 30 to 200 beats per minute, slider,
// spin box and list in step, the speed kept when the unit changes) and its preview
// (Dialogs/SymbolProperties/TempoCtrl.h, the mark drawn with the music font)
class CTempoDlg : public CDialog
{
    DECLARE_DYNAMIC(CTempoDlg)
public:
    static constexpr unsigned int kTemplateId = 171;

    static constexpr int kPreview = 1088;
    static constexpr int kSlider = 1169;
    static constexpr int kSpin = 1168;
    static constexpr int kValueText = 1152;
    static constexpr int kBaseCombo = 1136;
    static constexpr int kVisibilityCheck = 1040;

    static constexpr int kLeastTempo = 30;
    static constexpr int kMostTempo = 200;
    // The slider counts tens of beats.
    static constexpr int kLeastSlider = 3;
    static constexpr int kMostSlider = 20;

    // The beat units offered: the unit in bits 0 to 3, the dots from bit 8.
    static constexpr std::array<int, 4> kBaseItems = {kEighth, kQuarter, (1 << 8) | kQuarter, kHalf};
    static constexpr int kQuarterEntry = 1;

    explicit CTempoDlg(CWnd* pParent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void InstallHandlers() override;

    // The value text typed: the tempo (held to 30 to 200), the slider and
    // the preview follow; the text itself stays as typed.
    void OnChangeEdit();
    // The slider moved: the value text becomes ten times its position.
    void OnHScroll(unsigned int nSBCode, unsigned int nPos, CScrollBar* pScrollBar) override;
    // Another beat unit: the tempo keeps the speed in the new unit.
    void OnSelChangeBase();
    // The visibility box is shown; nothing reads it.
    void OnChangeVisibility() {}

    // The value text read as the tempo: a number held to 30 to 200, 30 for
    // a text that is no number.
    static int TempoOfText(const char* text);

    ENF_DURATION m_nUnit = kQuarter;
    int m_nDots = 0;
    int m_nTempo = 120;

    CTempoCtrl m_preview;
    CSliderCtrl m_slider;
    CSpinButtonCtrl m_spin;

private:
    // Load (0): the list entry of the unit and dots (quarter for any other),
    // the tempo into the value text and the preview; save (1): the unit and
    // dots from the list, the tempo from the value text.  0 while the form
    // is not ready.
    int UpdateAll(int save);
    int UpdateBase(int save);
    int UpdateTempo(int save);
    int UpdatePreview();

    int m_bReady = 0;
};

} // namespace qn

namespace Ui {

struct CTempoDlg
{
    QGridLayout* gridLayout = nullptr;
    qn::QNQtPaintFrame* paintFrame = nullptr;
    QFrame* frame_2 = nullptr;
    QGridLayout* sliderLayout = nullptr;
    QSlider* slider = nullptr;
    std::array<QLabel*, 18> scale{};
    QLabel* label_19 = nullptr;
    qn::QNQtSpinBox* spinBox = nullptr;
    QLabel* label_20 = nullptr;
    QComboBox* comboBox = nullptr;
    QCheckBox* checkBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
