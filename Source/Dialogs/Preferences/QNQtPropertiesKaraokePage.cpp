#include "Dialogs/Preferences/QNQtPropertiesKaraokePage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"
#include "Mac/MacMFC/Properties/WndDescr.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kSwatchHeight = 20;

// A colour of the karaoke view in light and in dark mode.
struct KaraokeColour
{
    const char* label;
    const char* text;
    const char* lightButton;
    const char* lightSwatch;
    int light;
    const char* darkButton;
    const char* darkSwatch;
    int dark;
};
constexpr KaraokeColour kColours[] = {
    {"label_10", "Background", "btnBackgroundLight", "colorBackgroundLight", 1445, "btnBackgroundDark",
     "colorBackgroundDark", 8385},
    {"label_11", "Current lyrics", "btnCurrentLyricsLight", "colorCurrentLyricsLight", 1446, "btnCurrentLyricsDark",
     "colorCurrentLyricsDark", 8386},
    {"label_12", "Lyric text", "btnLyricTextLight", "colorLyricTextLight", 1447, "btnLyricTextDark",
     "colorLyricTextDark", 8387},
};

} // namespace

QNQtPropertiesKaraokePage::QNQtPropertiesKaraokePage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesKaraokePage", 582, 437);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* colours = form.Group(this, "groupBox_2", "Colors");
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->setObjectName(QStringLiteral("gridLayout_2"));
    colourGrid->addWidget(form.Label(colours, "labelLightMode", "In light mode"), 0, 2);
    colourGrid->addWidget(form.Label(colours, "labelDarkMode", "In dark mode"), 0, 5);
    colourGrid->addItem(WideSpacer(), 1, 1);
    colourGrid->addItem(WideSpacer(), 1, 4);
    int row = 1;
    for (const KaraokeColour& colour : kColours) {
        colourGrid->addWidget(form.Label(colours, colour.label, colour.text), row, 0);
        const struct
        {
            const char* button;
            const char* swatch;
            int id;
            int column;
        } modes[] = {{colour.lightButton, colour.lightSwatch, colour.light, 2},
                     {colour.darkButton, colour.darkSwatch, colour.dark, 5}};
        for (const auto& mode : modes) {
            QPushButton* button = form.Button(colours, mode.button, "Change");
            QNQtStaticColor* swatch = form.Swatch(colours, mode.swatch, kSwatchHeight);
            swatch->setLineWidth(1);
            colourGrid->addWidget(button, row, mode.column);
            colourGrid->addWidget(swatch, row, mode.column + 1);
            Tag(button, mode.id);
            Tag(swatch, mode.id + kAuxControlOffset);
            ConnectCommand(button, manager, static_cast<unsigned int>(mode.id));
        }
        ++row;
    }
    pageLayout->addWidget(colours);

    QGroupBox* options = form.Group(this, "groupBox", "Options");
    auto* optionGrid = new QGridLayout(options);
    optionGrid->setObjectName(QStringLiteral("gridLayout"));
    QCheckBox* dashes = form.Check(options, "chBoxShowDashes", "Show dashes and underlines");
    optionGrid->addWidget(dashes, 0, 0);
    optionGrid->addItem(WideSpacer(), 0, 1);
    optionGrid->addWidget(form.Label(options, "label", "Ball frequency"), 0, 2);
    auto* frequency = form.Make<QComboBox>(options, "cbBallFrequency");
    optionGrid->addWidget(frequency, 0, 3);
    QRadioButton* scrollLyrics = form.Radio(options, "radioBtnScrollLyrics", "Scroll lyrics");
    optionGrid->addWidget(scrollLyrics, 1, 0);
    optionGrid->addWidget(form.Label(options, "label_2", "Text size"), 1, 2);
    auto* textSize = form.Make<QComboBox>(options, "cbTextSize");
    optionGrid->addWidget(textSize, 1, 3);
    QRadioButton* scrollBall = form.Radio(options, "radioBtnScrollBall", "Scroll ball");
    optionGrid->addWidget(scrollBall, 2, 0);
    pageLayout->addWidget(options);

    Tag(dashes, 1448);
    Tag(scrollBall, 1449);
    Tag(scrollLyrics, 1450);
    Tag(frequency, 1451);
    Tag(textSize, 1452);
}

} // namespace qn
