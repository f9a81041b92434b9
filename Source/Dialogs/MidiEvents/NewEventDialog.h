// The "Create New Event" dialog of the MIDI event list: the kind of event
// to insert, from the kinds the caller allows, and for controllers and meta
// events its subtype.  The caller inserts the event.
#pragma once

#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/Static.h"

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;

namespace qn {

class CNewEventDialog : public CDialog
{
    DECLARE_DYNAMIC(CNewEventDialog)
public:
    static constexpr unsigned int kTemplateId = 20591;
    static constexpr int kTypeLabel = 20878;
    static constexpr int kTypeList = 20906;
    static constexpr int kSubtypeLabel = 20927;
    static constexpr int kSubtypeList = 20926;
    static constexpr int kControlChange = 176;
    static constexpr int kMetaEvent = 255;
    static constexpr unsigned kUndefinedControllerName = 20583;
    static constexpr unsigned kUndefinedMetaName = 20521;
    static constexpr int kEndOfTrack = 47;
    static constexpr int kTempo = 81;
    static constexpr int kTimeSignature = 88;

    // The kinds in the list's order: the allowing bits of the mask and the status.
    struct Kind
    {
        uint16_t bits;
        int status;
    };
    static constexpr std::array<Kind, 9> kKinds = {{{0x3, 144},
                                                    {0x4, 176},
                                                    {0x10, 240},
                                                    {0x10, 247},
                                                    {0x20, 192},
                                                    {0x40, 160},
                                                    {0x80, 208},
                                                    {0x100, 224},
                                                    {0x8, 255}}};

    explicit CNewEventDialog(CWnd* parent = nullptr);

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    virtual void OnSelchangeComboType();

    // The statuses the mask allows, in the list's order.
    static std::vector<int> AllowedStatuses(uint16_t mask);
    // The subtypes of a kind (controller numbers or meta types with a name
    // of their own); meta events of a scored tempo track are tempo and time
    // signature only.
    static std::vector<int> Subtypes(int status, bool tempoTrackOfScore);

    uint16_t m_nAllowedTypes = 0x7fff;
    // Before the run the kind to preselect; after OK the kind chosen (0: none).
    int m_nEventType = 0;
    int m_nEventSubtype = 0;
    bool m_bHasScore = false;
    bool m_bTempoTrack = false;

    CStatic m_labelSubtype;
    CComboBox m_comboType;
    CComboBox m_comboSubtype;
};

} // namespace qn

namespace Ui {

struct CNewEventDialog
{
    QGridLayout* gridLayout = nullptr;
    QLabel* labelEventType = nullptr;
    QComboBox* comboBoxEventType = nullptr;
    QLabel* labelEventSubtype = nullptr;
    QComboBox* comboBoxEventSubtype = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
