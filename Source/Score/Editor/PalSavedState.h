// The palette-state record of score files of version 581 and above: read
// past and never kept (the recent tool states live in the settings), and
// written as one zero byte (no record).
#pragma once

namespace qn {

class CENFLoader;
class CENFSaver;

class CPalSavedState
{
public:
    // The first version whose files carry the record.
    static constexpr unsigned short kFirstVersion = 581;

    // Reads one record at the loader's cursor and discards it: a present
    // byte, then (when it is not 0) a reserved number, a byte block, a pair
    // block and two lists of optional 8-byte entries.  A count of zero or
    // below has no entries.  Damage (a block past the end) throws the
    // loader's truncation error.
    static void Load(CENFLoader& loader);
    // Writes the empty record: the present byte 0.
    static void Save(CENFSaver& saver);
};

} // namespace qn
