// The user's drum-set templates: named drum sets kept in
// "drumset_templates.dat" in the user directory.
//
// The file is text with raw bytes inside: "0", a line feed, "5", a line
// feed, "25" (the tables and their positions); then per template, in the
// byte order of their names: a line feed, the name as one token (every
// blank written as '_'), and the 125 values of the five tables, each as a
// blank and the value as one raw byte, table 1 first.  There is no line
// feed at the end.  A value that is a white-space byte (9 to 13, 32) could
// not be read back and is written as 0 (no drum).
#pragma once

#include "Score/Chunks/DrumSet.h"

#include <QtCore/QByteArray>

#include <map>
#include <string>

namespace qn {

struct CDrumSetTemplate
{
    std::string token;  // the name as the file writes it
    CDrumSet drumSet;
};

class CDrumSetTemplates
{
public:
    static constexpr const char* kFileName = "drumset_templates.dat";
    // The name of the template a file that does not read leaves.
    static constexpr unsigned int kDefaultNameString = 50069;  // "<default>"

    // Empties the list and reads the user's file.
    void Load();
    // Merges the templates of a file into the list; a file that cannot be
    // read, or whose header is not 5 tables of 25, leaves the "<default>"
    // template (added to what is there).
    void LoadFromFile(const char* path);
    // Writes the whole list to the user's file, replacing it only once the
    // new one is whole; a file that did not read is first kept as
    // "drumset_templates.dat.bak".  Failures are silent.
    void Save();
    bool SaveToFile(const char* path);

    // The name of the first template (in name order) holding the drum set,
    // or "".
    std::string FindByDrumSet(const CDrumSet& set) const;

    // The template of a name; a new one (empty token, default tables) when
    // there is none.
    CDrumSetTemplate& operator[](const std::string& name) { return m_templates[name]; }
    const std::map<std::string, CDrumSetTemplate>& GetTemplates() const { return m_templates; }
    std::map<std::string, CDrumSetTemplate>& GetTemplates() { return m_templates; }

    // The bytes the list writes, and the reading of such bytes into the
    // list: every template they hold (one cut short with what it holds), or
    // none when the header is not 5 tables of 25.
    enum class ParseResult
    {
        kWhole,
        kCut,
        kNoTemplates
    };
    QByteArray Format() const;
    ParseResult Parse(const QByteArray& bytes);

    static std::string UserFilePath();

private:
    void AddDefaultTemplate();

    std::map<std::string, CDrumSetTemplate> m_templates;
    // The file that Load met did not read: keep it before it is rewritten.
    bool m_keepOldFile = false;
};

} // namespace qn
