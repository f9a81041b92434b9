#include "Dialogs/Preferences/QNQtPropertiesChordSymbolsPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Properties/WndDescr.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kChordColour = 8193;

// An edit that holds a percentage for the spin box beside it; never shown.
QLineEdit* HiddenEdit(const CPreferencePageForm& form, QWidget* parent, const char* name)
{
    auto* edit = form.Make<QLineEdit>(parent, name);
    edit->setMaximumSize(0, 0);
    return edit;
}

} // namespace

QNQtPropertiesChordSymbolsPage::QNQtPropertiesChordSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesChordSymbolsPage", 880, 598);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* general = form.Group(this, "groupBox", "General");
    auto* generalGrid = new QGridLayout(general);
    generalGrid->setObjectName(QStringLiteral("gridLayout"));
    generalGrid->addWidget(form.Label(general, "label", "Chord Symbol Appearance:"), 0, 0);
    auto* appearance = form.Make<QComboBox>(general, "comboBoxAppearance");
    generalGrid->addWidget(appearance, 0, 1);
    QCheckBox* longNames = form.Check(general, "checkBoxLongTonalityNames", "Long tonality chord names");
    generalGrid->addWidget(longNames, 1, 0);
    QLineEdit* guitarScaleText = HiddenEdit(form, general, "lineEditGuitarScale");
    generalGrid->addWidget(guitarScaleText, 1, 2);
    generalGrid->addWidget(form.Label(general, "label_2", "Guitar chords scale (in %)"), 2, 0);
    auto* guitarScale = form.Make<QSpinBox>(general, "spinBoxGuitarScale");
    generalGrid->addWidget(guitarScale, 2, 1);
    pageLayout->addWidget(general);

    QGroupBox* name = form.Group(this, "groupBox_2", "Chord name");
    auto* nameGrid = new QGridLayout(name);
    nameGrid->setObjectName(QStringLiteral("gridLayout_2"));
    QLineEdit* sizeText = HiddenEdit(form, name, "lineEditSize");
    nameGrid->addWidget(sizeText, 0, 0);
    nameGrid->addWidget(form.Label(name, "label_3", "Font name"), 1, 1);
    nameGrid->addWidget(form.Label(name, "label_4", "Bold"), 1, 4);
    nameGrid->addWidget(form.Label(name, "label_5", "Italic"), 1, 5);
    nameGrid->addWidget(form.Label(name, "label_6", "Size (in %)"), 1, 6);
    auto* font = form.Make<QComboBox>(name, "comboBoxFontName");
    QPushButton* colour = form.Button(name, "btnColor", "Color");
    QNQtStaticColor* swatch = form.Swatch(name, "colorFrame");
    QCheckBox* bold = form.Check(name, "checkBoxBold", "");
    QCheckBox* italic = form.Check(name, "checkBoxItalic", "");
    auto* size = form.Make<QSpinBox>(name, "spinBoxSize");
    nameGrid->addWidget(font, 2, 1);
    nameGrid->addWidget(colour, 2, 2);
    nameGrid->addWidget(swatch, 2, 3);
    nameGrid->addWidget(bold, 2, 4);
    nameGrid->addWidget(italic, 2, 5);
    nameGrid->addWidget(size, 2, 6);
    pageLayout->addWidget(name);

    Tag(appearance, 8194);
    Tag(longNames, 8196);
    Tag(guitarScaleText, 8203);
    Tag(guitarScale, 8204);
    FollowSpinText(guitarScale, guitarScaleText);
    Tag(font, 8197);
    Tag(colour, kChordColour);
    Tag(swatch, kChordColour + kAuxControlOffset);
    ConnectCommand(colour, manager, kChordColour);
    Tag(bold, 8200);
    Tag(italic, 8198);
    Tag(sizeText, 8201);
    Tag(size, 8202);
    FollowSpinText(size, sizeText);
}

} // namespace qn
