#include "Dialogs/Preferences/QNQtPropertiesPlaybackPage.h"

#include "Mac/MacMFC/Controls/SliderCtrl.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

QString TrPlayback(const char* text)
{
    return QCoreApplication::translate("PropertiesPlaybackPage", text);
}

constexpr int kTimeSignatureLock = 8321;
constexpr int kSwing = 8322;
constexpr int kRandomizer = 8323;
constexpr int kStartTime = 8324;
constexpr int kVelocity = 8326;
constexpr int kDynamicsOnActiveStaffLine = 8388;

QGroupBox* PlaybackGroup(QWidget* page, const char* name, const char* title)
{
    auto* group = new QGroupBox(TrPlayback(title), page);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

template <class Widget>
Widget* Named(Widget* widget, const char* name, int controlId)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (controlId != 0)
        CWnd::SetControlID(widget, controlId, 0);
    return widget;
}

// One row of the randomizer's grid: its label, the slider and the value
// display tagged one above the slider; the display follows the slider.
void AddAmountRow(QGridLayout* grid, QGroupBox* group, int row, const char* labelName, const char* labelText,
                  const char* sliderName, const char* displayName, const char* shown, int sliderId,
                  CDialogPropertiesManager* manager)
{
    grid->addWidget(Named(new QLabel(TrPlayback(labelText), group), labelName, 0), row, 0);
    auto* slider = Named(new QSlider(Qt::Horizontal, group), sliderName, sliderId);
    slider->setRange(1, 50);  // per cent
    grid->addWidget(slider, row, 1);
    grid->addWidget(Named(new QLabel(TrPlayback(shown), group), displayName, sliderId + 1), row, 2);
    if (manager == nullptr)
        return;
    QObject::connect(slider, &QSlider::valueChanged, slider, [manager, sliderId](int) {
        if (auto* control = dynamic_cast<CSliderCtrl*>(manager->GetDlgItem(sliderId)))
            manager->UpdateSliderBuddy(control);
    });
}

} // namespace

QNQtPropertiesPlaybackPage::QNQtPropertiesPlaybackPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PropertiesPlaybackPage"));
    resize(951, 575);
    setWindowTitle(TrPlayback("Form"));
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* timeSignature = PlaybackGroup(this, "groupBox_2", "Time Signature");
    auto* timeLayout = new QHBoxLayout(timeSignature);
    timeLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    timeLayout->addWidget(Named(new QLabel(TrPlayback("Lock to Time Signature:"), timeSignature), "label_2", 0));
    // The dialog fills the choices from the setting's declaration.
    timeLayout->addWidget(Named(new QComboBox(timeSignature), "comboBoxTimeSignature", kTimeSignatureLock));
    pageLayout->addWidget(timeSignature);

    QGroupBox* swing = PlaybackGroup(this, "groupBox_3", "Swing");
    auto* swingLayout = new QHBoxLayout(swing);
    swingLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    swingLayout->addWidget(
        Named(new QCheckBox(TrPlayback("Swing pairs of beamed notes"), swing), "checkBoxSwingPairs", kSwing));
    pageLayout->addWidget(swing);

    QGroupBox* randomizer = PlaybackGroup(this, "groupBox_4", "Randomizer");
    auto* grid = new QGridLayout(randomizer);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(Named(new QCheckBox(TrPlayback("Modify start time and velocity randomly"), randomizer),
                          "checkBoxModifyRandomly", kRandomizer),
                    0, 0);
    AddAmountRow(grid, randomizer, 1, "label_3", "Start time:", "sliderStartTime", "labelStartTime", "5%",
                 kStartTime, manager);
    AddAmountRow(grid, randomizer, 2, "label_4", "Velocity:", "sliderVelocity", "labelVelocity", "15%", kVelocity,
                 manager);
    pageLayout->addWidget(randomizer);

    QGroupBox* dynamics = PlaybackGroup(this, "groupBox", "Dynamics");
    auto* dynamicsLayout = new QVBoxLayout(dynamics);
    dynamicsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    dynamicsLayout->addWidget(Named(new QCheckBox(TrPlayback("Apply all dynamics to Active Staffline only"), dynamics),
                                    "checkApplyDynamics", kDynamicsOnActiveStaffLine));
    pageLayout->addWidget(dynamics);
    pageLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void QNQtPropertiesPlaybackPage::Register()
{
    CDialogPropertiesManager::RegisterPageForm(
        kPageTitle, [](CDialogPropertiesManager* manager) { return new QNQtPropertiesPlaybackPage(manager); });
}

} // namespace qn
