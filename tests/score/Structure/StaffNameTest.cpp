// The staff's name and its track-name chunk, its instrument template, the
// instruments of its voices, its MIDI track and its controller shortcuts.
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiInstruments.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Twin/Score2MidiLink.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "MIDI/Twin/TwinsOf.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Undo/Operation.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/StaffInstrument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

void SetVoice(CVoices& voices, int index, const char* name, const char* shortName, int program)
{
    tagVoice& voice = voices.m_aVoices[static_cast<std::size_t>(index)];
    std::memset(voice.szName, 0, sizeof voice.szName);
    std::memset(voice.szShortName, 0, sizeof voice.szShortName);
    std::strncpy(voice.szName, name, sizeof voice.szName - 1);
    std::strncpy(voice.szShortName, shortName, sizeof voice.szShortName - 1);
    voice.nProgram = static_cast<int16_t>(program);
}

// A score whose voice table holds a flute (0), an oboe (1) and a voice
// whose name fills its whole field (2).
void GiveVoices(ChunkScore& s)
{
    CVoices voices = s.score().GetVoices();
    voices.m_nCount = 3;
    SetVoice(voices, 0, "Flute", "Fl.", 73);
    SetVoice(voices, 1, "Oboe", "Ob.", 68);
    tagVoice& full = voices.m_aVoices[2];
    std::memset(full.szName, 'N', sizeof full.szName);
    std::memset(full.szShortName, 'S', sizeof full.szShortName);
    full.nProgram = 40;
    s.score().SetVoices(&voices);
}

CStaff& NamedStaffOf(ChunkScore& s, int index = 0)
{
    return *s.manager().GetStaffRef(index);
}

std::string Text(const CString& text)
{
    return text.GetString();
}

// The texts of every track-name chunk of the staff, in slot order.
std::vector<std::string> NameChunks(const CStaff& staff)
{
    std::vector<std::string> texts;
    for (int i = 0; i < staff.GetNumOfMeasures(); ++i)
        for (const CMeasureChunk* chunk : staff.GetMeasure(i)->GetChunks())
            if (chunk->GetType() == CMetaEvChunk::kType && chunk->GetChunkSubType() == CStaff::kNameMetaType)
                texts.push_back(Text(static_cast<const CMetaEvChunk*>(chunk)->GetTextData()));
    return texts;
}

