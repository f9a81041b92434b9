// The set-up page of a plug-in device: the library of plug-ins the user
// may choose from, with Add, Remove and Reset; the library's current item
// becomes the chain's main plug-in when the page is saved.  What Add and
// Reset do, and which models the page shows, is the derived page's.
#pragma once

#include "MIDI/Audio/NativePluginsModel.h"
#include "Dialogs/Sound/PlaybackSetupWidget.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;

namespace Ui {

struct CNativePluginsManagerWidget
{
    QGridLayout* gridLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QListView* listViewLibrary = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnReset = nullptr;

    void setupUi(QWidget* widget);
};

} // namespace Ui

namespace qn {

class CNativePluginsManagerWidget : public QNQtFormWidget, public IPlaybackSetupWidget
{
public:
    explicit CNativePluginsManagerWidget(QWidget* parent);

    // The models (not owned); the derived page sets both in OnSetModels.
    void SetLibraryModel(CNativePluginsModel* model);
    void SetPluginsModel(CNativePluginsModel* model);
    CNativePluginsModel* GetLibraryModel() const { return m_library; }
    CNativePluginsModel* GetPluginsModel() const { return m_plugins; }

    // Both lists from their settings, the chain's main plug-in current.
    void Load() override;
    // The current library item as the chain's main plug-in (an effect joins
    // the chain as an ordinary entry, logged), then both lists stored.
    void Save() override;
    void SelectMainPlugin();
    void SetMainPlugin();

    Ui::CNativePluginsManagerWidget& Form();

protected:
    virtual void OnSetModels() = 0;
    virtual void OnAddPlugin() = 0;
    virtual void OnReset() = 0;

private:
    CNativePluginsModel* m_library = nullptr;
    CNativePluginsModel* m_plugins = nullptr;
};

} // namespace qn
