// The instruments the voices of the score's staves play.  The score keeps
// only its own record of each voice's instrument (Score/Structure/
// StaffInstrument.h) and reads and writes it through its twin link; the
// instruments themselves, and which staff's voice plays which, are kept
// here on the twin's side, in a table from each staff to its four voices'
// instruments.  A staff of a document plays instruments of the document's
// list (qn::CInstrumentList), which makes them and holds the one percussion
// instrument that every voice of a percussion staff plays; a staff outside
// a document owns free-standing ones, which go with it.  A staff's row is
// filled as its voices' instruments are made or given and dropped as the
// staff goes (through the twin link, from the staff's destructor); an
// instrument its list deletes is forgotten by every staff that holds it.
#pragma once

namespace qn {

class CMidiInstrument;
class CQuillatone4Doc;
class CStaff;

// The instrument of the staff's voice 0 to 3, made on first use (by the
// staff's document's list, else free-standing); null for another voice or
// without a staff.
CMidiInstrument* StaffInstrument(CStaff* staff, int voice);
// The same made through the document's list (null: the staff's own
// document's), but on a percussion staff the list's percussion instrument
// (null when no list can be reached).
CMidiInstrument* StaffInstrument(CStaff* staff, int voice, CQuillatone4Doc* document);
// The instrument the voice holds, none made: null when it has none.
CMidiInstrument* HeldStaffInstrument(const CStaff* staff, int voice);
// A new instrument for the staff's voice, not stored on it: made by the
// document's list (null: the staff's document's; a staff made again gets
// its voice's former identifier), else free-standing.
CMidiInstrument* MakeStaffInstrument(CStaff* staff, CQuillatone4Doc* document, int voice);
// Stores the instrument for the voice (0 to 3) unless it is there and links
// it to the voice; the one it replaces forgets the staff, and goes when the
// staff owned it.  Null empties the slot.
void SetStaffInstrument(CStaff* staff, int voice, CMidiInstrument* instrument);
// Every voice of the staff holding the instrument lets go of it (its list
// is deleting it); the instrument no longer names the staff.
void ForgetStaffInstrument(CStaff* staff, const CMidiInstrument* instrument);
// The percussion instrument of the staff's document's list, or null.
CMidiInstrument* StaffPercussionInstrument(const CStaff* staff);
// Hands the instruments of the staff's four voices (made when missing) to
// its document's list, which owns them from then on; nothing without a list.
void AddStaffInstrumentsToList(CStaff* staff);

// What the twin link does for the staff's destructor: first every
// instrument of the staff forgets it and gives up a solo mark (the staff's
// saved record keeps it for an undo that brings the staff back); last the
// staff's row goes, with the free-standing instruments it owned.
void StaffInstrumentsLeave(const CStaff* staff);
void DropStaffInstruments(const CStaff* staff);

} // namespace qn
