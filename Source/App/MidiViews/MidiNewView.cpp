#include "App/MidiViews/MidiNewView.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiView.h"
#include "App/MidiViews/MidiViewBase.h"
#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/Controls/QNQtUI.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CMidiNewView, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CMidiNewView>;

} // namespace

CMidiNewView::CMidiNewView(CQuillatone4Doc* document, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pDocument(document)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* owner = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        const Ui::CMidiNewView& form = ui->GetForm();
        SetControlID(form.typeCombo, kTypeCombo, kControlKindCombo);
        SetControlID(form.trackList, kTrackList, kControlKindListBox);
        QObject::connect(form.typeCombo, QOverload<int>::of(&QComboBox::activated), dialog,
                         [this](int) { OnSelchangeComboViewType(); });
        return dialog;
    });
}

void CMidiNewView::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTrackList, m_listTracks);
    DDX_Control(pDX, kTypeCombo, m_comboType);
}

int CMidiNewView::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The karaoke view follows the playback: it is not chosen here.
    m_comboType.DeleteString(kMidiKaraokeView);
    m_comboType.SetCurSel(m_nType);
    OnSelchangeComboViewType();
    return 1;
}

void CMidiNewView::UpdateSelected()
{
    const int type = m_comboType.GetSafeHwnd() != nullptr ? m_comboType.GetCurSel() : -1;
    m_nType = type >= 0 ? type : kMidiPianoRollView;
    m_nIndex = m_listTracks.GetSafeHwnd() != nullptr ? m_listTracks.GetCurSel() : -1;
    if (m_nIndex >= 0)
        m_pTrack = static_cast<CMidiTrack*>(m_listTracks.GetItemDataPtr(m_nIndex));
}

void CMidiNewView::OnOK()
{
    UpdateSelected();
    EndDialog(IDOK);
}

CMidiTrack* CMidiNewView::GetFirstTrack(CMidi* midi, bool skipTempo)
{
    if (midi == nullptr)
        return nullptr;
    CMidiTrack* track = midi->GetNextTrack(nullptr);
    while (skipTempo && track != nullptr && track->IsTempoTrack())
        track = midi->GetNextTrack(track);
    return track;
}

void CMidiNewView::OnSelchangeComboViewType()
{
    UpdateSelected();
    CMidi* midi = m_pDocument != nullptr ? m_pDocument->GetMidi() : nullptr;
    // The first track that holds music for every kind of view; the tempo
    // track only when there is none (it stays in the lists that offer it).
    m_pTrack = GetFirstTrack(midi, true);
    if (m_pTrack == nullptr && canSelectTrack0(m_nType))
        m_pTrack = GetFirstTrack(midi, false);
    SetTracks();
}

void CMidiNewView::SetTracks()
{
    if (isPerPartView(m_nType)) {
        SetParts();
        return;
    }
    CMidi* midi = m_pDocument != nullptr ? m_pDocument->GetMidi() : nullptr;
    if (m_listTracks.GetSafeHwnd() == nullptr)
        return;
    m_listTracks.SetRedraw(0);
    m_listTracks.ResetContent();
    // Without a track asked for, the first one that holds music is chosen,
    // not the tempo track.
    if (m_pTrack == nullptr)
        m_pTrack = GetFirstTrack(midi, true);
    int chosen = -1;
    if (midi != nullptr) {
        for (CMidiPart* part = midi->GetNextPart(nullptr); part != nullptr; part = midi->GetNextPart(part)) {
            const bool split = CMidiViewBase::IsSplitModel(midi, part);
            for (int i = 0; i < part->GetNumTracks(false); ++i) {
                CMidiTrack* track = part->GetTrack(i);
                if (track->IsTempoTrack() && (part->GetPartIndex() > 0 || (m_nType == kMidiPianoRollView && split)))
                    continue;
                const int row = m_listTracks.AddString(CMidiViewBase::TrackDisplayName(track, false).GetString());
                m_listTracks.SetItemDataPtr(row, track);
                if (track == m_pTrack)
                    chosen = row;
            }
        }
    }
    if (chosen < 0 && m_listTracks.GetCount() > 0)
        chosen = 0;
    m_listTracks.SetCurSel(chosen);
    if (chosen >= 0)
        m_pTrack = static_cast<CMidiTrack*>(m_listTracks.GetItemDataPtr(chosen));
    m_listTracks.SetRedraw(1);
    m_comboType.SetCurSel(m_nType);
    m_listTracks.EnableWindow(m_nType == kMidiKaraokeView ? 0 : 1);
}

