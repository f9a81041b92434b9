// Where each of the 21 networks looks: the rectangle its callers hand it,
// made from the rectangle of the object in question and the stave around it.
// One table serves the recognizers and the training data, so that a network
// is trained on exactly the pictures it will be shown.
#pragma once

#include "vireo/Geometry.h"

#include <string>

namespace vireo {

// The networks, in the order of resources/vireo/manifest.txt.
enum class NetId
{
    All,
    Dot,
    Flag,
    MusicalSymbols,
    Digits,
    Noteheads,
    Pedals,
    Rests,
    SemicircleTimeSign,
    ShortTie,
    SimileMark,
    SingleDigits,
    SolidNoteheads,
    StemMiddles,
    StemNotesLines,
    StemNotesSpaces,
    TimeSignNumbers,
    Trill,
    WholeNotes,
    WholeNotesOnLines,
    WholeNotesOnSpaces,
};

inline constexpr int kNetCount = 21;

// How a network's rectangle follows from the object's.
enum class NetRectRule
{
    Object,             // the object's rectangle itself
    StaveSquare,        // side H, centred on the object
    NoteSquare,         // side 2 * (3s / 2), centred on the object
    SolidNoteSquare,    // side 3s + 1, centred on the object
    StemSquare,         // side 3s, centred on the object
    TwiceLargerSide,    // side 2 * max(w, h), centred on the object
    WidenedSquare,      // side max(w, h) centred, grown by an eighth on each side
    StaveTopSquare,     // side max(H, w), from the stave's top (semicircles)
    QuarterPadded,      // the object grown by (s + 1) / 4 on each side
};

// The stave around an object: line distance s, the stave's top row (with its
// extra margin) and its height H from that top to the bottom line's row.
struct NetStave
{
    int lineDistance = 0;
    int top = 0;
    int height = 0;
};

struct NetInfo
{
    NetId id;
    const char* fileName; // as in the manifest
    int outputs;
    NetRectRule rule;
};

// The table, indexed by NetId.
const NetInfo& netInfo(NetId id);
// The net of a manifest file name; false for an unknown name.
bool netIdFromFileName(const std::string& fileName, NetId& id);

// The rectangle the net is asked about for an object.  The callers check
// that it lies inside the page; this only computes it.
Rect netRect(NetRectRule rule, const Rect& object, const NetStave& stave);
inline Rect netRect(NetId id, const Rect& object, const NetStave& stave)
{
    return netRect(netInfo(id).rule, object, stave);
}

} // namespace vireo
