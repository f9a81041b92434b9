// The reader of score bodies older than the current format (ENF 1.x, the
// versions below the first current one), to which the score's load hands
// such a body: it appends to the load's object list the objects a current
// file's records would give, and the load then connects, renumbers and
// checks them as it does for any file.  The file formats above the score
// install it (the document does when it is built); without one, such a
// file fails to open as a damaged one does.
#pragma once

#include <vector>

namespace qn {

class CENFLoader;
class CScore;
class CScoreObjectList;

struct OlderFormatImport
{
    // Reads the body into the list and the part identifiers; false when it
    // is damaged (the objects made so far stay in the list).
    bool (*import)(CENFLoader& loader, CScore& score, CScoreObjectList& objects,
                   std::vector<unsigned>& partIds) = nullptr;
    // What the imported objects need once the score holds them.
    void (*finish)(CScoreObjectList& objects) = nullptr;
};

// Installs the reader (a static object that outlives every load).
void SetOlderFormatImport(const OlderFormatImport* import);
// The installed reader, or null.
const OlderFormatImport* GetOlderFormatImport();

} // namespace qn
