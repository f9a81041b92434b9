// The chooser "MIDI Views": which MIDI view to open (piano roll, event list
// or overview) and for which track, or part for the overview; and
// SetupView, with which the document gives a new view its part or track.
#pragma once

#include "App/MidiViews/MidiView.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Dialog.h"
#include "Mac/MacMFC/Controls/ListBox.h"

class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QListWidget;

namespace qn {

class CMidi;
class CMidiPart;
class CMidiTrack;
class CMidiView;
class CQuillatone4Doc;
class CView;

class CMidiNewView : public CDialog
{
    DECLARE_DYNAMIC(CMidiNewView)
public:
    static constexpr unsigned int kTemplateId = 20777;
    static constexpr int kTypeCombo = 20889;
    static constexpr int kTrackList = 20890;

    CMidiNewView(CQuillatone4Doc* document, CWnd* parent);

    static bool isPerPartView(int type) { return type == kMidiOverviewView; }
    static bool isPerTrackView(int type) { return type != kMidiOverviewView && type != kMidiKaraokeView; }
    static bool canSelectTrack0(int type) { return type >= kMidiEventListView && type <= kMidiKaraokeView; }

    void DoDataExchange(CDataExchange* pDX) override;
    int OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeComboViewType();
    // Reads the chosen type and list entry.
    void UpdateSelected();
    // Fills the list with the tracks (or, for the overview, the parts).
    void SetTracks();
    void SetParts();
    static CMidiTrack* GetFirstTrack(CMidi* midi, bool skipTempo);

    // Gives a new view its part or track and updates it.
    void SetupView(CView* view);
    static void SetupView(CView* view, CMidiPart* part, CMidiTrack* track);

    CListBox m_listTracks;
    CComboBox m_comboType;
    int m_nType = kMidiPianoRollView;
    CMidiTrack* m_pTrack = nullptr;
    CQuillatone4Doc* m_pDocument;
    int m_nIndex = -1;
};

} // namespace qn

namespace Ui {

struct CMidiNewView
{
    QGridLayout* gridLayout = nullptr;
    QLabel* typeLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QComboBox* typeCombo = nullptr;
    QLabel* trackLabel = nullptr;
    QListWidget* trackList = nullptr;

    void setupUi(QWidget* dialog);
};

} // namespace Ui
