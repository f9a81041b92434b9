// A two-staff score with something of every kind on it, for the page
// picture and the program's window picture.
#pragma once

#include "../Chunks/ChunkTestSupport.h"

#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"

#include <vector>

namespace qn::test {

// Notes, chords, beams, rests, dots, ledger lines and marks on two staves
// (treble above, bass below) joined by a bracket and a grand-staff brace,
// three systems on one line, with the staves' names, a title and composer,
// lyrics, a slur, a hairpin, a chord symbol and a text.
class TwoStaffScore : public ChunkScore
{
public:
    TwoStaffScore() : ChunkScore(3)
    {
        AddStaff();
        for (int system = 0; system < 3; ++system) {
            manager().GetSystemRef(static_cast<unsigned long>(system))->SetFavouriteWidth(18000);
            measureOf(1, system)->SetVisibleDirect(true);
        }
        AddClef(measureOf(0, 0), 0, kClefTreble);
        AddClef(measureOf(1, 0), 0, kClefBass);
        // Two sharps and common four-four from the first bar on.
        for (int staff = 0; staff < 2; ++staff) {
            CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, NewID(), measureOf(staff, 0));
            key->Set(2, CKeySignatureChunk::kSharps, false);
            manager().GetStaffRef(staff)->CheckKeySignatures();
        }
        CTimeSignatureChunk::InsertTimeSignature(nullptr, system(0), NewID())->Set(4, 4, false);
        CPageInfoManager templates;
        templates.m_nMode = 1;
        templates.SetPageAtPosition(kPageLooseLeaf, CPageInfo());
        part().SetPageTemplatesDirect(templates);

        // Treble, first system: breve, whole, dotted half, a chord down to a
        // ledger line, an eighth with staccato.
        Note(0, 0, 3000, kBreve, {0x8002});
        Note(0, 0, 6000, kWhole, {0x8004});
        Note(0, 0, 9000, kHalf, {0x8003}, 1);
        Note(0, 0, 12000, kQuarter, {0x7FFE, 0x8000, 0x8002});
        Note(0, 0, 15000, kEighth, {0x8005}, 0, kArticulationStaccato);
        Note(0, 0, 17500, k16th, {0x8006});
        // Second system: beamed eighths and sixteenths, flagged 32nd and
        // 64th above the staff on ledger lines, an accent.
        Beam({Note(0, 1, 3000, kEighth, {0x8002}), Note(0, 1, 4800, kEighth, {0x8004}),
              Note(0, 1, 6600, kEighth, {0x8006}), Note(0, 1, 8400, kEighth, {0x8003})});
        Beam({Note(0, 1, 10500, k16th, {0x8007}), Note(0, 1, 12000, k16th, {0x8005}),
              Note(0, 1, 13500, k16th, {0x8003}), Note(0, 1, 15000, k16th, {0x8001})});
        Note(0, 1, 16800, k32nd, {0x800C}, 0, kArticulationAccent);
        Note(0, 1, 18500, k64th, {0x800E});
        // Third system: a rest of every value, one dotted.
        const ENF_DURATION values[] = {kWhole, kHalf, kQuarter, kEighth, k16th, k32nd, k64th};
        int x = 3000;
        for (ENF_DURATION value : values) {
            CRestChunk* rest = AddRestTo(AddEvent(measureOf(0, 2), x), 0, value);
            if (value == kQuarter)
                rest->SetNumDotsDirect(1);
            x += 2200;
        }
        // Bass: half notes with tenuto, a chord on low ledger lines, a
        // dotted-eighth and sixteenth beamed, rests.
        Note(1, 0, 4000, kHalf, {0x8002}, 0, kArticulationTenuto);
        Note(1, 0, 10000, kHalf, {0x7FFA, 0x7FFC, 0x8000});
        Beam({Note(1, 0, 15000, kEighth, {0x8004}, 1), Note(1, 0, 17500, k16th, {0x8006})});
        AddRestTo(AddEvent(measureOf(1, 1), 4000), 0, kQuarter);
        Note(1, 1, 8000, kQuarter, {0x8001, 0x8003, 0x8005}, 0, kArticulationAccent);
        AddRestTo(AddEvent(measureOf(1, 1), 12000), 0, kHalf);
        Note(1, 2, 4000, kWhole, {0x7FF8, 0x8000});
        AddRestTo(AddEvent(measureOf(1, 2), 12000), 0, kWhole);

        // Bracket and grand-staff brace over both staves (first 0x220, last
        // 0x440, members 0x110, each staff its own barline group 0x7).
        manager().GetStaffRef(0)->SetBracketingDirect(0x117 | 0x220);
        manager().GetStaffRef(1)->SetBracketingDirect(0x117 | 0x440);
        manager().GetStaffRef(0)->SetNameDirect(CString("Right hand"), CString("R.h."));
        manager().GetStaffRef(1)->SetNameDirect(CString("Left hand"), CString("L.h."));
        // Full staff names in a left indent of the first line.
        if (IPropertiesOwner* properties = score().GetDocProperties())
            properties->SetPropertyValue_int(8240, 0);
        system(0)->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, 8000);
        score().SetTitleDirect(CString("Two-Staff Study"));
        score().SetComposerDirect(CString("Quillatone"));
        part().SetParamDirect(CPart::kHeaderFlag0, 1);
        part().SetParamDirect(CPart::kHeaderFlag1, 1);
        // Lyrics under the first system's treble notes: "Sing a-long___".
        const char* const words[] = {"Sing", "a", "long", "_", "", ""};
        const char separators[] = {' ', '-', '_', ' ', ' ', ' '};
        int i = 0;
        for (CMeasureChunk* chunk : measureOf(0, 0)->GetChunks())
            if (chunk->GetType() == CVerticalEventChunk::kType && i < 4) {
                static_cast<CVerticalEventChunk*>(chunk)->SetLyricLineDirect(
                    CLyricSyllabe(CString(words[i]), separators[i], 0), 0);
                ++i;
            }
        op().BeginOperation(44000);
        CSlurChunkData::Create(&op(), measureOf(0, 1), 3000, measureOf(0, 1), 8400);
        CHairpinChunkData::Create(&op(), measureOf(1, 1), 3000, measureOf(1, 1), 15000, 1);
        if (CGuitarChordChunk* chord = CGuitarChordChunk::Create(&op(), measureOf(0, 2), 3000))
            chord->GetChord().SetChordData(0x45, 0x82, "m", "7", "");
        if (CTextChunk* text = CTextChunk::Create(&op(), measureOf(1, 2), 3000)) {
            CTextData data(CString("dolce"), 0);
            text->SetDataDirect(data);
        }
        op().FinishOperation();
        for (int staff = 0; staff < 2; ++staff)
            manager().GetStaffRef(staff)->CheckLongSymbols();
        Settle();
        score().RearrangePages(&part());
    }

    CStemChunk* Note(int staff, int system, int x, ENF_DURATION value, const std::vector<int>& pitches, int dots = 0,
                     ArticulationType mark = kArticulationNone)
    {
        CStemChunk* stem = AddStem(AddEvent(measureOf(staff, system), x), 0, value, dots);
        for (int pitch : pitches)
            AddNote(stem, pitch);
        if (mark != kArticulationNone)
            stem->InsertArticulation(nullptr, mark, true);
        return stem;
    }
    void Beam(const std::vector<CStemChunk*>& stems)
    {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, stems.front()->GetParentMeasure()->GetStaff());
        for (CStemChunk* stem : stems)
            beam->AssociateDirect(stem);
    }
};

} // namespace qn::test
