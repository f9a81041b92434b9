#include "Dialogs/Preferences/QNQtPropertiesAutosavePage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kEveryMinutes = 112;
constexpr int kEveryActions = 113;
constexpr int kMinutes = 116;
constexpr int kActions = 118;
constexpr int kFewest = 1;  // minutes or actions
constexpr int kMost = 100;

void WatchRule(QRadioButton* radio, CDialogPropertiesManager* manager, unsigned int controlId)
{
    if (manager == nullptr)
        return;
    QObject::connect(radio, &QAbstractButton::toggled, radio,
                     [manager, controlId](bool) { manager->OnExceptionalBehaviorId(controlId); });
}

} // namespace

QNQtPropertiesAutosavePage::QNQtPropertiesAutosavePage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesAutosavePage", 587, 421);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "Save rule");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    QRadioButton* minutes = form.Radio(group, "radioBtnEveryMins", "Every");
    auto* minutesSpin = form.Make<QNQtSpinBox>(group, "spinBoxSaveEveryMins");
    grid->addWidget(minutes, 2, 0);
    grid->addWidget(minutesSpin, 2, 1);
    grid->addWidget(form.Label(group, "label_2", "mins"), 2, 2);
    grid->addItem(WideSpacer(), 2, 3);
    QRadioButton* actions = form.Radio(group, "radioBtnEveryActions", "Every");
    auto* actionsSpin = form.Make<QNQtSpinBox>(group, "spinBoxSaveEveryActions");
    grid->addWidget(actions, 3, 0);
    grid->addWidget(actionsSpin, 3, 1);
    grid->addWidget(form.Label(group, "label", "actions"), 3, 2);
    pageLayout->addWidget(group);
    pageLayout->addItem(TallSpacer());

    Tag(minutes, kEveryMinutes);
    Tag(actions, kEveryActions);
    for (QNQtSpinBox* count : {minutesSpin, actionsSpin})
        count->setRange(kFewest, kMost);
    TagSpinPair(minutesSpin, kMinutes);
    TagSpinPair(actionsSpin, kActions);
    WatchRule(minutes, manager, kEveryMinutes);
    WatchRule(actions, manager, kEveryActions);
}

} // namespace qn
