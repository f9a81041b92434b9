// The sound-font library: the list of font files the synthesizer set-up
// page offers (setting 8392).  Add, Remove and the order reach the setting
// with OK; Reset writes the default library at once.
#pragma once

#include "MIDI/Audio/FluidSynthManagers.h"
#include "Mac/MacMFC/Controls/Dialog.h"

class QDialogButtonBox;
class QGridLayout;
class QListWidget;
class QPushButton;

namespace Ui {

struct CFluidSynthSoundfontsLibraryDlg
{
    QGridLayout* gridLayout = nullptr;
    QListWidget* listWidgetSoundfonts = nullptr;
    QPushButton* btnAddSoundfont = nullptr;
    QPushButton* btnRemoveSoundfont = nullptr;
    QPushButton* btnDefault = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CFluidSynthSoundfontsLibraryDlg : public CDialog
{
    DECLARE_DYNAMIC(CFluidSynthSoundfontsLibraryDlg)
public:
    explicit CFluidSynthSoundfontsLibraryDlg(CWnd* parent);

    int OnInitDialog() override;
    // Stores the listed fonts, top to bottom, as the library.
    void OnOK() override;

    // Asks for a font file and appends it; a path the library cannot hold
    // (one with ";") is refused with a message.
    void OnAddSoundfont();
    void OnResetLibrary();

    QListWidget* List() const;

private:
    CFluidSynthSoundfontsManager m_library{CFluidSynthSoundfontsManager::kLibrary};
};

} // namespace qn
