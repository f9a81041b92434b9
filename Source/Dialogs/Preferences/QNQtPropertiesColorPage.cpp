#include "Dialogs/Preferences/QNQtPropertiesColorPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kPrintColors = 1539;
constexpr int kLeftColumn = 0;
constexpr int kRightColumn = 5;

struct ColourRow
{
    ColourRowNames names;
    int row;
    int column;
    int setting;
};

// In the order the dialog's items are declared.
constexpr ColourRow kColourRows[] = {
    {{"label_10", "Default color", "btnDefColor", "colorDefColor"}, 0, kLeftColumn, 1552},
    {{"label_11", "Error", "btnError", "colorError"}, 1, kLeftColumn, 1553},
    {{"label_12", "1st voice", "btn1Voice", "color1Voice"}, 2, kLeftColumn, 1554},
    {{"label_13", "2nd voice", "btn2Voice", "color2Voice"}, 3, kLeftColumn, 1555},
    {{"label_14", "3rd voice", "btn3Voice", "color3Voice"}, 6, kLeftColumn, 1556},
    {{"label_15", "4th voice", "btn4Voice", "color4Voice"}, 7, kLeftColumn, 1557},
    {{"label_17", "Hidden symbol", "btnHiddenSymbol", "colorHiddenSymbol"}, 8, kLeftColumn, 1558},
    {{"label_16", "Margins", "btnMargins", "colorMargins"}, 9, kLeftColumn, 1569},
    {{"label", "Slurs (Legatos)", "btnSlurs", "colorSlurs"}, 10, kLeftColumn, 1570},
    {{"label_24", "1st hidden voice", "btn1HiddenVoice", "color1HiddenVoice"}, 0, kRightColumn, 1559},
    {{"label_20", "2nd hidden voice", "btn2HiddenVoice", "color2HiddenVoice"}, 1, kRightColumn, 1560},
    {{"label_21", "3rd hidden voice", "btn3HiddenVoice", "color3HiddenVoice"}, 2, kRightColumn, 1562},
    {{"label_23", "4th hidden voice", "btn4HiddenVoice", "color4HiddenVoice"}, 3, kRightColumn, 1563},
    {{"label_19", "Selected", "btnSelected", "colorSelected"}, 6, kRightColumn, 1564},
    {{"label_22", "Selected measure", "btnSelectedMeasure", "colorSelectedMeasure"}, 7, kRightColumn, 1568},
    {{"label_25", "Highlighted", "btnHighlighted", "colorHighlighted"}, 8, kRightColumn, 1565},
    {{"label_18", "Highlighted Vert. Event", "btnHighlightedEvent", "colorHighlightedEvent"}, 9, kRightColumn, 1567},
    {{"label_2", "ENF page background", "btnEnfBackground", "colorEnfBackground"}, 10, kRightColumn, 1566},
    {{"label_3", "Image page background", "btnImageBackground", "colorImageBackground"}, 11, kRightColumn, 1561},
};

} // namespace

QNQtPropertiesColorPage::QNQtPropertiesColorPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesColorPage", 634, 483);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QGroupBox* colours = form.Group(this, "groupBox_2", "Score colors");
    auto* grid = new QGridLayout(colours);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    for (const int column : {1, 4, 6})
        grid->addItem(WideSpacer(), 0, column);
    for (const ColourRow& row : kColourRows) {
        QPushButton* button = AddColourRow(form, grid, colours, row.names, row.row, row.column, row.setting);
        ConnectCommand(button, manager, static_cast<unsigned int>(row.setting));
    }
    pageLayout->addWidget(colours);
    QGroupBox* printing = form.Group(this, "groupBox", "Printing");
    auto* printingLayout = new QVBoxLayout(printing);
    printingLayout->setObjectName(QStringLiteral("verticalLayout"));
    QCheckBox* printColors = form.Check(printing, "chBoxPrintColors", "Print colors");
    printingLayout->addWidget(printColors);
    pageLayout->addWidget(printing);
    Tag(printColors, kPrintColors);
}

} // namespace qn