TEST(StaffName, ANameEqualToTheTemplatesIsStoredEmptyAndFollowsTheTemplate)
{
    struct Case
    {
        const char* name;
        const char* abbreviation;
        const char* ownName;
        const char* ownAbbreviation;
        const char* shownAfterOboe;  // the name once the template is the oboe
    };
    const Case cases[] = {
        {"Flute", "Fl.", "", "", "Oboe"},
        {"Flute", "Flt", "", "Flt", "Oboe"},
        {"Piccolo", "Fl.", "Piccolo", "", "Piccolo"},
        {"flute", "fl.", "flute", "fl.", "flute"},  // byte for byte
        {"", "", "", "", "Oboe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        GiveVoices(s);
        CStaff& staff = NamedStaffOf(s);
        s.op().BeginOperation(0);
        staff.SetNameAndNameAbbr(&s.op(), c.name, c.abbreviation);
        s.op().FinishOperation();
        EXPECT_EQ(Text(staff.GetOwnName()), c.ownName);
        EXPECT_EQ(Text(staff.GetAbbreviation()), c.ownAbbreviation);
        EXPECT_EQ(Text(staff.GetName()), std::string(*c.name != 0 ? c.name : "Flute"));
        s.op().BeginOperation(0);
        staff.SetTemplateIndex(&s.op(), 1);
        s.op().FinishOperation();
        EXPECT_EQ(Text(staff.GetName()), c.shownAfterOboe);
        EXPECT_EQ(NameChunks(staff), std::vector<std::string>{c.shownAfterOboe});
    }
}

TEST(StaffName, ATemplateNameThatFillsItsFieldIsReadToTheFieldsEnd)
{
    ChunkScore s;
    GiveVoices(s);
    NamedStaffOf(s).SetTemplateIndexChecked(2);
    EXPECT_EQ(Text(NamedStaffOf(s).GetName()), std::string(26, 'N'));
    EXPECT_EQ(Text(NamedStaffOf(s).GetNameAbbr()), std::string(12, 'S'));
}

TEST(StaffName, AStaffWithoutScoreOrTemplateShowsItsOwnNameOrNothing)
{
    CStaff loose(7);
    EXPECT_EQ(Text(loose.GetName()), "");
    EXPECT_EQ(loose.GetInstrumentTemplates(), nullptr);
    loose.SetNameDirect("Solo");
    EXPECT_EQ(Text(loose.GetName()), "Solo");
    ChunkScore s;
    const CVoices empty{CVoices::Empty{}};
    s.score().SetVoices(&empty);
    EXPECT_EQ(Text(NamedStaffOf(s).GetName()), "");
    EXPECT_EQ(Text(NamedStaffOf(s).GetNameAbbr()), "");
}

TEST(StaffName, AnOssiaIsNamedByItsPlaceAndLosesItsNameChunk)
{
    const struct
    {
        STAFF_TYPE kind;
        const char* name;
    } cases[] = {{kStaffOssiaAbove, "Ossia (top)"}, {kStaffOssiaBelow, "Ossia (bottom)"}};
    for (const auto& c : cases) {
        ChunkScore s;
        GiveVoices(s);
        CStaff& staff = NamedStaffOf(s);
        staff.SetNameDirect("Violin", "Vl.");
        staff.UpdateNameChunk(nullptr);
        ASSERT_EQ(NameChunks(staff).size(), 1u);
        staff.SetKind(c.kind);
        EXPECT_EQ(Text(staff.GetName()), c.name);
        EXPECT_EQ(Text(staff.GetNameAbbr()), "");
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            staff.UpdateNameChunk(&s.op());
            s.op().FinishOperation();
        });
        EXPECT_TRUE(NameChunks(staff).empty());
        // Without an operator too, and nothing is made again.
        staff.SetKind(kStaffNormal);
        staff.UpdateNameChunk(nullptr);
        staff.SetKind(c.kind);
        staff.UpdateNameChunk(nullptr);
        EXPECT_TRUE(NameChunks(staff).empty());
        staff.UpdateNameChunk(nullptr);
        EXPECT_TRUE(NameChunks(staff).empty());
    }
}

TEST(StaffName, TheNameChunkIsMadeOnceAtTimeZeroOfTheFirstMeasureAndRenewed)
{
    ChunkScore s(2);
    GiveVoices(s);
    CStaff& staff = NamedStaffOf(s);
    EXPECT_EQ(staff.GetNameChunk(), nullptr);
    staff.UpdateNameChunk(nullptr);
    const CMetaEvChunk* chunk = staff.GetNameChunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetMeasure(), s.measure(0));
    EXPECT_EQ(chunk->GetTimePos(), 0u);
    EXPECT_EQ(Text(chunk->GetTextData()), "Flute");
    // An unchanged name changes and records nothing.
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(0);
    staff.UpdateNameChunk(&s.op());
    s.op().FinishOperation();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    // A new name renews the text of the same chunk.
    staff.SetNameDirect("Alto");
    staff.UpdateNameChunk(nullptr);
    EXPECT_EQ(NameChunks(staff), std::vector<std::string>{"Alto"});
}

TEST(StaffName, TheFirstNameChunkInSlotOrderIsTheOneKeptUpToDate)
{
    ChunkScore s(2);
    GiveVoices(s);
    CStaff& staff = NamedStaffOf(s);
    CMetaEvChunk::CreateText(nullptr, s.measure(1), s.NewID(), CStaff::kNameMetaType, 0, "Later");
    CMetaEvChunk::CreateText(nullptr, s.measure(1), s.NewID(), CStaff::kNameMetaType, 0, "Latest");
    EXPECT_EQ(Text(staff.GetNameChunk()->GetTextData()), "Later");
    staff.UpdateNameChunk(nullptr);
    EXPECT_EQ(NameChunks(staff), (std::vector<std::string>{"Flute", "Latest"}));
}

