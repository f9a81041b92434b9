#include "Dialogs/Preferences/PreferencePages.h"

#include "Dialogs/Preferences/QNQtPropertiesAutosavePage.h"
#include "Dialogs/Preferences/QNQtPropertiesChordSymbolsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesColorPage.h"
#include "Dialogs/Preferences/QNQtPropertiesDisplayPage.h"
#include "Dialogs/Preferences/QNQtPropertiesDynamicsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesMP3ExportPage.h"
#include "Dialogs/Preferences/QNQtPropertiesMidiPage.h"
#include "Dialogs/Preferences/QNQtPropertiesNotificationsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesPageNumPage.h"
#include "Dialogs/Preferences/QNQtPropertiesPageTypePage.h"
#include "Dialogs/Preferences/QNQtPropertiesPlaybackPage.h"
#include "Dialogs/Preferences/QNQtPropertiesScanningPage.h"
#include "Dialogs/Preferences/QNQtPropertiesScorePage.h"
#include "Dialogs/Preferences/QNQtPropertiesSystemPage.h"
#include "Dialogs/Preferences/QNQtPropertiesTextSymbolsPage.h"
#include "Dialogs/Preferences/QNQtPropertiesUIPage.h"
#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"

namespace qn {

namespace {

// A page whose constructor takes the dialog, whose handlers call it.
template <class Page>
void WithManager()
{
    CDialogPropertiesManager::RegisterPageForm(Page::kPageTitle,
                                               [](CDialogPropertiesManager* manager) { return new Page(manager); });
}

template <class Page>
void WithoutManager()
{
    CDialogPropertiesManager::RegisterPageForm(Page::kPageTitle,
                                               [](CDialogPropertiesManager*) { return new Page(nullptr); });
}

} // namespace

void RegisterPreferencePages()
{
    WithManager<QNQtPropertiesAutosavePage>();
    WithManager<QNQtPropertiesColorPage>();
    WithManager<QNQtPropertiesChordSymbolsPage>();
    WithManager<QNQtPropertiesDisplayPage>();
    WithoutManager<QNQtPropertiesDynamicsPage>();
    WithManager<QNQtPropertiesMidiPage>();
    WithoutManager<QNQtPropertiesNotificationsPage>();
    WithoutManager<QNQtPropertiesPageNumPage>();
    WithoutManager<QNQtPropertiesPageTypePage>();
    QNQtPropertiesPlaybackPage::Register();
    WithManager<QNQtPropertiesScanningPage>();
    WithoutManager<QNQtPropertiesScorePage>();
    WithoutManager<QNQtPropertiesSystemPage>();
    WithManager<QNQtPropertiesTextSymbolsPage>();
    QNQtPropertiesUIPage::Register();
    QNQtPropertiesMP3ExportPage::Register();
}

} // namespace qn
