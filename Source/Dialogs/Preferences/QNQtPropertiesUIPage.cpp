#include "Dialogs/Preferences/QNQtPropertiesUIPage.h"

#include "Dialogs/Preferences/PreferencePageForm.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace qn {

QNQtPropertiesUIPage::QNQtPropertiesUIPage(QWidget* parent) : QWidget(parent)
{
    const CPreferencePageForm form(this, "PropertiesUIPage", 555, 575);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_6"));

    QGroupBox* general = form.Group(this, "gBoxGeneral", "General");
    auto* generalLayout = new QGridLayout(general);
    generalLayout->setObjectName(QStringLiteral("gridLayout"));
    m_comboBoxLanguage = form.Make<QComboBox>(general, "comboBoxLanguage");
    generalLayout->addWidget(form.Label(general, "label", "Language"), 0, 0);
    generalLayout->addItem(WideSpacer(), 0, 1);
    generalLayout->addWidget(m_comboBoxLanguage, 0, 2);
    pageLayout->addWidget(general);

    QGroupBox* playback = form.Group(this, "gBoxPlayback", "Playback");
    auto* playbackLayout = new QVBoxLayout(playback);
    playbackLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    QCheckBox* keepConsole = form.Check(playback, "chBoxKeepPlaybackOpen", "Keep Playback Console open");
    QCheckBox* miniConsole = form.Check(playback, "chBoxFloatingMiniConsole",
                                        "Do not open floating Mini Console after new file is created");
    playbackLayout->addWidget(keepConsole);
    playbackLayout->addWidget(miniConsole);
    pageLayout->addWidget(playback);

    QGroupBox* editing = form.Group(this, "gBoxScoreEdit", "Score editing");
    auto* editingGrid = new QGridLayout(editing);
    editingGrid->setObjectName(QStringLiteral("gridLayout_2"));
    editingGrid->addWidget(form.Label(editing, "label_2", "View mode"), 1, 0);
    editingGrid->addItem(WideSpacer(), 1, 1);
    auto* viewMode = form.Make<QComboBox>(editing, "comboViewMode");
    editingGrid->addWidget(viewMode, 1, 2);
    editingGrid->addWidget(form.Label(editing, "label_3", "View pane"), 2, 0);
    auto* viewPane = form.Make<QComboBox>(editing, "comboViewPane");
    editingGrid->addWidget(viewPane, 2, 2);
    QCheckBox* activeStaff = form.Check(editing, "chBoxShowActiveStaff", "Show active staff");
    QCheckBox* margins = form.Check(editing, "chBoxShowMargins", "Show margins");
    QCheckBox* overlay = form.Check(editing, "chBoxOverlay", "Overlay");
    QCheckBox* suppressSelector =
        form.Check(editing, "chBoxSuppressAutoOpen", "Suppress auto-open of Symbol Selector");
    editingGrid->addWidget(activeStaff, 3, 0);
    editingGrid->addWidget(margins, 4, 0);
    editingGrid->addWidget(overlay, 5, 0);
    editingGrid->addWidget(suppressSelector, 6, 0);
    pageLayout->addWidget(editing);

    QGroupBox* starting = form.Group(this, "gBoxStarting", "Starting program");
    auto* startingLayout = new QVBoxLayout(starting);
    startingLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    QCheckBox* taskWindow = form.Check(starting, "chBoxShowTaskWindow", "Show Task Window on Start");
    startingLayout->addWidget(taskWindow);
    pageLayout->addWidget(starting);

    QGroupBox* recognition = form.Group(this, "gBoxRecognition", "Recognition");
    auto* recognitionLayout = new QVBoxLayout(recognition);
    recognitionLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    QCheckBox* summary = form.Check(recognition, "chBoxShowSummary", "Show summary after recognition");
    QCheckBox* saveAs = form.Check(recognition, "chBoxShowSaveAsDialog", "Show 'Save as' dialog after recognition");
    QCheckBox* unify = form.Check(recognition, "chBoxLaunchUnifyScore", "Launch Unify Score after Recognition");
    QCheckBox* chordNames = form.Check(recognition, "chBoxShowChordNames", "Show chord names only (no frets)");
    for (QCheckBox* check : {summary, saveAs, unify, chordNames})
        recognitionLayout->addWidget(check);
    pageLayout->addWidget(recognition);
    pageLayout->addItem(TallSpacer());

    Tag(keepConsole, 83);
    Tag(miniConsole, 8366);
    Tag(activeStaff, 65);
    Tag(margins, 66);
    Tag(overlay, 73);
    Tag(suppressSelector, 8377);
    Tag(taskWindow, 67);
    for (const QLocale::Language language : CLanguageManager::GetAvailableLanguages())
        m_comboBoxLanguage->addItem(CLanguageManager::GetLanguageName(language));
    Tag(viewMode, 8372);
    Tag(viewPane, 8373);
    Tag(summary, 8249);
    Tag(saveAs, 8250);
    Tag(unify, 530);
    // Nothing is bound to it: it never shows.
    chordNames->setEnabled(false);
    chordNames->hide();
}

QNQtPropertiesUIPage::~QNQtPropertiesUIPage() = default;

CString QNQtPropertiesUIPage::GetCurrentLanguage() const
{
    return CString(m_comboBoxLanguage->currentText().toUtf8().constData());
}

void QNQtPropertiesUIPage::SetCurrentLanguge(const CString& name)
{
    m_comboBoxLanguage->setCurrentText(QString::fromUtf8(name.GetString()));
}

void QNQtPropertiesUIPage::Register()
{
    CDialogPropertiesManager::RegisterPageForm(CDialogPropertiesManager::kUserInterfacePage,
                                               [](CDialogPropertiesManager*) { return new QNQtPropertiesUIPage(nullptr); });
}

void QNQtPropertiesUIPage::ShowStoredChoice()
{
    CLanguageManager languages;
    const QString name = CLanguageManager::GetLanguageName(languages.GetSelectedLanguage());
    if (!name.isEmpty())
        SetCurrentLanguge(CString(name.toUtf8().constData()));
}

void QNQtPropertiesUIPage::CommitChoice()
{
    CLanguageManager languages;
    const QLocale::Language before = languages.GetSelectedLanguage();
    languages.SetSelectedLanguage(QString::fromUtf8(GetCurrentLanguage().GetString()));
    if (languages.GetSelectedLanguage() == before)
        return;
    const QString message =
        QCoreApplication::translate("CDialogPropertiesManager", "The language change will take effect after restart.");
    AfxMessageBox(message.toUtf8().constData(), 0);
}

} // namespace qn
