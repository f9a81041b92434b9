// Members of the importer whose readers are still to come: notes,
// directions, barlines and print.  Each does nothing yet (a note, a
// direction, a barline or a print element is skipped); each is removed here
// as its reader lands.
#include "IO/MusicXML_Import/MusicXMLImport.h"

namespace qn {

bool CMusicXMLImport::Import_measure_note(CQNXmlElement*, int, int, long long&, CStemChunk*&) { return false; }
void CMusicXMLImport::Import_measure_note_pitch(CQNXmlElement*, int& step, int& octave)
{
    step = 0;
    octave = 4;
}
void CMusicXMLImport::Import_measure_note_unpitched(CQNXmlElement*, int& step, int& octave)
{
    step = 0;
    octave = 4;
}
void CMusicXMLImport::Import_measure_note_accidental(CQNXmlElement*, int& accidental) { accidental = 0; }
void CMusicXMLImport::Import_measure_note_beam(CQNXmlElement*, int, CStaff*, CBeamChunkData*&, int&) {}
void CMusicXMLImport::Import_measure_note_timemodification(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_tuplet(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_slur(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_technical(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_articulations(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_articulations_accent(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_articulations_strongaccent(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_articulations_staccato(CQNXmlElement*, SXmlNoteData&) {}
void CMusicXMLImport::Import_measure_note_notations_articulations_tenuto(CQNXmlElement*, SXmlNoteData&) {}
bool CMusicXMLImport::CreateTie(CNoteChunk*) { return false; }
bool CMusicXMLImport::CreateSlurs(SXmlNoteData&, CStemChunk*) { return false; }

void CMusicXMLImport::CalculateDuration(double quarters, int& noteValue, int& dots)
{
    struct Row { double from; int value; int dots; };
    static constexpr Row kRows[] = {{8, 1, 0},   {6, 2, 1},    {4, 2, 0},     {3.5, 3, 2},    {3, 3, 1},
                                    {2, 3, 0},   {1.5, 4, 1},  {1, 4, 0},     {0.5, 5, 0},    {0.25, 6, 0},
                                    {0.125, 7, 0}, {0.0625, 8, 0}};
    for (const Row& row : kRows) {
        if (quarters >= row.from) {
            noteValue = row.value;
            dots = row.dots;
            return;
        }
    }
    noteValue = 9;
    dots = 0;
}

int CMusicXMLImport::GetPitchForPercussionLetterOctave(int, int, int) { return 0; }

bool CMusicXMLImport::Import_measure_direction(CQNXmlElement*, int, int, long long) { return false; }
bool CMusicXMLImport::Import_measure_direction_directiontype(CQNXmlElement*, int, int, long long, int, int)
{
    return false;
}
bool CMusicXMLImport::Import_measure_direction_directiontype_wedge(CQNXmlElement*, int, int, long long, int, int)
{
    return false;
}
bool CMusicXMLImport::Import_measure_direction_directiontype_dynamic(CQNXmlElement*, int, int, long long, int)
{
    return false;
}
bool CMusicXMLImport::Import_measure_direction_directiontype_pedal(CQNXmlElement*, int, int, long long, int)
{
    return false;
}
bool CMusicXMLImport::Import_measure_direction_directiontype_metronome(CQNXmlElement*, int, int, long long, int)
{
    return false;
}
bool CMusicXMLImport::Import_measure_direction_directiontype_words(CQNXmlElement*, int, int, long long, int)
{
    return false;
}
bool CMusicXMLImport::Import__dynamic(CQNXmlElement*, CMeasure*, int) { return false; }
bool CMusicXMLImport::Import_measure_barline(CQNXmlElement*, int) { return false; }
bool CMusicXMLImport::Import_measure_print(CQNXmlElement*, CSystem*) { return false; }

} // namespace qn
