// The piano roll open over a one-staff score document in a shown main
// window (through the view chooser, as the user opens it), with its
// gestures and the check that a gesture is one undo step by whole saves.
#pragma once

#include "MidiViewTestSupport.h"

#include "MIDI/Model/MidiNote.h"

#include <functional>
#include <vector>

namespace qn::test {

class PianoRollTest : public MidiDocumentTest
{
protected:
    // A one-staff score of two measures: C4 E4 G4 quarters, then a whole F4.
    void Open(int systems = 2)
    {
        ConvertedScore c(systems);
        c.Line(c.s.measure(0), {{60, kQuarter}, {64, kQuarter}, {67, kHalf}});
        if (systems > 1)
            c.Line(c.s.measure(1), {{65, kWhole}});
        OpenScore(c);
        ChooseWithOk([this] { m_doc->OnMidiPianoroll(); });
        m_roll = FindView<CMidiPianoRoll>();
        ASSERT_NE(m_roll, nullptr);
        ResizeFrameOf(m_roll, 900, 700);
        m_roll->AutoViewSetup();
    }

    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        MidiDocumentTest::Mouse(m_roll, type, p, button, held);
    }
    void Drag(CPoint from, CPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        MidiDocumentTest::Drag(m_roll, from, to, button);
    }

    CMidiTrack* Track() const { return m_roll->GetDisplayedTrack(); }
    std::vector<CMidiNote*> Notes() const
    {
        std::vector<CMidiNote*> notes;
        for (CMidiTrackEvent* e = Track()->GetNextEvent(nullptr); e != nullptr; e = Track()->GetNextEvent(e))
            if (auto* note = dynamic_cast<CMidiNote*>(e); note != nullptr && note->GetPrevTiedNote() == nullptr)
                notes.push_back(note);
        return notes;
    }
    CMidiNote* NoteAt(long time) const
    {
        for (CMidiNote* note : Notes())
            if (note->GetAbsDisplayTime() == time)
                return note;
        return nullptr;
    }
    // The client point of a note's middle, and of its edges (inside by 1 pixel).
    CPoint Middle(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    CPoint RightEdge(const CMidiNote* note) const
    {
        const auto* rect = dynamic_cast<const CMidiRect*>(note->GetViewRect(m_roll));
        const CRect r = m_roll->LogicToScreen(rect->GetTiedLogicRect());
        return CPoint(r.right - 1, (r.top + r.bottom) / 2);
    }
    int RowPixels() const { return static_cast<int>(CMidiPianoRoll::kRowHeight * m_roll->GetYZoom()); }
    int TickPixels(long ticks) const { return static_cast<int>(ticks * m_roll->GetXZoom()); }

    void ExpectOneStep(const std::function<void()>& gesture) { MidiDocumentTest::ExpectOneStep(m_roll, gesture); }

    CMidiPianoRoll* m_roll = nullptr;
};

} // namespace qn::test
