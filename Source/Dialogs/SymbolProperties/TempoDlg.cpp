#include "Dialogs/SymbolProperties/TempoDlg.h"

#include "Dialogs/Base/DialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiBasics.h"
#include "Mac/MacMFC/Window/QNQtPaintFrame.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Score/Chunks/TempoMarkChunk.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

#include <algorithm>
#include <cstdlib>

namespace qn {

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CTempoDlg>;

Ui::CTempoDlg* FormOf(const CDialog& dialog)
{
    return DialogForm<Ui::CTempoDlg>(dialog);
}

constexpr int kUnitMask = 0x0F;
constexpr int kDotsShift = 8;

int ItemOf(int unit, int dots)
{
    return (dots << kDotsShift) | unit;
}

} // namespace

IMPLEMENT_DYNAMIC(CTempoDlg, CDialog)

CTempoDlg::CTempoDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    SetSizeConstraint(kFixed, kFixed);
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* parent = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr), this);
        Ui::CTempoDlg& form = ui->GetForm();
        SetControlID(form.paintFrame, kPreview, kControlKindStatic);
        SetControlID(form.slider, kSlider, 0);
        SetControlID(form.comboBox, kBaseCombo, 0);
        SetControlID(form.checkBox, kVisibilityCheck, 0);
        QObject::connect(form.spinBox->GetRelatedLineEdit(), &QLineEdit::textChanged, this,
                         [this] { OnChangeEdit(); });
        QObject::connect(form.comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { OnSelChangeBase(); });
        QObject::connect(form.checkBox, &QCheckBox::clicked, this, [this] { OnChangeVisibility(); });
        QObject::connect(form.slider, &QSlider::valueChanged, this,
                         [this](int position) { OnHScroll(0, static_cast<unsigned int>(position), nullptr); });
        return dialog;
    });
}

void CTempoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPreview, m_preview);
    DDX_Control(pDX, kSlider, m_slider);
    DDX_Control(pDX, kSpin, m_spin);
}

void CTempoDlg::InstallHandlers()
{
    if (Ui::CTempoDlg* form = FormOf(*this))
        form->paintFrame->SetTarget(&m_preview);
    CDialog::InstallHandlers();
}

int CTempoDlg::TempoOfText(const char* text)
{
    // A text that is no number reads as 0, which the range makes 30.
    char* end = nullptr;
    const long value = text != nullptr ? std::strtol(text, &end, 10) : 0;
    const bool number = text != nullptr && end != text;
    return std::clamp<long>(number ? value : 0, kLeastTempo, kMostTempo);
}

int CTempoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Ui::CTempoDlg* form = FormOf(*this);
    if (form == nullptr)
        return 1;
    if (form->comboBox->count() == static_cast<int>(kBaseItems.size())) {
        const QNQtSignalBlock block{form->comboBox};
        for (int i = 0; i < form->comboBox->count(); ++i)
            form->comboBox->setItemData(i, kBaseItems[static_cast<std::size_t>(i)]);
    }
    m_spin.SetRange32(kLeastTempo, kMostTempo);
    m_spin.SetBuddy(GetDlgItem(kValueText));
    m_slider.SetRange(kLeastSlider, kMostSlider);
    m_bReady = GetDlgItem(kVisibilityCheck) != nullptr && GetDlgItem(kValueText) != nullptr &&
               GetDlgItem(kBaseCombo) != nullptr;
    UpdateAll(0);
    OnChangeEdit();
    return 1;
}

int CTempoDlg::UpdateBase(int save)
{
    Ui::CTempoDlg* form = FormOf(*this);
    if (!m_bReady || form == nullptr)
        return 0;
    QComboBox* list = form->comboBox;
    if (save != 0) {
        const int item = list->currentData().toInt();
        m_nUnit = static_cast<ENF_DURATION>(item & kUnitMask);
        m_nDots = item >> kDotsShift;
        return 1;
    }
    int entry = list->findData(ItemOf(m_nUnit, m_nDots));
    if (entry < 0)
        entry = kQuarterEntry;
    const QNQtSignalBlock block{list};
    list->setCurrentIndex(entry);
    return 1;
}

int CTempoDlg::UpdateTempo(int save)
{
    if (!m_bReady)
        return 0;
    CString text;
    GetDlgItemText(kValueText, text);
    if (save != 0) {
        m_nTempo = TempoOfText(text.GetString());
        return 1;
    }
    if (std::atoi(text.GetString()) != m_nTempo || text.IsEmpty())
        m_spin.SetPos(m_nTempo);
    return 1;
}

int CTempoDlg::UpdatePreview()
{
    if (!m_bReady)
        return 0;
    m_preview.SetChunk(m_nUnit, m_nDots, m_nTempo);
    return 1;
}

int CTempoDlg::UpdateAll(int save)
{
    if (UpdateBase(save) == 0)
        return 0;
    if (save != 0)
        return UpdateTempo(1);
    UpdateTempo(0);
    return UpdatePreview();
}

