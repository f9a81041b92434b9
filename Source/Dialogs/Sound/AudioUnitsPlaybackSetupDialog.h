// The chain editor of the audio-plug-in device: the instrument unit first,
// then effects and format converters, kept in the chain setting (1824) in
// the records the host reads.  Add and Change pick a unit in the select
// dialog (only instruments for the first row, only the other kinds after
// it); Apply stores the chain and opens the device again; Show Editor opens
// or closes the selected unit's editor.  The one open instance is known,
// so that a hidden editor window can let it refresh.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace Ui {

struct CAudioUnitsPlaybackSetupDialog
{
    QGridLayout* gridLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QListWidget* listWidget = nullptr;
    QCheckBox* checkBox = nullptr;
    QDialogButtonBox* horizontalButtonBox = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    QPushButton* btnRemove = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnDefaults = nullptr;
    QPushButton* btnShowEditor = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CAudioUnitSelectDialog;
class CAudioUnitsPluginsModel;
class CNativeSoundsDevice;

class CAudioUnitsPlaybackSetupDialog : public CDialog
{
    DECLARE_DYNAMIC(CAudioUnitsPlaybackSetupDialog)
public:
    static constexpr unsigned int kTemplate = 20719;

    CAudioUnitsPlaybackSetupDialog(CNativeSoundsDevice* device, CWnd* pParent);
    ~CAudioUnitsPlaybackSetupDialog() override;
    int OnInitDialog() override;
    void OnOK() override;
    CNativeSoundsDevice* GetDevice() const { return m_pDevice; }

    // The buttons' handlers.
    void OnAdd();
    void OnChange();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    void OnApply();
    void OnDefaultPlugins();
    void OnShowEditor();
    // An editor window of the device was hidden.
    void OnPluginWindowHidden();

    // The select dialog's answers while Add or Change runs it.
    void OnSheetOk();
    void OnSheetCancel();
    void OnUnitTypeChanged();
    // Its unit types: only instruments while the first row is chosen, else
    // music effects, format converters and effects.
    void FillSheetTypes(QComboBox* types) const;
    std::uint32_t SheetUnitType(int selection) const;

    bool IsModified() const { return m_bModified; }
    Ui::CAudioUnitsPlaybackSetupDialog* Form() const;

    // The open instance, or none.
    static CAudioUnitsPlaybackSetupDialog* GetInstance() { return sm_instance; }

    // "Use Mod Wheel Controller for Velocity": set by the owner before the
    // run and read after it (1 on).
    int m_nOption = 0;

private:
    bool ChoosingInstrument() const;
    int Selection() const;
    void FillList(int select);
    void EnableControls();
    void RunSheet();
    void Swap(int upper);

    CNativeSoundsDevice* m_pDevice = nullptr;
    std::unique_ptr<CAudioUnitsPluginsModel> m_pChain;
    std::unique_ptr<CAudioUnitSelectDialog> m_pSheet;
    bool m_bModified = false;
    int m_nEditIndex = -1;
    static CAudioUnitsPlaybackSetupDialog* sm_instance;
};

} // namespace qn
