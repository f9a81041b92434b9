#include "Dialogs/Preferences/QNQtPropertiesSystemPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

// A group holding one labelled combo box in a form layout.
QComboBox* AddLabelledCombo(const CPreferencePageForm& form, QGroupBox* group, const char* layoutName,
                            const char* labelName, const char* labelText, const char* comboName)
{
    auto* layout = new QFormLayout(group);
    layout->setObjectName(QString::fromLatin1(layoutName));
    auto* combo = form.Make<QComboBox>(group, comboName);
    layout->addRow(form.Label(group, labelName, labelText), combo);
    return combo;
}

} // namespace

QNQtPropertiesSystemPage::QNQtPropertiesSystemPage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesSystemPage", 538, 447);
    auto* pageGrid = new QGridLayout(this);
    pageGrid->setObjectName(QStringLiteral("gridLayout"));

    QGroupBox* partNames = form.Group(this, "groupBox", "Part names");
    auto* partGrid = new QGridLayout(partNames);
    partGrid->setObjectName(QStringLiteral("gridLayout_2"));
    partGrid->addWidget(form.Label(partNames, "label_7", "Show part names:"), 0, 0);
    partGrid->addItem(WideSpacer(), 0, 1);
    auto* showPartNames = form.Make<QComboBox>(partNames, "cbPartNames");
    partGrid->addWidget(showPartNames, 0, 2);
    pageGrid->addWidget(partNames, 0, 0, 1, 4);

    QGroupBox* numbers = form.Group(this, "groupBox_2", "Measure numbers");
    auto* numbersLayout = new QFormLayout(numbers);
    numbersLayout->setObjectName(QStringLiteral("formLayout_2"));
    QCheckBox* numberFirst = form.Check(numbers, "chBoxNumberFirstMeasure", "Number first measure");
    numbersLayout->setWidget(1, QFormLayout::SpanningRole, numberFirst);
    auto* startNumber = form.Make<QLineEdit>(numbers, "lineEditStartNumber");
    numbersLayout->setWidget(2, QFormLayout::LabelRole, form.Label(numbers, "label_2", "Starting number"));
    numbersLayout->setWidget(2, QFormLayout::FieldRole, startNumber);
    auto* appearance = form.Make<QComboBox>(numbers, "cbMeasureAppearance");
    numbersLayout->setWidget(3, QFormLayout::LabelRole, form.Label(numbers, "label_3", "Appearance"));
    numbersLayout->setWidget(3, QFormLayout::FieldRole, appearance);
    pageGrid->addWidget(numbers, 1, 0, 1, 2);

    auto* clefColumn = new QVBoxLayout;
    clefColumn->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* clefs = form.Group(this, "groupBox_5", "Clefs");
    QComboBox* showClefs = AddLabelledCombo(form, clefs, "formLayout", "label_4", "Show clefs", "cbShowClefs");
    clefColumn->addWidget(clefs);
    clefColumn->addItem(TallSpacer());
    pageGrid->addLayout(clefColumn, 1, 2, 1, 2);

    QGroupBox* lyric = form.Group(this, "groupBox_3", "Lyric");
    QComboBox* lyricAppearance =
        AddLabelledCombo(form, lyric, "formLayout_3", "label_5", "Lyric Appearance", "cbLyricAppearance");
    pageGrid->addWidget(lyric, 2, 0, 1, 2);

    QGroupBox* crossStaff = form.Group(this, "groupBox_6", "Cross-staff voicing");
    QComboBox* lineStyle = AddLabelledCombo(form, crossStaff, "formLayout_4", "label_6", "Line style", "cbLineStyle");
    pageGrid->addWidget(crossStaff, 2, 2, 1, 2);

    QGroupBox* spacing = form.Group(this, "groupBox_7", "Auto-spacing");
    auto* spacingLayout = new QVBoxLayout(spacing);
    spacingLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    QCheckBox* widths = form.Check(spacing, "checkBoxMeasureWidths", "Constrain measure widths");
    spacingLayout->addWidget(widths);
    pageGrid->addWidget(spacing, 3, 0, 1, 2);
    pageGrid->addItem(TallSpacer(), 4, 0);

    QGroupBox* editing = form.Group(this, "groupBox_4", "Editing");
    auto* editingLayout = new QVBoxLayout(editing);
    editingLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QCheckBox* minimize = form.Check(editing, "chBoxMinimizeReformating", "Minimize reformating");
    QCheckBox* rhythmicErrors = form.Check(editing, "chBoxDisplayRhythmicErr", "Display Rhythmic Errors");
    QCheckBox* autoTuplets = form.Check(editing, "chBoxAutotuplets", "Suggest Auto-tuplets");
    editingLayout->addWidget(minimize);
    editingLayout->addWidget(rhythmicErrors);
    editingLayout->addWidget(autoTuplets);
    pageGrid->addWidget(editing, 5, 0, 1, 4);

    Tag(showPartNames, 8240);
    Tag(numberFirst, 8241);
    Tag(startNumber, 8242);
    Tag(appearance, 8243);
    Tag(showClefs, 8254);
    Tag(lyricAppearance, 8247);
    Tag(lineStyle, 8248);
    Tag(minimize, 8251);
    Tag(widths, 8352);
    Tag(rhythmicErrors, 8252);
    Tag(autoTuplets, 8253);
}

} // namespace qn