TEST(StaffName, LoadingGivesAStaffWithoutANameChunkItsChunkAndRecordsNothing)
{
    ChunkScore s(2);
    GiveVoices(s);
    NamedStaffOf(s).SetNameDirect("Viola");
    ASSERT_EQ(NamedStaffOf(s).GetNameChunk(), nullptr);
    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, SaveBytes(s.score())).loaded);
    CStaff& staff = *loaded.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0);
    const CMetaEvChunk* chunk = staff.GetNameChunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetMeasure(), staff.GetMeasure(0));
    EXPECT_EQ(chunk->GetTimePos(), 0u);
    EXPECT_EQ(NameChunks(staff), std::vector<std::string>{"Viola"});
    EXPECT_FALSE(loaded.GetUndoManager().CanUndo());
    // Loading the saved result again makes no second chunk.
    CQuillatone4Doc again;
    ASSERT_TRUE(LoadScore(again, SaveBytes(*loaded.GetScore())).loaded);
    EXPECT_EQ(NameChunks(*again.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)),
              std::vector<std::string>{"Viola"});
}

TEST(StaffName, LoadingRenewsAStaleNameAndTakesItFromAnOssia)
{
    ChunkScore s(2);
    GiveVoices(s);
    CStaff& staff = NamedStaffOf(s);
    staff.SetNameDirect("Viola");
    staff.UpdateNameChunk(nullptr);
    // A file whose chunk text no longer matches the stored name.
    staff.GetNameChunk()->SetTextDataDirect("Old");
    CQuillatone4Doc loaded;
    ASSERT_TRUE(LoadScore(loaded, SaveBytes(s.score())).loaded);
    EXPECT_EQ(NameChunks(*loaded.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)),
              std::vector<std::string>{"Viola"});

    staff.SetKind(kStaffOssiaAbove);
    CQuillatone4Doc ossia;
    ASSERT_TRUE(LoadScore(ossia, SaveBytes(s.score())).loaded);
    EXPECT_EQ(ossia.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetNameChunk(), nullptr);
    // A clone of the part, which goes through the same loading, too.
    CQuillatone4Doc target;
    target.SetScore(new CScore);
    target.GetScore()->CreateScoreEmpty(&target);
    std::unique_ptr<CPart> clone(s.score().GetPart(0)->Clone(target.GetScore()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetSystemManager()->GetStaffRef(0)->GetNameChunk(), nullptr);
}

// ---------------------------------------------------------------------------
// Template and instruments

TEST(StaffInstruments, TheTemplatesProgramIsStoredAsNone)
{
    struct Case
    {
        int program;
        int stored;
        bool fromTemplate;
    };
    const Case cases[] = {{73, CMidiInstrument::kNoProgram, true}, {0, 0, false}, {74, 74, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ChunkScore s;
        GiveVoices(s);
        CStaff& staff = NamedStaffOf(s);
        s.op().BeginOperation(0);
        staff.SetInstrumentNumber(&s.op(), 2, c.program);
        s.op().FinishOperation();
        EXPECT_EQ(StaffInstrument(&staff, 2)->GetStoredBasicInstrument(), c.stored);
        EXPECT_EQ(staff.IsTemplateInstrument(2), c.fromTemplate);
        EXPECT_EQ(staff.GetInstrumentNumber(2), c.program);
        EXPECT_EQ(Text(staff.GetInstrumentName(2)), Text(CMidiInstruments::GetInstrName(c.program, kInstrGeneralMidi)));
    }
}

TEST(StaffInstruments, ProgramNamesFollowTheVoiceTablesSet)
{
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(0, kInstrGeneralMidi)), "Grand Piano");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(127, kInstrGeneralMidi)), "Gun Shot");
    EXPECT_EQ(Text(CMidiInstruments::GetInstrName(40, kInstrNumeric)), " - 41 - ");
}

