#include "Dialogs/Preferences/QNQtPropertiesTabulaturePage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesTabulaturePage::QNQtPropertiesTabulaturePage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesTabulaturePage", 662, 469);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "Tabulature");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    QCheckBox* noteValues = form.Check(group, "chBoxPrintNoteValues", "Print note values");
    grid->addWidget(noteValues, 0, 0);
    grid->addWidget(form.Label(group, "label", "TAB Number Timer (in sec.)"), 1, 0);
    grid->addItem(WideSpacer(), 1, 1);
    auto* timer = form.Make<QNQtSpinBox>(group, "spinBoxNumberTimer");
    grid->addWidget(timer, 1, 2);
    pageLayout->addWidget(group);
    pageLayout->addItem(TallSpacer());
    Tag(noteValues, 72);
    TagSpinPair(timer, 70);
}

} // namespace qn
