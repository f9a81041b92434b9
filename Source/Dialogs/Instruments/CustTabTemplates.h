// Tablature tunings: the tuning of a custom tablature staff, and the named
// tunings (tablature templates) the custom tablature dialog offers.  The
// templates merge the built-in list (":/tab_templates.dat") with the user's
// "tab_templates.dat" in the user directory; only the user's are written.
//
// File: text up to the first zero byte, tokens split by white space; per
// entry the name (every blank written as '_'), the string count and that
// many MIDI pitches, string 1 (highest) first.  The writer puts one entry a
// line in the byte order of the names.
#pragma once

#include <QtCore/QByteArray>

#include <map>
#include <string>
#include <vector>

namespace qn {

// A custom tablature's tuning: a plain value copied whole.
//
// Tablature tunings (Dialogs/Instruments/CustTabTemplates.h: qn::CCustTabDlgData, the user's and the built-in
// ":/tab_templates.dat" tunings; counts outside 1 to 20 and pitches outside 0 to 127 are skipped) and
// the custom tablature dialog (Dialogs/Instruments/CustTabDlg.h: strings and pitches, the tuning named 200 ms
// after a pitch choice, templates loaded and saved)
struct CCustTabDlgData
{
    static constexpr int kMaxStrings = 20;

    // Standard guitar tuning, E-6 B-5 G-5 D-5 A-4 E-4; strings 7 to 20 E-5.
    CCustTabDlgData();

    int m_aPitch[kMaxStrings];  // MIDI pitch of strings 1 (highest) to 20
    int m_nStrings;             // strings in use, 1 to 20
};

struct CCustTabTemplate
{
    std::string token;  // the name as the file writes it
    int count = 0;
    std::vector<int> pitches;
    bool builtIn = false;
};

class CCustTabTemplates
{
public:
    static constexpr const char* kFileName = "tab_templates.dat";
    static constexpr const char* kBuiltInPath = ":/tab_templates.dat";

    // Empties the list, then merges the built-in list and the user's file.
    void Load();
    // Merges a file's entries (an entry of a name there replaces it).
    // Entries with a count outside 1 to 20 or a pitch outside 0 to 127 are
    // skipped and logged.  A file that cannot be read adds nothing; a
    // user's file that exists but does not read whole is kept as ".bak"
    // before the next Save.
    void LoadFromFile(const char* path, bool builtIn);
    // Writes the user's entries to the user's file, replacing it only once
    // the new one is whole.  Failures are logged, not shown.
    void Save();
    bool SaveToFile(const char* path);

    // The bytes of the user's entries, and the reading of a file's bytes;
    // false when reading ended before the end of the data.
    QByteArray Format() const;
    bool Parse(const QByteArray& bytes, bool builtIn);

    // The first template (in name order) of the tuning's count and pitches,
    // or "".
    std::string FindByTuning(const CCustTabDlgData& tuning) const;

    const std::map<std::string, CCustTabTemplate>& GetTemplates() const { return m_templates; }
    std::map<std::string, CCustTabTemplate>& GetTemplates() { return m_templates; }

    static std::string UserFilePath();
    // The display name of a token ('_' read as a blank) and the token of a
    // name (every blank written as '_').
    static std::string DisplayName(std::string token);
    static std::string Token(std::string name);

private:
    std::map<std::string, CCustTabTemplate> m_templates;
    bool m_keepOldFile = false;
};

} // namespace qn