TEST(StaffInstruments, APercussionStaffPlaysTheDocumentsPercussionInstrumentOnEveryVoice)
{
    ChunkScore s;
    CStaff& staff = NamedStaffOf(s);
    CMidiInstrument* own = StaffInstrument(&staff, 1, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(StaffInstrument(&staff, 0, nullptr), own);
    CClefChunk::InsertClef(nullptr, s.measure(0), 0, s.NewID())->SetClefType(nullptr, kClefPercussion);
    s.Settle();
    ASSERT_TRUE(staff.IsPercussionStaff());
    CMidiInstrument* percussion = s.doc.GetInstrumentList().GetPercussionInstrument();
    ASSERT_NE(percussion, nullptr);
    EXPECT_TRUE(percussion->IsPercussion());
    for (int voice = 0; voice < CStaff::kVoices; ++voice)
        EXPECT_EQ(StaffInstrument(&staff, voice, nullptr), percussion) << voice;
    EXPECT_EQ(StaffPercussionInstrument(&staff), percussion);
    // The voices keep their own instruments for the record.
    EXPECT_EQ(StaffInstrument(&staff, 1), own);
}

TEST(StaffInstruments, WithoutADocumentTheStaffOwnsFreeStandingInstruments)
{
    CStaff loose(3);
    CMidiInstrument* instrument = StaffInstrument(&loose, 2);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->GetOwnerList(), nullptr);
    EXPECT_EQ(instrument->GetCorrespondingScoreStaff(), &loose);
    EXPECT_EQ(instrument->GetCorrespondingVoice(), 2);
    EXPECT_EQ(StaffPercussionInstrument(&loose), nullptr);
    AddStaffInstrumentsToList(&loose);  // no list: nothing
    EXPECT_EQ(StaffInstrument(&loose, 2), instrument);
    for (int voice : {-1, 4})
        EXPECT_EQ(StaffInstrument(&loose, voice), nullptr);
}

TEST(StaffInstruments, TheDocumentsListMakesAndHoldsTheInstruments)
{
    ChunkScore s;
    CInstrumentList& list = s.doc.GetInstrumentList();
    CStaff* added = s.AddStaff();
    for (int voice = 0; voice < CStaff::kVoices; ++voice) {
        CMidiInstrument* instrument = StaffInstrument(added, voice);
        EXPECT_EQ(instrument->GetOwnerList(), &list);
        EXPECT_TRUE(list.Contains(instrument));
        EXPECT_NE(instrument->GetID(), 0u);
    }
    const int count = list.GetCount();
    AddStaffInstrumentsToList(added);
    EXPECT_EQ(list.GetCount(), count) << "an instrument is listed once";
    // Identifiers are not handed out twice.
    auto* named = new CMidiInstrument;
    named->SetID(500);
    list.AddInstrument(named);
    EXPECT_EQ(named->GetID(), 500u);
    EXPECT_EQ(list.MakeInstrument()->GetID(), 501u);
}

TEST(StaffInstruments, AFreeStandingInstrumentGivenToAVoiceBecomesTheStaffsAndThenTheLists)
{
    ChunkScore s;
    CStaff& staff = NamedStaffOf(s);
    auto* instrument = new CMidiInstrument;
    instrument->SetBasicInstrument(12);
    SetStaffInstrument(&staff, 3, instrument);
    EXPECT_EQ(StaffInstrument(&staff, 3), instrument);
    EXPECT_EQ(instrument->GetCorrespondingScoreStaff(), &staff);
    EXPECT_EQ(instrument->GetCorrespondingVoice(), 3);
    AddStaffInstrumentsToList(&staff);
    EXPECT_TRUE(s.doc.GetInstrumentList().Contains(instrument));
    // Linking from the instrument's side stores it on the staff.
    CMidiInstrument* other = s.doc.GetInstrumentList().MakeInstrument();
    other->SetCorrespondingScoreStaff(&staff, 0);
    EXPECT_EQ(StaffInstrument(&staff, 0), other);
}

