#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"

#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>

namespace qn {

namespace {

constexpr unsigned int kRewindCommand = 1171;
constexpr unsigned int kStopCommand = 1172;
constexpr unsigned int kPlayCommand = 1173;
constexpr unsigned int kTempoCommand = 1175;
constexpr unsigned int kMeasureCommand = 64712;

} // namespace

void CQNMiniConsoleSlider::OnLButtonUp(unsigned int nFlags, CPoint point)
{
    ChangeValue((GetMinimum() + GetMaximum()) / 2, false);
    CQNToolBoxSlider::OnLButtonUp(nFlags, point);
}

CQNMiniConsoleWidget::CQNMiniConsoleWidget(QWidget* parent)
    : QNQtFormWidget(new QNQtUIImpl<Ui::CQNMiniConsoleWidget>, parent)
{
    const Ui::CQNMiniConsoleWidget& form = Form();
    form.sliderTempo->Create(kTempoCommand, CSize(29, 20), CSize(120, 26));
    form.sliderMeasure->Create(kMeasureCommand, CSize(14, 14), CSize(180, 14));
    const CSize buttonSize(29, 27);
    form.btnRewind->Create(kRewindCommand, buttonSize, true);
    form.btnPlay->Create(kPlayCommand, buttonSize, true);
    form.btnStop->Create(kStopCommand, buttonSize, true);
    form.spinBox->setStyleSheet(QStringLiteral("color: black; background: white"));
    form.spinBox->setFixedSize(24, 18);

    connect(form.sliderTempo, &CQNToolBoxSlider::ValueChanged, this,
            [this](int, int value) { emit tempoChanged(value); });
    connect(form.sliderMeasure, &CQNToolBoxSlider::ValueChanged, this,
            [this](int, int value) { emit measureTimeChanged(value); });
    connect(form.spinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { emit measureNumberChanged(value); });
    setFixedSize(240, 45);
}

CQNMiniConsoleWidget::~CQNMiniConsoleWidget() = default;

const Ui::CQNMiniConsoleWidget& CQNMiniConsoleWidget::Form() const
{
    return static_cast<const QNQtUIImpl<Ui::CQNMiniConsoleWidget>*>(GetUI())->GetForm();
}

int CQNMiniConsoleWidget::GetTempoMinimum() const
{
    return Form().sliderTempo->GetMinimum();
}

int CQNMiniConsoleWidget::GetTempoMaximum() const
{
    return Form().sliderTempo->GetMaximum();
}

void CQNMiniConsoleWidget::SetTempoRange(int minimum, int maximum)
{
    Form().sliderTempo->SetRange(minimum, maximum);
}

int CQNMiniConsoleWidget::GetMeasureMinimum() const
{
    return Form().sliderMeasure->GetMinimum();
}

int CQNMiniConsoleWidget::GetMeasureMaximum() const
{
    return Form().sliderMeasure->GetMaximum();
}

void CQNMiniConsoleWidget::SetMeasureTimeRange(int minimum, int maximum)
{
    Form().sliderMeasure->SetRange(minimum, maximum);
}

void CQNMiniConsoleWidget::SetMeasureNumberRange(int minimum, int maximum)
{
    Form().spinBox->setRange(minimum, maximum);
}

void CQNMiniConsoleWidget::OnMiniConsoleFloat(bool floating)
{
    setVisible(!floating);
}

void CQNMiniConsoleWidget::OnMeasureUpdate(int time, int measureNumber)
{
    const Ui::CQNMiniConsoleWidget& form = Form();
    form.sliderMeasure->ChangeValue(time, true);
    QNQtSignalBlock block{form.spinBox};
    form.spinBox->setValue(measureNumber);
}

} // namespace qn

void Ui::CQNMiniConsoleWidget::setupUi(QWidget* widget)
{
    using qn::CQNMiniConsoleSlider;
    using qn::CQNToolBoxSlider;
    using qn::CQNToolBtn;
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("CQNMiniConsoleWidget"));
    widget->resize(342, 60);
    verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    layoutConsole = new QHBoxLayout();
    layoutConsole->setObjectName(QStringLiteral("layoutConsole"));
    layoutConsole->setSpacing(10);
    layoutButtons = new QHBoxLayout();
    layoutButtons->setObjectName(QStringLiteral("layoutButtons"));
    layoutButtons->setSpacing(0);
    const auto makeButton = [widget](const char* name) {
        auto* button = new CQNToolBtn(widget);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    btnRewind = makeButton("btnRewind");
    btnPlay = makeButton("btnPlay");
    btnStop = makeButton("btnStop");
    layoutButtons->addWidget(btnRewind);
    layoutButtons->addWidget(btnPlay);
    layoutButtons->addWidget(btnStop);
    layoutConsole->addLayout(layoutButtons);
    sliderTempo = new CQNMiniConsoleSlider(widget);
    sliderTempo->setObjectName(QStringLiteral("sliderTempo"));
    sliderTempo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layoutConsole->addWidget(sliderTempo);
    verticalLayout->addLayout(layoutConsole);

    layoutMeasure = new QHBoxLayout();
    layoutMeasure->setObjectName(QStringLiteral("layoutMeasure"));
    layoutMeasure->setSpacing(10);
    sliderMeasure = new CQNToolBoxSlider(widget);
    sliderMeasure->setObjectName(QStringLiteral("sliderMeasure"));
    sliderMeasure->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layoutMeasure->addWidget(sliderMeasure);
    horizontalSpacer = new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layoutMeasure->addItem(horizontalSpacer);
    spinBox = new QSpinBox(widget);
    spinBox->setObjectName(QStringLiteral("spinBox"));
    QFont font = spinBox->font();
    font.setPointSize(9);
    spinBox->setFont(font);
    spinBox->setAlignment(Qt::AlignCenter);
    spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    layoutMeasure->addWidget(spinBox);
    verticalLayout->addLayout(layoutMeasure);

    widget->setWindowTitle(QCoreApplication::translate("CQNMiniConsoleWidget", "Mini Console"));
}
