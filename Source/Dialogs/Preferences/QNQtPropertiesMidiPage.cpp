#include "Dialogs/Preferences/QNQtPropertiesMidiPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <string>

namespace qn {

namespace {

constexpr int kFirstInstrument = 1872;
constexpr int kFirstChannel = 1284;
constexpr int kChannels = 16;
constexpr int kInstrumentWidth = 10;  // characters

// The staff of each instrument combo box, in identifier order.
struct InstrumentCell
{
    const char* name;
    int row;
    int column;
};
constexpr InstrumentCell kInstrumentCells[] = {
    {"cb1part1staff", 2, 1}, {"cb2part1staff", 3, 1}, {"cb2part2staff", 3, 2}, {"cb3part1staff", 4, 1},
    {"cb3part2staff", 4, 2}, {"cb3part3staff", 4, 3}, {"cb4part1staff", 5, 1}, {"cb4part2staff", 5, 2},
    {"cb4part3staff", 5, 3}, {"cb4part4staff", 5, 4},
};

struct HeaderLabel
{
    const char* name;
    const char* text;
    int row;
    int column;
};
constexpr HeaderLabel kHeaders[] = {
    {"label", "Staves per system", 1, 0}, {"label_2", "Top staff", 1, 1},        {"label_3", "2nd staff", 1, 2},
    {"label_4", "3rd staff", 1, 3},       {"label_9", "4th staff", 1, 4},        {"label_5", "1 part / system", 2, 0},
    {"label_6", "2 parts / system", 3, 0}, {"label_7", "3 parts / system", 4, 0}, {"label_8", "4 parts / system", 5, 0},
};

constexpr const char* kChannelLabels[kChannels] = {
    "label_10", "label_11", "label_12", "label_13", "label_14", "label_15", "label_17", "label_16",
    "label_24", "label_20", "label_21", "label_23", "label_19", "label_22", "label_25", "label_18",
};
constexpr int kChannelRows[kChannels / 2] = {0, 1, 2, 3, 6, 7, 8, 9};
constexpr const char* kChannelTexts[kChannels] = {
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 1"),  QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 2"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 3"),  QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 4"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 5"),  QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 6"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 7"),  QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 8"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 9"),  QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 10"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 11"), QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 12"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 13"), QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 14"),
    QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 15"), QT_TRANSLATE_NOOP("PropertiesMidiPage", "Channel 16"),
};

} // namespace

QNQtPropertiesMidiPage::QNQtPropertiesMidiPage(CDialogPropertiesManager* manager, QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesMidiPage", 605, 549);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* instruments = form.Group(this, "groupBox", "MIDI Instrument defaults");
    auto* instrumentGrid = new QGridLayout(instruments);
    instrumentGrid->setObjectName(QStringLiteral("gridLayout"));
    for (const HeaderLabel& header : kHeaders)
        instrumentGrid->addWidget(form.Label(instruments, header.name, header.text), header.row, header.column);
    int setting = kFirstInstrument;
    for (const InstrumentCell& cell : kInstrumentCells) {
        auto* combo = form.Make<QComboBox>(instruments, cell.name);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(kInstrumentWidth);
        instrumentGrid->addWidget(combo, cell.row, cell.column);
        Tag(combo, setting++);
    }
    pageLayout->addWidget(instruments);

    QGroupBox* channels = form.Group(this, "groupBox_2", "Channel colors");
    auto* channelGrid = new QGridLayout(channels);
    channelGrid->setObjectName(QStringLiteral("gridLayout_2"));
    for (int channel = 0; channel < kChannels; ++channel) {
        const std::string button = "btnChannel" + std::to_string(channel + 1);
        const std::string swatch = "colorChannel" + std::to_string(channel + 1);
        const ColourRowNames names{kChannelLabels[channel], kChannelTexts[channel], button.c_str(), swatch.c_str()};
        const bool left = channel < kChannels / 2;
        const int setting = kFirstChannel + channel;
        QPushButton* change = AddColourRow(form, channelGrid, channels, names, kChannelRows[channel % (kChannels / 2)],
                                           left ? 0 : 5, setting);
        ConnectCommand(change, manager, static_cast<unsigned int>(setting));
    }
    pageLayout->addWidget(channels);
}

} // namespace qn
