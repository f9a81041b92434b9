// What the New Score dialog hands to score creation: the table of system
// templates, the shape of one system taken from a template, and the rest of
// the user's choice.
//
// The table is read from the text resource ":/SysTempl.dat": tokens
// separated by white space; a template count N (at most 20 are read), then
// per template its identifier, the file name of its template score under
// ":/templates/", four integers (systems per page on Letter and on A4,
// staff count S, measures per system), a tablature token ("T" or "-"), a
// percussion token ("P" or "-") and S staff rows of eight tokens: line
// spacing on Letter and on A4, instrument template index, distance to the
// next staff on Letter and on A4 (1/720 inch each), the bracketing word
// written "0x" and four hexadecimal digits, clef kind and key signature
// (sharps, negative for flats).  The last template is the custom one, whose
// shape the user types in.
//
// The New Score dialog hands a page template, its page-template set, a score
// setup, a system setup and the template list to
// qn::CScore::CreateScoreFromTemplate (ScoreTemplates.cpp). The list
// (resources/templates/SysTempl.dat, resource :/SysTempl.dat) is our own: the
// eighteen entries of the dialog's list in its order, from the solo part (0)
// and piano (1) to the orchestra (15), the drum template (16) and the custom
// entry last (17). Each template with a file names a score file under
// :/templates/ (resources/templates/*.tpl). The custom entry whose staff count
// has no template of its own (five or more staves) is built from the typed
// shape alone, as a part insertion builds a part.
//
// Those files are made by tools/templates (ninja MakeScoreTemplates &&
// build/tools/MakeScoreTemplates): it builds one part from the template's own
// system through the same CScore::InsertPart with setups that the dialog's
// part insertion uses, saves it, loads it back and saves again, so a file
// loads and re-saves to the same bytes. The score tests check both that and
// that the committed files are what the generator builds now; after a change
// to what a new part holds, run the generator and commit its files.
//
// A choice of the custom entry or past it picks the template by the system's
// staff count (1 to 4); an index that still names no entry of the list, and a
// template file that does not read, give no score. Template index 13 asks for
// a part built from the setups alone (CScore::kTemplateFromSetups): the system
// of the chosen template is loaded and every staff takes the clef of its own
// slot (no key signatures). The drum template's score gets the drum-pattern
// instructions (translated under the context "QObject") as a text left of the
// first measure's first position; a measure without an inside width puts it at
// position 0. A new part from setups (qn::CPart::CreatePartFromTemplate,
// PartTemplates.cpp) clamps the setup's values to what the symbols hold: at
// most 64 staves, clef kinds outside 1 to 11 read as treble, key counts at
// most 7.
#pragma once

#include "Mac/MacMFC/Core/String.h"

#include <array>
#include <cstdint>
#include <string>

class QByteArray;

namespace qn {

class CNewScoreTemplates
{
public:
    static constexpr int kMaxTemplates = 20;
    static constexpr int kMaxStaffRows = 32;
    static constexpr const char* kResourcePath = ":/SysTempl.dat";
    // The folder of the template score files among the built-in resources.
    static constexpr const char* kTemplateFolder = ":/templates/";

    struct StaffRow
    {
        int32_t lineSpacingLetter = 0;  // 1/720 inch
        int32_t lineSpacingA4 = 0;
        int32_t templateIndex = 0;      // instrument template
        int32_t distanceLetter = 0;     // to the next staff, 1/720 inch
        int32_t distanceA4 = 0;
        int32_t bracketing = 0;
        int32_t clef = 0;               // qn::ClefType
        int32_t key = 0;                // sharps; flats negative
    };

    struct Record
    {
        std::string id;
        std::string file;
        int32_t systemsPerPageLetter = 0;
        int32_t systemsPerPageA4 = 0;
        int32_t staffCount = 0;
        int32_t measuresPerSystem = 0;
        uint8_t tablature = 0;
        uint8_t percussion = 0;
        std::array<StaffRow, kMaxStaffRows> staves{};
    };

    // Reads the built-in table.
    CNewScoreTemplates();

    // Replaces the table with the one in the file or resource.  False, with
    // the table empty, when it cannot be read or its count is no number or
    // negative.  A table that ends early keeps empty records for the rest;
    // a template with more than 32 staff rows keeps its first 32.
    bool Load(const char* path);
    // The same over the text itself.
    bool LoadFromText(const QByteArray& text);

    int GetCount() const { return m_nCount; }
    // The record at the index (0 to count - 1); the caller checks it.
    const Record& GetTemplate(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    // The first record with exactly this identifier, or -1.
    int FindTemplateById(const std::string& id) const;
    // A bracketing token: six characters, the last four hexadecimal digits
    // (a character that is none counts as 0); any other length gives 0.
    static int Hex(const std::string& token);

private:
    std::array<Record, kMaxTemplates> m_records{};
    int32_t m_nCount = 0;
};

class CSystemSetup
{
public:
    static constexpr int kMaxStaves = 100;

    struct Staff
    {
        uint8_t lineSpacing = 100;  // 1/720 inch
        uint8_t templateIndex = 0;
        uint16_t distance = 200;    // 1/720 inch
        uint16_t bracketing = 0;
        int32_t clef = 1;
        int32_t key = 0;
    };

    // Copies the template record (the caller gives a valid index): the A4
    // values for paper 1, the Letter values for any other paper.  Entries
    // past the template's staves take the defaults of Staff.  Returns 1.
    int LoadTemplate(const CNewScoreTemplates& templates, int index, int paper);

    uint16_t m_nSystemsPerPage = 0;
    uint16_t m_nStaves = 1;
    uint16_t m_nMeasuresPerSystem = 3;
    std::array<Staff, kMaxStaves> m_staves{};
};

class CScoreSetup
{
public:
    static constexpr int kMaxStaves = 64;
    static constexpr unsigned kStringUntitled = 24613;  // "Untitled"

    // Title "Untitled", both show flags and the clefs flag set, tempo
    // quarter note = 120.
    CScoreSetup();

    // Every clef slot treble (1), every key slot 0.
    void ZeroClefsAndSignatures();
    // The clef and key slots from the system's staves (after clearing
    // them); staves past the slots are left out.
    void TakeClefsAndSignatures(const CSystemSetup& system);

    CString m_strTitle;
    CString m_strComposer;
    int32_t m_nTemplate = 0;           // index into the template table
    int32_t m_bInsertClefs = 1;
    int32_t m_nLineSpacing = 0;        // 1/720 inch
    CString m_strPartName;
    int32_t m_bShowTitle = 1;
    int32_t m_bShowComposer = 1;
    int32_t m_nStaves = 0;
    int32_t m_nSystems = 0;
    int32_t m_nMeasuresPerSystem = 0;
    int32_t m_nStaffSpacing = 0;       // 1/720 inch
    int32_t m_nSystemSpacing = 0;      // 1/720 inch
    int32_t m_nTempoNoteValue = 4;     // qn::ENF_DURATION
    int32_t m_nTempoDots = 0;
    int32_t m_nTempoValue = 120;
    std::array<int32_t, kMaxStaves> m_aClefs{};
    std::array<int32_t, kMaxStaves> m_aKeys{};
};

} // namespace qn
