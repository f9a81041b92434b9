#include "Dialogs/Preferences/QNQtPropertiesDisplayPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kPageUnits = 48;
constexpr int kMeasuredLength = 49;

} // namespace

QNQtPropertiesDisplayPage::QNQtPropertiesDisplayPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesDisplayPage", 640, 454);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* units = form.Group(this, "groupBox", "Display units");
    auto* unitsGrid = new QGridLayout(units);
    unitsGrid->setObjectName(QStringLiteral("gridLayout"));
    unitsGrid->addWidget(form.Label(units, "label", "Page units"), 0, 0);
    unitsGrid->addItem(WideSpacer(), 0, 1);
    auto* pageUnits = form.Make<QComboBox>(units, "cbPageUnits");
    unitsGrid->addWidget(pageUnits, 0, 2);
    pageLayout->addWidget(units);

    QGroupBox* zoom = form.Group(this, "groupBox_2", "Zoom calibration");
    auto* zoomLayout = new QVBoxLayout(zoom);
    zoomLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* line = form.Make<QFrame>(zoom, "lineCalibration");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    zoomLayout->addWidget(line);
    zoomLayout->addWidget(
        form.Label(zoom, "label_2", "Please measure the line above and provide its length in the box below."));
    zoomLayout->addWidget(form.Label(
        zoom, "label_3", "This will make the score appear on the screen with the same size as on the printed paper"));
    auto* length = form.Make<QLineEdit>(zoom, "lineEditLength");
    length->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomLayout->addWidget(length);
    pageLayout->addWidget(zoom);
    pageLayout->addItem(TallSpacer());

    Tag(pageUnits, kPageUnits);
    Tag(length, kMeasuredLength);
    if (manager != nullptr)
        QObject::connect(pageUnits, QOverload<int>::of(&QComboBox::currentIndexChanged), pageUnits,
                         [manager](int) { manager->OnExceptionalBehavior(); });
}

} // namespace qn