void CTempoDlg::OnChangeEdit()
{
    if (!m_bReady)
        return;
    UpdateTempo(1);
    const int position = (m_nTempo + 5) / 10;
    if (m_slider.GetPos() != position)
        m_slider.SetPos(position);
    UpdatePreview();
}

void CTempoDlg::OnHScroll(unsigned int, unsigned int, CScrollBar*)
{
    if (!m_bReady)
        return;
    // The spin box and its value text together, quietly.
    m_spin.SetPos(m_slider.GetPos() * 10);
    OnChangeEdit();
}

void CTempoDlg::OnSelChangeBase()
{
    if (!m_bReady)
        return;
    const int oldUnit = m_nUnit;
    const int oldDots = m_nDots;
    UpdateBase(1);
    const long long oldLength = CTempoMarkChunk::GetAbsBaseTime(oldUnit, oldDots);
    const long long newLength = CTempoMarkChunk::GetAbsBaseTime(m_nUnit, m_nDots);
    const int tempo = MulDiv(m_nTempo, static_cast<int>(oldLength), static_cast<int>(newLength));
    m_spin.SetPos(std::clamp(tempo, kLeastTempo, kMostTempo));
    OnChangeEdit();
}

void CTempoDlg::OnOK()
{
    if (!m_bReady)
        return;
    UpdateAll(1);
    CDialog::OnOK();
}

} // namespace qn

void Ui::CTempoDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CTempoDlg", text); };
    using D = qn::CTempoDlg;
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CTempoDlg"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    paintFrame = new qn::QNQtPaintFrame(dialog);
    paintFrame->setObjectName(QStringLiteral("paintFrame"));
    paintFrame->setFrameShape(QFrame::Panel);
    paintFrame->setFrameShadow(QFrame::Sunken);
    paintFrame->setStyleSheet(QStringLiteral("background: rgb(238, 238, 236)"));
    paintFrame->setAutoFillBackground(false);
    paintFrame->setMinimumSize(140, 100);

    frame_2 = new QFrame(dialog);
    frame_2->setObjectName(QStringLiteral("frame_2"));
    frame_2->setFrameShape(QFrame::Panel);
    frame_2->setFrameShadow(QFrame::Sunken);
    sliderLayout = new QGridLayout(frame_2);
    sliderLayout->setObjectName(QStringLiteral("sliderLayout"));
    sliderLayout->setVerticalSpacing(0);
    slider = new QSlider(Qt::Horizontal, frame_2);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setMinimumWidth(320);
    slider->setRange(D::kLeastSlider, D::kMostSlider);
    slider->setValue(12);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTracking(false);
    sliderLayout->addWidget(slider, 0, 0, 1, static_cast<int>(scale.size()));
    for (std::size_t i = 0; i < scale.size(); ++i) {
        const int position = D::kLeastSlider + static_cast<int>(i);
        const bool named = position == 3 || position % 5 == 0;
        auto* label = new QLabel(named ? QString::number(position * 10) : QString(), frame_2);
        label->setObjectName(i == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        sliderLayout->addWidget(label, 1, static_cast<int>(i));
        scale[i] = label;
    }

    label_19 = new QLabel(tr("Tempo value"), dialog);
    label_19->setObjectName(QStringLiteral("label_19"));
    spinBox = qn::QNQtSpinBox::CreateTagged(dialog, "spinBox", D::kSpin, D::kValueText);
    spinBox->setRange(D::kLeastTempo, D::kMostTempo);
    spinBox->setValue(120);
    label_20 = new QLabel(tr("Base note"), dialog);
    label_20->setObjectName(QStringLiteral("label_20"));
    comboBox = new QComboBox(dialog);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    for (const char* entry : {QT_TRANSLATE_NOOP("CTempoDlg", "eighth"), QT_TRANSLATE_NOOP("CTempoDlg", "quarter"),
                              QT_TRANSLATE_NOOP("CTempoDlg", "dotted quarter"), QT_TRANSLATE_NOOP("CTempoDlg", "half")})
        comboBox->addItem(tr(entry));
    checkBox = new QCheckBox(tr("Metronome Mark Visibility"), dialog);
    checkBox->setObjectName(QStringLiteral("checkBox"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);

    gridLayout->addWidget(paintFrame, 0, 4, 5, 1);
    gridLayout->addWidget(frame_2, 1, 0, 1, 4);
    gridLayout->addWidget(label_19, 2, 0);
    gridLayout->addWidget(spinBox, 2, 1);
    gridLayout->addWidget(buttonBox, 2, 3, 2, 1);
    gridLayout->addWidget(label_20, 3, 0);
    gridLayout->addWidget(comboBox, 3, 1);
    gridLayout->addWidget(checkBox, 5, 4);
    dialog->setWindowTitle(tr("Tempo"));
}
