// Playback Setup: the output devices that play the score, one checked row
// each (the four sound-font slots, the audio plug-in host, the system's MIDI
// ports), with the selected device's settings page beside the list.  The
// choice is stored as the names of the checked devices ("Midi Devs" /
// "OutDevNames", one name a line) and read back as the output-device mask.
#pragma once

#include "MIDI/Playback/MidiDev.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Core/String.h"

#include <string>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace Ui {

struct CMidiDeviceDlg
{
    QGridLayout* gridLayout = nullptr;
    QPushButton* btnRefresh = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QWidget* widget = nullptr;
    QCheckBox* checkBox = nullptr;
    QLabel* labelPort = nullptr;
    QLabel* labelName = nullptr;
    QLabel* labelSettings = nullptr;
    QListWidget* listOutput = nullptr;
    QStackedWidget* settingsWidget = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui

namespace qn {

class CMidiDeviceDialog : public CDialog
{
    DECLARE_DYNAMIC(CMidiDeviceDialog)
public:
    static constexpr unsigned int kFormId = 20602;
    static constexpr unsigned int kListId = 20978;
    static constexpr const char* kSection = "Midi Devs";
    static constexpr const char* kEntry = "OutDevNames";
    // The pages of the settings stack.
    enum Page { kSoundfontPage = 0, kPluginPage = 1, kEmptyPage = 2 };
    // The device id of the audio plug-in host.
    static constexpr int kPluginHostId = 4;

    explicit CMidiDeviceDialog(CWnd* pParent = nullptr);

    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Stores the checked devices (at least one) and reopens the devices;
    // the dialog stays open.
    void OnApply();
    void OnSelchangeListOutput();
    void OnRefreshMidiDevices();

    // The output devices the stored names choose, one bit a device (bit
    // id + 1): nothing stored gives the default slots A and B; names that
    // find no device give the last device.
    static unsigned int GetInternalOutputDeviceMaskFromSettings();
    // The same over a given device list and stored value (GUI-free).
    static unsigned int MaskFromNames(const std::vector<CMidiOutDev>& devices, const CString& stored);
    // The same over the devices' names by list position (the placeholder
    // first).
    static unsigned int MaskFromNames(const std::vector<std::string>& names, const CString& stored);
    // The text of the row of a device id and name: "%c\t%s" with the port
    // letter (A for id 0, Z from id 25 on) and "Soundfont" for any name
    // holding it.
    static CString RowText(int id, const char* name);

    void EnumerateDevices();
    void UpdateDeviceLists();
    void SetCurrentSettingsWidget();

    const std::vector<CMidiOutDev>& GetDeviceList() const { return m_devices; }
    unsigned int GetOutputDeviceMask() const { return m_nOutputMask; }
    // The form's widgets while the dialog runs; null otherwise.
    Ui::CMidiDeviceDlg* Form() const;
    // The output devices as the timer core lists them, or as the source a
    // test gives (null: the system's).
    static std::vector<CMidiOutDev> ListDevices();
    static void SetDeviceSource(std::vector<CMidiOutDev> (*source)());

private:
    std::vector<CMidiOutDev> m_devices;
    unsigned int m_nOutputMask = 0;
    // The slot the sound-font page is bound to (-1 none), and the slot
    // settings as the dialog found them, put back on Cancel.
    int m_nBoundSlot = -1;
    struct SlotSettings
    {
        unsigned int id;
        CString text;
    };
    std::vector<SlotSettings> m_savedSlots;
};

} // namespace qn