// What an undo puts back on a voice is every value of its record, on the
// instrument the list already holds for that voice; the list's solo follows.
TEST(StaffInstruments, AWholeRecordPutBackGivesTheVoicesInstrumentEveryValue)
{
    ChunkScore s;
    CStaff& staff = NamedStaffOf(s);
    CInstrumentList& list = s.doc.GetInstrumentList();
    CMidiInstrument* instrument = StaffInstrument(&staff, 1);
    ASSERT_NE(instrument, nullptr);
    const uint32_t id = instrument->GetID();
    CStaffInstrument values;
    values.device = 2;
    values.channel = 9;
    values.lock = true;
    values.transposition = -3;
    values.program = 41;
    values.currentProgram = 42;
    values.volume = 90;
    values.volumeSet = true;
    values.pan = 20;
    values.panSet = true;
    values.mute = true;
    values.solo = true;
    values.percussion = true;
    values.name = "Viola";
    staff.SetInstrumentValuesDirect(1, values);

    EXPECT_EQ(StaffInstrument(&staff, 1), instrument);
    EXPECT_EQ(instrument->GetID(), id);
    EXPECT_EQ(instrument->GetOwnerList(), &list);
    EXPECT_EQ(instrument->GetCorrespondingScoreStaff(), &staff);
    EXPECT_EQ(instrument->GetCorrespondingVoice(), 1);
    EXPECT_EQ(list.GetSoloInstrument(), instrument);
    const CStaffInstrument read = staff.GetInstrumentRecord(1);
    EXPECT_EQ(read.device, 2);
    EXPECT_EQ(read.channel, 9);
    EXPECT_TRUE(read.lock);
    EXPECT_EQ(read.transposition, -3);
    EXPECT_EQ(read.program, 41);
    EXPECT_EQ(read.currentProgram, 42);
    EXPECT_EQ(read.volume, 90);
    EXPECT_TRUE(read.volumeSet);
    EXPECT_EQ(read.pan, 20);
    EXPECT_TRUE(read.panSet);
    EXPECT_TRUE(read.mute);
    EXPECT_TRUE(read.solo);
    EXPECT_TRUE(read.percussion);
    EXPECT_EQ(Text(read.name), "Viola");
    EXPECT_EQ(instrument->GetCurrentInstrument(), 42);

    values.solo = false;
    staff.SetInstrumentValuesDirect(1, values);
    EXPECT_EQ(list.GetSoloInstrument(), nullptr);
    EXPECT_FALSE(staff.GetInstrumentRecord(1).solo);
}

// A score without the model that plays it (no twin side installed) gives
// its staves no instruments: every instrument question has a plain answer.
TEST(StaffInstruments, WithoutATwinSideAStaffHasNoInstrumentsAndTheDefaultRecord)
{
    SetScoreTwinLink(nullptr);
    {
        CStaff loose(3);
        EXPECT_FALSE(loose.HasInstrument(0));
        EXPECT_EQ(StaffPercussionInstrument(&loose), nullptr);
        EXPECT_EQ(loose.GetInstrumentRecord(0).program, CStaffInstrument::kNoProgram);
        EXPECT_EQ(loose.GetInstrumentRecord(0).volume, 100);
        EXPECT_FALSE(loose.IsTemplateInstrument(0));
        EXPECT_EQ(loose.GetInstrumentNumber(0), 0);
        EXPECT_EQ(Text(loose.GetInstrumentName(0)), "");
        loose.SetInstrumentNumberDirect(0, 12);
        loose.SetInstrumentValuesDirect(0, CStaffInstrument());
        ScoreTwin().AddVoiceInstrumentsToList(&loose);
        EXPECT_FALSE(loose.HasInstrument(0));
        EXPECT_EQ(StaffTrackOf(&loose), nullptr);
    }
    InstallScore2MidiLink();
    CStaff linked(4);
    EXPECT_NE(StaffInstrument(&linked, 0), nullptr);
}

TEST(StaffInstruments, InstrumentsOfADeletedStaffForgetIt)
{
    ChunkScore s;
    CStaff* added = s.AddStaff();
    CMidiInstrument* instrument = StaffInstrument(added, 0);
    ASSERT_TRUE(added->RemoveSelf(nullptr));
    EXPECT_EQ(instrument->GetCorrespondingScoreStaff(), nullptr);
}

