#include "Dialogs/Preferences/QNQtPropertiesPageNumPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesPageNumPage::QNQtPropertiesPageNumPage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesPageNumPage", 555, 391);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "Page numbers");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(form.Label(group, "label", "Show"), 0, 0);
    grid->addItem(WideSpacer(), 0, 1);
    auto* show = form.Make<QComboBox>(group, "cbShow");
    grid->addWidget(show, 0, 2);
    grid->addWidget(form.Label(group, "label_2", "Horizontal position"), 1, 0);
    auto* horizontal = form.Make<QComboBox>(group, "cbHorizontalPos");
    grid->addWidget(horizontal, 1, 2);
    grid->addWidget(form.Label(group, "label_3", "Vertical position"), 2, 0);
    auto* vertical = form.Make<QComboBox>(group, "cbVerticalPos");
    grid->addWidget(vertical, 2, 2);
    grid->addWidget(form.Label(group, "label_4", "Set beginning page number"), 3, 0);
    auto* beginning = form.Make<QNQtSpinBox>(group, "spinBoxBeginningPageNum");
    grid->addWidget(beginning, 3, 2);
    pageLayout->addWidget(group);
    pageLayout->addItem(TallSpacer());

    Tag(show, 8244);
    Tag(horizontal, 8245);
    Tag(vertical, 8246);
    beginning->setRange(1, 10000);
    TagSpinPair(beginning, 8300);
}

} // namespace qn
