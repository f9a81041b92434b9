#include "Dialogs/Preferences/QNQtPropertiesPageTypePage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesPageTypePage::QNQtPropertiesPageTypePage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesPageTypePage", 664, 473);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QGroupBox* defaults = form.Group(this, "groupBox", "Page type default settings");
    auto* grid = new QGridLayout(defaults);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(form.Label(defaults, "label", "Default page type"), 0, 0);
    grid->addItem(WideSpacer(), 0, 1);
    auto* pageType = form.Make<QComboBox>(defaults, "cbPageType");
    grid->addWidget(pageType, 0, 2);
    grid->addWidget(form.Label(defaults, "label_2", "Default page orientation"), 1, 0);
    auto* orientation = form.Make<QComboBox>(defaults, "cbPageOrientation");
    grid->addWidget(orientation, 1, 2);
    pageLayout->addWidget(defaults);
    QGroupBox* printing = form.Group(this, "groupBox_2", "Printing and MusicXML output");
    auto* printingLayout = new QVBoxLayout(printing);
    printingLayout->setObjectName(QStringLiteral("verticalLayout"));
    QCheckBox* centre = form.Check(printing, "chBoxCenterMusic", "Center music on page");
    printingLayout->addWidget(centre);
    pageLayout->addWidget(printing);
    pageLayout->addItem(TallSpacer());

    Tag(pageType, 50);
    Tag(orientation, 51);
    // Bound to nothing: the group keeps its title over an empty frame.
    centre->hide();
}

} // namespace qn
