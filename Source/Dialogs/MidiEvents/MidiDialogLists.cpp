#include "Dialogs/MidiEvents/MidiDialogLists.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Playback/MidiDev.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "Mac/MacMFC/Controls/ComboBox.h"
#include "Mac/MacMFC/Controls/Edit.h"
#include "Mac/MacMFC/Controls/NumericEdit.h"

#include <QtCore/QObject>
#include <QtCore/QSignalBlocker>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

namespace qn {

const char* const kMidiKeySignatureTexts[15] = {
    "7 flats", "6 flats",  "5 flats",  "4 flats",  "3 flats",  "2 flats",  "1 flat",  "No Key Signature",
    "1 sharp", "2 sharps", "3 sharps", "4 sharps", "5 sharps", "6 sharps", "7 sharps"};

void FillTimeSignatureLists(CComboBox& numerators, CComboBox& denominators, int numerator, int denominator,
                            int* numeratorIndex, int* denominatorIndex)
{
    numerators.ResetContent();
    int found = -1;
    for (unsigned int n = 1; n <= 32; ++n) {
        CString text;
        text.Format("%u", n);
        const int index = numerators.AddString(text.GetString());
        if (static_cast<int>(n) == numerator)
            found = index;
    }
    numerators.SetCurSel(found);
    if (numeratorIndex != nullptr)
        *numeratorIndex = found;
    denominators.ResetContent();
    found = -1;
    for (int d = 1; d <= 64; d *= 2) {
        CString text;
        text.Format("%d", d);
        const int index = denominators.AddString(text.GetString());
        if (d == denominator)
            found = index;
    }
    denominators.SetCurSel(found);
    if (denominatorIndex != nullptr)
        *denominatorIndex = found;
}

CString MidiTrackListName(const CMidiTrack* track)
{
    CString text;
    if (track == nullptr)
        return text;
    const CString name = track->GetName();
    if (name.IsEmpty())
        text.Format("%d", track->GetIndex());
    else
        text.Format("%d: %s", track->GetIndex(), name.GetString());
    return text;
}

QWidget* EditWithArrows(QWidget* parent, const char* container, QLineEdit*& edit, const char* editName,
                        QScrollBar*& bar, const char* barName)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QString::fromLatin1(container));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    edit = new QLineEdit(holder);
    edit->setObjectName(QString::fromLatin1(editName));
    bar = new QScrollBar(Qt::Vertical, holder);
    bar->setObjectName(QString::fromLatin1(barName));
    // The arrows only ask; the thumb stays in the middle.
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setFixedHeight(edit->sizeHint().height());
    row->addWidget(edit);
    row->addWidget(bar);
    return holder;
}

void OnTimeEditChanged(CEdit& edit, const std::function<long(const CString&)>& parse, long& time)
{
    if (edit.GetSafeHwnd() == nullptr || !parse)
        return;
    CString text;
    edit.GetWindowText(text);
    const long parsed = parse(text);
    if (parsed < 0) {
        CNumericEdit refuse;
        refuse.Attach(&edit);
        refuse.Refuse();
    } else {
        time = parsed;
    }
    edit.EmptyUndoBuffer();
}

void SetEntryEnabled(QComboBox* box, int index, bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model()))
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
}

void FillOutputDeviceCombo(CMidiInstrumentManager* manager, unsigned int mask, QComboBox* box, int labelStyle,
                           bool allDevices, bool listDisabled)
{
    if (box == nullptr)
        return;
    const QSignalBlocker blocker(box);
    box->clear();
    if (manager == nullptr)
        return;
    int bits = 0;
    for (unsigned int m = mask; m != 0; m &= m - 1)
        ++bits;
    if (allDevices && bits >= 2)
        box->addItem(QObject::tr("All devices"), -1);
    const std::vector<CMidiOutDev>& devices = manager->GetDevices();
    for (int number = 0; number < static_cast<int>(devices.size()); ++number) {
        const bool inMask = number < 32 && (mask & (1u << number)) != 0;
        if ((!inMask && !listDisabled) || devices[number].GetID() == -1)
            continue;
        QString text;
        if (labelStyle == 0)
            text = QString::number(number);
        else if (labelStyle == 1)
            text = QChar(number + 64);
        else
            text = QString::fromLatin1(devices[number].GetCaps().szPname);
        box->addItem(text, number);
        SetEntryEnabled(box, box->count() - 1, inMask);
    }
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

} // namespace qn
