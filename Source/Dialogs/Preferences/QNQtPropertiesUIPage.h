// The "User Interface" page of the program preferences: the interface
// language, the playback consoles, the view mode and pane, the display aids,
// the task window at start and what follows a recognition.  The language is
// no property: the page shows the stored language when the properties
// dialog opens and stores its choice when the dialog commits.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Properties/PropertiesPageForm.h"

#include <QtWidgets/QWidget>

class QComboBox;

namespace qn {

class QNQtPropertiesUIPage : public QWidget, public IPropertiesPageForm
{
public:
    explicit QNQtPropertiesUIPage(QWidget* parent = nullptr);
    ~QNQtPropertiesUIPage() override;

    // Makes the properties dialog build this page as its "User Interface"
    // page (CDialogPropertiesManager::kUserInterfacePage); the program does
    // it once at start.
    static void Register();

    // The stored interface language is chosen in the list.
    void ShowStoredChoice() override;
    // Stores the chosen language; a change is announced once (it takes
    // effect after a restart).
    void CommitChoice() override;

    // The name of the language chosen in the list.
    CString GetCurrentLanguage() const;
    // Chooses the language of that name; an unknown name changes nothing.
    void SetCurrentLanguge(const CString& name);

private:
    QComboBox* m_comboBoxLanguage = nullptr;
};

} // namespace qn
