#include "Dialogs/Preferences/QNQtPropertiesTextSymbolsPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <string>

namespace qn {

namespace {

// One kind of text: its row and names; its controls run from `first`:
// font, bold, italic, underline, size line edit, size spin box.
struct TextRow
{
    int gridRow;
    const char* label;
    const char* text;
    const char* stem;       // the control names' common part
    const char* fontCombo;  // one row's combo box is not named after its stem
    int first;
};
constexpr TextRow kTextRows[] = {
    {3, "labelMultimeasureRests", "Multimeasure rests", "MultimeasureRests", "comboBoxMultimeasureRests", 8256},
    {4, "labelTuplets", "Tuplets", "Tuplets", "comboBoxTuplets", 8262},
    {5, "labelDynamics", "Dynamics", "Dynamics", "comboBoxDynamics", 8268},
    {6, "labelCodaMarkings", "Coda markings", "CodaMarkings", "comboBoxCodeMarkings", 8274},
    {7, "labelTempo", "Tempo", "Tempo", "comboBoxTempo", 8280},
    {8, "labelExpression", "Expression", "Expression", "comboBoxExpression", 8286},
    {9, "labelMeasureNumbers", "Measure numbers", "MeasureNumbers", "comboBoxMeasureNumbers", 8293},
};

struct Header
{
    const char* name;
    const char* text;
    int column;
};
constexpr Header kHeaders[] = {{"labelFont", "Font name:", 3},   {"labelBold", "Bold", 4},
                               {"labelItalic", "Italic", 5},     {"labelUnderline", "Underline", 6},
                               {"labelSize", "Size (in %)", 7}};

constexpr int kSmallest = 10;  // per cent
constexpr int kLargest = 300;

std::string Name(const char* prefix, const char* stem, const char* suffix = "")
{
    return std::string(prefix) + stem + suffix;
}

} // namespace

QNQtPropertiesTextSymbolsPage::QNQtPropertiesTextSymbolsPage(CDialogPropertiesManager*, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesTextSymbolsPage", 778, 626);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    QGroupBox* group = form.Group(this, "groupBox", "Text symbols");
    auto* grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout"));
    for (const Header& header : kHeaders)
        grid->addWidget(form.Label(group, header.name, header.text), 2, header.column);
    for (const TextRow& row : kTextRows) {
        grid->addWidget(form.Label(group, row.label, row.text), row.gridRow, 2);
        auto* font = form.Make<QComboBox>(group, row.fontCombo);
        QCheckBox* bold = form.Check(group, Name("checkBox", row.stem, "Bold").c_str(), "");
        QCheckBox* italic = form.Check(group, Name("checkBox", row.stem, "Italic").c_str(), "");
        QCheckBox* underline = form.Check(group, Name("checkBox", row.stem, "Underline").c_str(), "");
        auto* size = form.Make<QSpinBox>(group, Name("spinBox", row.stem).c_str());
        size->setRange(kSmallest, kLargest);
        // The size travels as the text of an edit that never shows.
        auto* sizeText = form.Make<QLineEdit>(group, Name("lineEdit", row.stem).c_str());
        sizeText->setMaximumSize(0, 0);
        sizeText->setGeometry(QRect());
        grid->addWidget(font, row.gridRow, 3);
        grid->addWidget(bold, row.gridRow, 4);
        grid->addWidget(italic, row.gridRow, 5);
        grid->addWidget(underline, row.gridRow, 6);
        grid->addWidget(size, row.gridRow, 7);
        if (row.first == 8268)
            grid->addWidget(sizeText, 0, 0);
        else if (row.first == 8256)
            grid->addWidget(sizeText, 1, 1);
        int id = row.first;
        for (QWidget* control : {static_cast<QWidget*>(font), static_cast<QWidget*>(bold),
                                 static_cast<QWidget*>(italic), static_cast<QWidget*>(underline),
                                 static_cast<QWidget*>(sizeText), static_cast<QWidget*>(size)})
            Tag(control, id++);
        FollowSpinText(size, sizeText);
    }
    pageLayout->addWidget(group);
    pageLayout->addItem(TallSpacer());
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addItem(WideSpacer());
    QPushButton* styles = form.Button(this, "btnTextStyles", "Text styles");
    buttons->addWidget(styles);
    pageLayout->addLayout(buttons);
    pageLayout->addItem(TallSpacer());
    // No control carries the text-styles command: the button never shows.
    styles->hide();
}

} // namespace qn
