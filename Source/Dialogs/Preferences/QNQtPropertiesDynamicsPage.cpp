#include "Dialogs/Preferences/QNQtPropertiesDynamicsPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

// A dynamics mark's row: label and spin box with their grid cells; the
// spin box carries the mark's volume setting.
struct MarkRow
{
    const char* label;
    const char* text;
    const char* spin;
    int setting;
    int row;
    int labelColumn;
    int spinRow;
    int spinRows;
    bool shown;
};
constexpr MarkRow kMarks[] = {
    {"label_8", "pppp", "spinBoxPPPP", 1044, 2, 0, 2, 2, true},
    {"label", "ppp", "spinBoxPPP", 1034, 4, 0, 4, 1, true},
    {"label_6", "pp", "spinBoxPP", 1035, 5, 0, 5, 1, true},
    {"label_9", "p", "spinBoxP", 1036, 6, 0, 6, 1, true},
    {"label_10", "mp", "spinBoxMP", 1037, 7, 0, 7, 1, true},
    {"label_11", "fp", "spinBoxFP", 1046, 8, 0, 8, 1, true},
    {"label_12", "mf", "spinBoxMF", 1038, 9, 0, 9, 1, true},
    {"label_13", "f", "spinBoxF", 1039, 2, 4, 1, 2, true},
    {"label_14", "ff", "spinBoxFF", 1040, 4, 4, 3, 2, true},
    {"label_15", "fff", "spinBoxFFF", 1041, 5, 4, 5, 1, true},
    {"label_16", "ffff", "spinBoxFFFF", 1045, 6, 4, 6, 1, true},
    {"label_17", "sfp", "spinBoxSFP", 1042, 7, 4, 7, 1, true},
    {"label_18", "sfz", "spinBoxSFZ", 1043, 8, 4, 8, 1, true},
    // Kinds that take no volume of their own: kept, never shown.
    {"labelCresc", "cresc", "spinBoxCresc", 1032, 9, 4, 9, 1, false},
    {"labelDecresc", "decresc", "spinBoxDecresc", 1033, 10, 4, 10, 1, false},
    {"labelHidden", "hidden", "spinBoxHidden", 1031, 11, 4, 11, 1, false},
};

// The target follows the sender when the order would break: a raised
// start raises the end (`atLeast`), a lowered end lowers the start.
constexpr int kQuietest = 10;
constexpr int kLoudest = 200;

void KeepOrder(QSpinBox* sender, QSpinBox* target, bool atLeast)
{
    QObject::connect(sender, QOverload<int>::of(&QSpinBox::valueChanged), sender, [target, atLeast](int value) {
        if (atLeast ? target->value() < value : target->value() > value)
            target->setValue(value);
    });
}

} // namespace

QNQtPropertiesDynamicsPage::QNQtPropertiesDynamicsPage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesDynamicsPage", 559, 574);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* hairpins = form.Group(this, "groupBox", "Hairpins");
    auto* hairpinGrid = new QGridLayout(hairpins);
    hairpinGrid->setObjectName(QStringLiteral("gridLayout"));
    hairpinGrid->addItem(WideSpacer(), 0, 1);
    hairpinGrid->addWidget(form.Label(hairpins, "label_2", "Start"), 0, 2);
    hairpinGrid->addWidget(form.Label(hairpins, "label_3", "End"), 0, 3);
    hairpinGrid->addWidget(form.Label(hairpins, "label_4", "Crescendo"), 1, 0);
    hairpinGrid->addWidget(form.Label(hairpins, "label_5", "Decrescendo"), 2, 0);
    auto* crescendoStart = form.Make<QSpinBox>(hairpins, "spinBoxCrescendoStart");
    auto* crescendoEnd = form.Make<QSpinBox>(hairpins, "spinBoxCrescendoEnd");
    auto* decrescendoStart = form.Make<QSpinBox>(hairpins, "spinBoxDecrescendoStart");
    auto* decrescendoEnd = form.Make<QSpinBox>(hairpins, "spinBoxDecrescendoEnd");
    hairpinGrid->addWidget(crescendoStart, 1, 2);
    hairpinGrid->addWidget(crescendoEnd, 1, 3);
    hairpinGrid->addWidget(decrescendoStart, 2, 2);
    hairpinGrid->addWidget(decrescendoEnd, 2, 3);
    pageLayout->addWidget(hairpins);

    QGroupBox* marks = form.Group(this, "groupBox_2", "Dynamics Marks");
    auto* markGrid = new QGridLayout(marks);
    markGrid->setObjectName(QStringLiteral("gridLayout_2"));
    markGrid->addWidget(form.Label(marks, "label_7", "Value"), 0, 2);
    markGrid->addWidget(form.Label(marks, "label_19", "Value"), 0, 6);
    for (const int column : {1, 3, 5, 7})
        markGrid->addItem(WideSpacer(), 0, column);
    pageLayout->addWidget(marks);
    pageLayout->addItem(TallSpacer());

    for (QSpinBox* hairpin : {crescendoStart, crescendoEnd, decrescendoStart, decrescendoEnd})
        hairpin->setRange(kQuietest, kLoudest);
    Tag(crescendoStart, 1028);
    Tag(crescendoEnd, 1029);
    Tag(decrescendoStart, 1024);
    Tag(decrescendoEnd, 1023);
    KeepOrder(crescendoStart, crescendoEnd, true);
    KeepOrder(crescendoEnd, crescendoStart, false);
    KeepOrder(decrescendoEnd, decrescendoStart, true);
    KeepOrder(decrescendoStart, decrescendoEnd, false);

    for (const MarkRow& mark : kMarks) {
        QLabel* label = form.Label(marks, mark.label, mark.text);
        auto* spin = form.Make<QSpinBox>(marks, mark.spin);
        // The rows never shown hold 0, which their range keeps.
        spin->setRange(mark.shown ? kQuietest : 0, kLoudest);
        markGrid->addWidget(label, mark.row, mark.labelColumn);
        markGrid->addWidget(spin, mark.spinRow, mark.labelColumn + 2, mark.spinRows, 1);
        Tag(spin, mark.setting);
        if (!mark.shown) {
            label->hide();
            spin->hide();
        }
    }
}

} // namespace qn