// What the twin's side keeps for a staff goes with the staff: a staff made
// later finds no instrument of a staff that went, the free-standing ones of
// a staff outside a document go, and the list's ones stay in the list
// without naming the staff.
TEST(StaffInstruments, WhatIsKeptForAStaffGoesWithIt)
{
    ChunkScore s;
    CInstrumentList& list = s.doc.GetInstrumentList();
    CStaff* added = s.AddStaff();
    CMidiInstrument* listed = StaffInstrument(added, 3);
    ASSERT_NE(listed, nullptr);
    const int count = list.GetCount();
    const CStaff* gone = added;
    ASSERT_TRUE(added->RemoveSelf(nullptr));
    for (int voice = 0; voice < CStaff::kVoices; ++voice)
        EXPECT_EQ(HeldStaffInstrument(gone, voice), nullptr) << voice;
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_TRUE(list.Contains(listed));
    EXPECT_EQ(listed->GetCorrespondingScoreStaff(), nullptr);

    auto loose = std::make_unique<CStaff>(7);
    CMidiInstrument* own = StaffInstrument(loose.get(), 1);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(list.Contains(own));
    EXPECT_EQ(own->GetCorrespondingScoreStaff(), loose.get());
    const CStaff* looseGone = loose.get();
    loose.reset();
    EXPECT_EQ(HeldStaffInstrument(looseGone, 1), nullptr);
}

// A staff made again (an undone deletion, a redone insertion) makes its
// instruments again: each voice gets the identifier its instrument had, which
// the recorded steps of the history name.
TEST(StaffInstruments, AStaffMadeAgainGetsItsVoicesInstrumentIdentifiers)
{
    ChunkScore s;
    CInstrumentList& list = s.doc.GetInstrumentList();
    CStaff* staff = s.staff(0);
    CMidiInstrument* first = StaffInstrument(staff, 1, &s.doc);
    ASSERT_NE(first, nullptr);
    const uint32_t id = first->GetID();
    // The staff lets go of its voice's instrument, as its removal does.
    SetStaffInstrument(staff, 1, nullptr);
    ASSERT_EQ(first->GetCorrespondingScoreStaff(), nullptr);
    // Another voice does not take it.
    CMidiInstrument* other = StaffInstrument(staff, 2, &s.doc);
    EXPECT_NE(other->GetID(), id);
    CMidiInstrument* again = StaffInstrument(staff, 1, &s.doc);
    ASSERT_NE(again, first);
    EXPECT_EQ(again->GetID(), id);
    EXPECT_EQ(list.GetInstrumentByID(id), again);
    // The one left over keeps an identifier of its own.
    EXPECT_NE(first->GetID(), id);
    EXPECT_NE(first->GetID(), other->GetID());
}

TEST(StaffInstruments, TheMidiTrackIsTheStaffsTwinBothWays)
{
    ChunkScore s;
    CStaff& staff = NamedStaffOf(s);
    CMidiPart part(1, nullptr);
    CMidiTrack* track = part.AddTrack(2, {3});
    EXPECT_EQ(StaffTrackOf(&staff), nullptr);
    SetStaffTrackTwin(&staff, track);
    EXPECT_EQ(StaffTrackOf(&staff), track);
    EXPECT_EQ(track->GetCorrespondingScoreObject(), &staff);
    SetStaffTrackTwin(&staff, nullptr);
    EXPECT_EQ(StaffTrackOf(&staff), nullptr);
    EXPECT_EQ(track->GetCorrespondingScoreObject(), nullptr);
}

TEST(StaffInstruments, APanOf64GivesFourControllersOf8192)
{
    const struct
    {
        int pan;
        int value;
    } cases[] = {{64, 8192}, {0, 0}, {127, 16256}, {200, 9216}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pan);
        ChunkScore s;
        CStaff& staff = NamedStaffOf(s);
        staff.SetPan(&s.op(), c.pan);
        EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStaff::kCaptionChangeController);
        std::vector<int> voices;
        for (const CMeasureChunk* chunk : s.measure(0)->GetChunks()) {
            const auto* control = dynamic_cast<const CControlEvChunk*>(chunk);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->GetValue1(), CStaff::kPanController);
            EXPECT_EQ(control->GetValue2(), c.value);
            EXPECT_EQ(control->GetTimePos(), 0u);
            voices.push_back(control->GetVoice());
        }
        EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST(StaffInstruments, AStaffWithoutMeasuresTakesNoController)
{
    CStaff loose(5);
    CScoreOperator op(nullptr, nullptr, nullptr);
    loose.SetControllerValue(&op, 0, 7, 100);
    loose.SetPan(&op, 64);
    loose.UpdateNameChunk(&op);
    EXPECT_EQ(loose.GetNameChunk(), nullptr);
}

} // namespace
} // namespace qn
