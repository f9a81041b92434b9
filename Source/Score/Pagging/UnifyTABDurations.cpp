#include "Score/Pagging/UnifyTABDurations.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <iterator>

namespace qn {

namespace {

// The voice a notation note must have for its tablature partner to move
// into the second voice.
constexpr int kSecondVoice = 1;

int PitchClass(int pitch)
{
    return ((pitch % 12) + 12) % 12;
}

} // namespace

bool CUnifyTABDurations::CheckCompatybility(MidiPitchesList& tablature, MidiPitchesList& notation)
{
    if (tablature.GetLinked() != nullptr || notation.GetLinked() != nullptr)
        return false;
    const auto& tab = tablature.GetEntities();
    const auto& notes = notation.GetEntities();
    bool match = false;
    if (!tab.empty() && tab.size() <= 2 && !notes.empty() && notes.size() <= 2) {
        const int tabFirst = PitchClass(tab.front().GetPitch());
        const int tabLast = PitchClass(tab.back().GetPitch());
        const int first = PitchClass(notes.front().GetPitch());
        const int last = PitchClass(notes.back().GetPitch());
        match = tabFirst == first || tabLast == first || tabLast == last || tabFirst == last;
    }
    if (!match && tab.size() == notes.size()) {
        std::size_t differing = 0;
        for (auto a = tab.begin(), b = notes.begin(); a != tab.end(); ++a, ++b)
            if (PitchClass(a->GetPitch()) != PitchClass(b->GetPitch()))
                ++differing;
        match = differing <= tab.size() / 3;
    }
    if (match)
        tablature.Link(&notation);
    return match;
}

bool CUnifyTABDurations::CheckCompatybility(std::list<MidiPitchesList>& tablature,
                                            std::list<MidiPitchesList>& notation)
{
    const std::size_t tabCount = tablature.size();
    const std::size_t count = notation.size();
    const int m = static_cast<int>(std::min(tabCount, count));
    int matches = 0;
    bool skipped = false;
    auto tab = tablature.begin();
    auto note = notation.begin();
    while (tab != tablature.end() && note != notation.end() && matches < m) {
        if (CheckCompatybility(*tab, *note)) {
            ++matches;
            ++tab;
            ++note;
            continue;
        }
        // One event of the longer side may be stepped over, once.
        if (skipped || tabCount == count)
            break;
        skipped = true;
        if (tabCount > count)
            ++tab;
        else
            ++note;
    }
    if (matches >= m - 1)
        return true;
    // From the end, as long as the pairs match (pairs already linked do not).
    auto tabBack = tablature.rbegin();
    auto noteBack = notation.rbegin();
    while (tabBack != tablature.rend() && noteBack != notation.rend() && matches < m) {
        if (!CheckCompatybility(*tabBack, *noteBack))
            break;
        ++matches;
        ++tabBack;
        ++noteBack;
    }
    return matches >= m - 2 && matches >= m / 2;
}

bool CUnifyTABDurations::CheckForUnify(CStaff* tablature, CStaff* notation)
{
    if (tablature == nullptr || notation == nullptr)
        return false;
    if (!m_bListsBuilt) {
        tablature->GeneratePitchesList(m_tablature);
        notation->GeneratePitchesList(m_notation);
        m_bListsBuilt = true;
    }
    std::size_t matching = 0;
    for (std::size_t i = 0; i < m_tablature.size(); ++i) {
        std::list<MidiPitchesList> none;
        if (CheckCompatybility(m_tablature[i], i < m_notation.size() ? m_notation[i] : none))
            ++matching;
    }
    return matching > m_tablature.size() / 2;
}

bool CUnifyTABDurations::Unify(CStaff* tablature, CStaff* notation)
{
    if (tablature == nullptr || notation == nullptr)
        return false;
    if (!m_bListsBuilt && !CheckForUnify(tablature, notation))
        return false;
    for (std::size_t i = 0; i < m_tablature.size(); ++i) {
        const std::list<MidiPitchesList>& events = m_tablature[i];
        const auto linked = static_cast<std::size_t>(std::count_if(
            events.begin(), events.end(), [](const MidiPitchesList& list) { return list.GetLinked() != nullptr; }));
        if (linked + 2 >= events.size())
            UnifyMeasure(tablature->GetMeasure(static_cast<int>(i)), nullptr, static_cast<int>(i));
    }
    return true;
}

void CUnifyTABDurations::UnifyMeasure(CMeasure* tablatureMeasure, CMeasure* /*secondMeasure*/, int index)
{
    if (tablatureMeasure == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_tablature.size())
        return;
    for (MidiPitchesList& list : m_tablature[static_cast<std::size_t>(index)]) {
        const MidiPitchesList* partner = list.GetLinked();
        if (partner == nullptr || list.IsEmpty() || partner->IsEmpty())
            continue;
        const CNoteBaseChunk* anyNote = list.GetEntities().front().GetNotes().front();
        CVerticalEventChunk* event = anyNote->GetParent() != nullptr ? anyNote->GetParent()->GetVe() : nullptr;
        if (event == nullptr)
            continue;
        auto tabEntity = list.GetEntities().begin();
        auto noteEntity = partner->GetEntities().begin();
        for (; tabEntity != list.GetEntities().end() && noteEntity != partner->GetEntities().end();
             ++tabEntity, ++noteEntity) {
            CNoteBaseChunk* t = tabEntity->GetNotes().front();
            const CNoteBaseChunk* n = noteEntity->GetNotes().front();
            CDurationChunk* noteStem = n->GetParent();
            auto* tabStem = dynamic_cast<CTabulatureStemChunk*>(t->GetParent());
            if (noteStem == nullptr || tabStem == nullptr)
                continue;

            // The second voice.
            if (noteStem->GetVoice() == kSecondVoice && tabStem->GetVoice() != kSecondVoice) {
                CDurationChunk* second = event->GetVoiceChunk(kSecondVoice);
                const bool secondIsStem = second != nullptr && second->GetType() == CTabulatureStemChunk::kType;
                if (!secondIsStem && tabStem->GetNotesCount() == 1) {
                    event->ChangeStemVoice(tabStem, kSecondVoice, tabStem->GetVoice());
                } else {
                    if (!secondIsStem)
                        second = CTabulatureStemChunk::Create(nullptr, event, kSecondVoice, noteStem->GetDuration());
                    if (second != nullptr && second->GetType() == CTabulatureStemChunk::kType) {
                        t->ChangeStem(nullptr, second);
                        if (tabStem->GetNotesCount() == 0)
                            tabStem->Remove(nullptr, nullptr);
                    }
                }
                tabStem = dynamic_cast<CTabulatureStemChunk*>(t->GetParent());
                if (tabStem == nullptr)
                    continue;
            }
            if (tabStem->GetVoice() != noteStem->GetVoice())
                continue;

            // Value and dots.
            tabStem->SetDurationDirect(noteStem->GetDuration());
            tabStem->SetNumDotsDirect(noteStem->GetNumDots());

            // The beam: one tablature beam per notation beam.
            if (const CBeamChunkData* beam = noteStem->GetBeam(); beam != nullptr && tabStem->GetBeam() == nullptr) {
                CBeamChunkData*& mapped = m_beams[beam->GetID()];
                if (mapped == nullptr)
                    mapped = CBeamChunkData::CreateBeam(nullptr, tablatureMeasure->GetStaff());
                if (mapped != nullptr)
                    mapped->Associate(nullptr, tabStem);
            }

            // Tuplets: one tablature tuplet per notation tuplet, its markers
            // widened to enclose every stem that takes it.
            const int position = tabStem->GetLogicalPos();
            for (int k = 0; k < noteStem->GetTupletCount(); ++k) {
                const CTupletChunkData* source = noteStem->GetTuplet(k);
                if (source == nullptr)
                    continue;
                auto found = m_tuplets.find(source->GetID());
                if (found != m_tuplets.end()) {
                    CTupletChunkData* tuplet = found->second;
                    CLongChunkEnd* begin = tuplet->GetBeginChunk();
                    CLongChunkEnd* end = tuplet->GetEndChunk();
                    if (begin != nullptr && begin->GetMeasure() == tablatureMeasure &&
                        begin->GetLogicalPos() > position - 1)
                        begin->MoveTo(nullptr, position - 1);
                    if (end != nullptr && end->GetMeasure() == tablatureMeasure && end->GetLogicalPos() < position + 1)
                        end->MoveTo(nullptr, position + 1);
                    tuplet->ReassociateStems();
                    continue;
                }
                CTupletChunkData* tuplet =
                    CTupletChunkData::Create(nullptr, tablatureMeasure, position - 1, tablatureMeasure, position + 1);
                if (tuplet == nullptr)
                    continue;
                m_tuplets[source->GetID()] = tuplet;
                tuplet->SetData(source->GetActual(), source->GetNormal(), source->GetText());
                tuplet->SetVoiceDirect(source->GetVoice());
                tuplet->ReassociateStems();
            }
        }
    }
}

} // namespace qn
