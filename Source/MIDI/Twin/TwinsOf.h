// The MIDI twins of the score's objects, typed: the score links each of its
// objects with its twins only as opaque partners (Score/Structure/
// TwinObject.h, the duration chunk's twin holder, the controllers' twin
// list), and the twin's side reads them as what they are here.  Each
// function takes null and gives null (or nothing) for an object without
// such a twin.
#pragma once

#include <vector>

namespace qn {

class CChanPressureChunk;
class CControlEvChunk;
class CDurationChunk;
class CKeyPressureChunk;
class CMeasure;
class CMetaEvChunk;
class CMidiArticulationGroup;
class CMidiChannelPressure;
class CMidiChunk;
class CMidiControlEvent;
class CMidiFermata;
class CMidiKeyPressure;
class CMidiMeasure;
class CMidiMetaEvent;
class CMidiNote;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CMidiTrack;
class CMidiTrackEvent;
class CMidiVelocityAsMod;
class CNoteBaseChunk;
class CPitchBendChunk;
class CProgramChangeChunk;
class CStaff;
class CSysExEvChunk;
class IControlChange;

// The staff's track; SetStaffTrackTwin links one both ways (null: the staff
// lets its twin go).
CMidiTrack* StaffTrackOf(const CStaff* staff);
void SetStaffTrackTwin(CStaff* staff, CMidiTrack* track);

// The measure's twin.
CMidiMeasure* MeasureTwinOf(const CMeasure* measure);

// The note's twin; SetNoteTwin links one (null forgets it).
CMidiNote* NoteTwinOf(const CNoteBaseChunk* note);
void SetNoteTwin(CNoteBaseChunk* note, CMidiNote* twin);

// The twins of the MIDI message chunks: any one's event, and each kind's
// own (a controller chunk's first controller event).
CMidiTrackEvent* EventTwinOf(const CMidiChunk* chunk);
CMidiChannelPressure* ChanPressureTwinOf(const CChanPressureChunk* chunk);
void SetChanPressureTwin(CChanPressureChunk* chunk, CMidiChannelPressure* twin);
CMidiKeyPressure* KeyPressureTwinOf(const CKeyPressureChunk* chunk);
CMidiControlEvent* ControlTwinOf(const CControlEvChunk* chunk);
// The chunk's controller event becomes the one given (null: none).
void SetControlTwin(CControlEvChunk* chunk, CMidiControlEvent* twin);
CMidiPitchBend* PitchBendTwinOf(const CPitchBendChunk* chunk);
CMidiProgramChange* ProgramChangeTwinOf(const CProgramChangeChunk* chunk);
CMidiMetaEvent* MetaTwinOf(const CMetaEvChunk* chunk);
void SetMetaTwin(CMetaEvChunk* chunk, CMidiMetaEvent* twin);
CMidiSysExEvent* SysExTwinOf(const CSysExEvChunk* chunk);
void SetSysExTwin(CSysExEvChunk* chunk, CMidiSysExEvent* twin);

// The controller events a controller-bearing score object drives, in the
// order they were linked (one for each time it plays).
std::vector<CMidiControlEvent*> ControlTwinsOf(const IControlChange* change);

// The note groups a duration chunk owns besides its notes' twins: its
// fermata, its velocity as modulation and its articulation groups (in the
// groups' order).  The setters only point the chunk at a group (the group
// links itself to its chunk); the articulation groups are the chunk's to
// delete once added, and each added one is linked to the chunk.
CMidiFermata* FermataOf(const CDurationChunk* chunk);
void SetFermataTwin(CDurationChunk* chunk, CMidiFermata* fermata);
CMidiVelocityAsMod* VelocityAsModOf(const CDurationChunk* chunk);
void SetVelocityAsModTwin(CDurationChunk* chunk, CMidiVelocityAsMod* group);
const std::vector<CMidiArticulationGroup*>& ArticulationGroupsOf(const CDurationChunk* chunk);
// Adds the group once, keeps the groups in their order and links it.
void AddArticulationGroup(CDurationChunk* chunk, CMidiArticulationGroup* group);
// Takes the group out and unlinks it (it is not deleted).
void RemoveArticulationGroup(CDurationChunk* chunk, CMidiArticulationGroup* group);
// Unlinks and deletes every articulation group.
void RemoveAllArticulationGroups(CDurationChunk* chunk);

} // namespace qn
