#include "Dialogs/Preferences/QNQtPropertiesScorePage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesScorePage::QNQtPropertiesScorePage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesScorePage", 582, 406);
    auto* pageGrid = new QGridLayout(this);
    pageGrid->setObjectName(QStringLiteral("gridLayout"));

    QGroupBox* triplet = form.Group(this, "groupBox", "Triplet");
    auto* tripletGrid = new QGridLayout(triplet);
    tripletGrid->setObjectName(QStringLiteral("gridLayout_2"));
    tripletGrid->addWidget(form.Label(triplet, "label", "Triplet Angle"), 0, 0);
    tripletGrid->addItem(WideSpacer(), 0, 1);
    auto* angle = form.Make<QComboBox>(triplet, "cbTripletAngle");
    tripletGrid->addWidget(angle, 0, 2);
    QCheckBox* inside = form.Check(triplet, "chBoxInsideBracket", "Inside Bracket");
    tripletGrid->addWidget(inside, 1, 0, 1, 3);
    pageGrid->addWidget(triplet, 0, 0, 2, 1);

    QGroupBox* octavas = form.Group(this, "groupBox_3", "Octavas");
    auto* octavaGrid = new QGridLayout(octavas);
    octavaGrid->setObjectName(QStringLiteral("gridLayout_4"));
    octavaGrid->addWidget(form.Label(octavas, "label_3", "Font name"), 0, 0);
    octavaGrid->addItem(WideSpacer(), 0, 1);
    auto* font = form.Make<QComboBox>(octavas, "cbFontName");
    octavaGrid->addWidget(font, 0, 2);
    octavaGrid->addWidget(form.Label(octavas, "label_4", "Size (in %)"), 1, 0);
    auto* size = form.Make<QNQtSpinBox>(octavas, "spinBoxOctavasSize");
    octavaGrid->addWidget(size, 1, 2);
    pageGrid->addWidget(octavas, 2, 0);

    QGroupBox* overlap = form.Group(this, "groupBox_2", "Overlap mode");
    auto* overlapLayout = new QVBoxLayout(overlap);
    overlapLayout->setObjectName(QStringLiteral("verticalLayout"));
    QCheckBox* overlapNotes = form.Check(overlap, "chBoxOverlapNotes", "Overlap notes");
    overlapLayout->addWidget(overlapNotes);
    pageGrid->addWidget(overlap, 3, 0);
    pageGrid->addItem(TallSpacer(), 4, 0);

    Tag(angle, 8208);
    Tag(inside, 8209);
    Tag(font, 8213);
    size->setRange(10, 300);  // per cent
    TagSpinPair(size, 8214);
    Tag(overlapNotes, 8225);
}

} // namespace qn