void CMidiNewView::SetParts()
{
    CMidi* midi = m_pDocument != nullptr ? m_pDocument->GetMidi() : nullptr;
    if (m_listTracks.GetSafeHwnd() == nullptr)
        return;
    m_listTracks.ResetContent();
    int chosen = -1;
    if (midi != nullptr) {
        for (CMidiPart* part = midi->GetNextPart(nullptr); part != nullptr; part = midi->GetNextPart(part)) {
            if (part->GetNumTracks(false) < 1)
                continue;
            const int row = m_listTracks.AddString(CMidiViewBase::PartDisplayName(part).GetString());
            m_listTracks.SetItemDataPtr(row, part->GetTrack(0));
            if (part->GetTrack(0) == m_pTrack)
                chosen = row;
        }
    }
    if (chosen < 0 && m_listTracks.GetCount() > 0)
        chosen = 0;
    m_listTracks.SetCurSel(chosen);
    if (chosen >= 0)
        m_pTrack = static_cast<CMidiTrack*>(m_listTracks.GetItemDataPtr(chosen));
    m_comboType.SetCurSel(m_nType);
    m_listTracks.EnableWindow(1);
}

void CMidiNewView::SetupView(CView* view)
{
    SetupView(view, nullptr, m_pTrack);
}

void CMidiNewView::SetupView(CView* view, CMidiPart* part, CMidiTrack* track)
{
    if (view == nullptr)
        return;
    if (auto* perPart = dynamic_cast<CMidiPerPartView*>(view)) {
        CMidiPart* shown = part != nullptr ? part : (track != nullptr ? track->GetPart() : nullptr);
        auto* midiView = dynamic_cast<CMidiView*>(view);
        CMidi* midi = midiView != nullptr ? midiView->GetMidi() : nullptr;
        if (shown == nullptr && midi != nullptr)
            shown = midi->GetNextPart(nullptr);
        if (shown != nullptr && shown != perPart->GetDisplayedPart())
            perPart->SetDisplayedPart(shown);
    }
    if (auto* perTrack = dynamic_cast<CMidiPerTrackView*>(view)) {
        // Without a choice (an answered chooser, a command that names no
        // track) the view shows its part's default track, as the piano roll
        // does, never nothing.
        if (track == nullptr && perTrack->GetDisplayedTrack() == nullptr) {
            auto* midiView = dynamic_cast<CMidiView*>(view);
            CMidi* midi = midiView != nullptr ? midiView->GetMidi() : nullptr;
            CMidiPart* shown = part != nullptr ? part : (midi != nullptr ? midi->GetNextPart(nullptr) : nullptr);
            track = CMidiViewBase::DefaultTrackOfPart(midi, shown);
        }
        if (track != nullptr)
            perTrack->SetDisplayedTrack(track);
    }
    view->OnUpdate(nullptr, 0, nullptr);
}

} // namespace qn

void Ui::CMidiNewView::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiNewView", text); };
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CMidiNewView"));
    dialog->resize(345, 425);
    dialog->setWindowTitle(tr("MIDI Views"));
    gridLayout = new QGridLayout(dialog);
    typeLabel = new QLabel(tr("Type:"), dialog);
    gridLayout->addWidget(typeLabel, 0, 0);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(buttonBox, 0, 1, 2, 1);
    typeCombo = new QComboBox(dialog);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    typeCombo->addItem(tr("Piano roll"));
    typeCombo->addItem(tr("Event list"));
    typeCombo->addItem(tr("Over view"));
    typeCombo->addItem(tr("Karaoke view"));
    gridLayout->addWidget(typeCombo, 1, 0);
    trackLabel = new QLabel(tr("Track:"), dialog);
    gridLayout->addWidget(trackLabel, 2, 0);
    trackList = new QListWidget(dialog);
    trackList->setObjectName(QStringLiteral("trackList"));
    gridLayout->addWidget(trackList, 3, 0, 1, 2);
}
