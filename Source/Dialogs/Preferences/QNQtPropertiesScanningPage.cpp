#include "Dialogs/Preferences/QNQtPropertiesScanningPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

// The command item that runs the scanner selection.
constexpr int kSelectScanner = 217;

} // namespace

QNQtPropertiesScanningPage::QNQtPropertiesScanningPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesScanningPage", 616, 396);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "Scanning");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    QPushButton* select = form.Button(group, "btnSelectScanner", "Select Scanner Driver");
    grid->addWidget(select, 0, 0);
    grid->addItem(WideSpacer(), 0, 1);
    pageLayout->addWidget(group);
    pageLayout->addItem(TallSpacer());
    Tag(select, kSelectScanner);
    ConnectCommand(select, manager, kSelectScanner);
}

} // namespace qn
