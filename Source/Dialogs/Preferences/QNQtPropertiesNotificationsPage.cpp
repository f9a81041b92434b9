#include "Dialogs/Preferences/QNQtPropertiesNotificationsPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesNotificationsPage::QNQtPropertiesNotificationsPage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesNotificationsPage", 597, 515);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));

    QGroupBox* linking = form.Group(this, "groupBox", "System Manager and Part Linking");
    auto* linkingGrid = new QGridLayout(linking);
    linkingGrid->setObjectName(QStringLiteral("gridLayout"));
    linkingGrid->addWidget(form.Label(linking, "label_2", "When any 'prev'or 'next' button is selected"), 0, 0);
    linkingGrid->addItem(WideSpacer(), 0, 1);
    auto* onButton = form.Make<QComboBox>(linking, "cbOnBtnSelected");
    linkingGrid->addWidget(onButton, 0, 2);
    QCheckBox* showWarning = form.Check(linking, "chBoxShowWarning", "Show warning when data can be lost");
    linkingGrid->addWidget(showWarning, 1, 0);
    pageLayout->addWidget(linking);

    QGroupBox* editing = form.Group(this, "groupBox_2", "Score Editing");
    auto* editingLayout = new QVBoxLayout(editing);
    editingLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    QCheckBox* pasteOptions =
        form.Check(editing, "chBoxShowPasteOptions", "Show paste options dialog before pasting");
    QCheckBox* hidden = form.Check(editing, "chBoxShowNotification", "Show notification for hidden symbols");
    QCheckBox* staffChange = form.Check(editing, "chBoxNotifyOnChangingStaff",
                                        "Notify if changing staff properties will cause losing data");
    editingLayout->addWidget(pasteOptions);
    editingLayout->addWidget(hidden);
    editingLayout->addItem(TallSpacer());
    editingLayout->addWidget(staffChange);
    pageLayout->addWidget(editing);

    QGroupBox* midi = form.Group(this, "groupBox_3", "Midi writing");
    auto* midiGrid = new QGridLayout(midi);
    midiGrid->setObjectName(QStringLiteral("gridLayout_2"));
    midiGrid->addWidget(form.Label(midi, "label", "Write midi"), 0, 0);
    midiGrid->addItem(WideSpacer(), 0, 1);
    auto* writeMidi = form.Make<QComboBox>(midi, "cbWriteMidi");
    midiGrid->addWidget(writeMidi, 0, 2);
    QCheckBox* askFormat = form.Check(midi, "chBoxAskAboutMidiFormat", "Ask about midi writing format");
    midiGrid->addWidget(askFormat, 1, 0);
    pageLayout->addWidget(midi);

    QGroupBox* structure = form.Group(this, "groupBox_4", "Score structure");
    auto* structureLayout = new QVBoxLayout(structure);
    structureLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QCheckBox* moveVoice =
        form.Check(structure, "chBoxWarnWhileMovingVoice", "Warn while trying to move voice from one part to another");
    structureLayout->addWidget(moveVoice);
    pageLayout->addWidget(structure);
    pageLayout->addItem(TallSpacer());

    Tag(onButton, 769);
    Tag(showWarning, 770);
    Tag(pasteOptions, 80);
    Tag(hidden, 1061);
    Tag(staffChange, 1063);
    Tag(writeMidi, 1442);
    Tag(askFormat, 1443);
    Tag(moveVoice, 81);
}

} // namespace qn
