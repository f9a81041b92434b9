#include "vireo/NetRects.h"

#include <algorithm>

namespace vireo {

namespace {

const NetInfo kNets[kNetCount] = {
    {NetId::All, "all", 93, NetRectRule::Object},
    {NetId::Dot, "dotNet", 2, NetRectRule::StaveSquare},
    {NetId::Flag, "flagNet", 6, NetRectRule::StaveSquare},
    {NetId::MusicalSymbols, "musicalSymbolsNet", 70, NetRectRule::Object},
    {NetId::Digits, "digitRecognitionNet", 10, NetRectRule::Object},
    {NetId::Noteheads, "noteheadsNet", 3, NetRectRule::NoteSquare},
    {NetId::Pedals, "pedalsNet", 3, NetRectRule::WidenedSquare},
    {NetId::Rests, "restsNet", 11, NetRectRule::StaveSquare},
    {NetId::SemicircleTimeSign, "semicircleTimeSignNet", 3, NetRectRule::StaveTopSquare},
    {NetId::ShortTie, "shortTieNet", 3, NetRectRule::StaveSquare},
    {NetId::SimileMark, "SimileMarkNet", 2, NetRectRule::StaveSquare},
    {NetId::SingleDigits, "SingleDigitsNet", 6, NetRectRule::Object},
    {NetId::SolidNoteheads, "solidNoteheadsNet", 3, NetRectRule::SolidNoteSquare},
    {NetId::StemMiddles, "stemMiddlesNet", 2, NetRectRule::StemSquare},
    {NetId::StemNotesLines, "stemNotesLinesNet", 2, NetRectRule::NoteSquare},
    {NetId::StemNotesSpaces, "stemNotesSpacesNet", 2, NetRectRule::NoteSquare},
    {NetId::TimeSignNumbers, "timeSignNumbersNet", 10, NetRectRule::QuarterPadded},
    {NetId::Trill, "TrillNet", 2, NetRectRule::TwiceLargerSide},
    {NetId::WholeNotes, "wholeNotesNet", 2, NetRectRule::NoteSquare},
    {NetId::WholeNotesOnLines, "wholeNotesOnLinesNet", 2, NetRectRule::NoteSquare},
    {NetId::WholeNotesOnSpaces, "wholeNotesOnSpacesNet", 2, NetRectRule::NoteSquare},
};

// The square of the given side whose middle is the object's middle.
Rect CentredSquare(const Rect& o, int side)
{
    const int cx = o.x + (o.width - 1) / 2;
    const int cy = o.y + (o.height - 1) / 2;
    return Rect{cx - side / 2, cy - side / 2, side, side};
}

} // namespace

const NetInfo& netInfo(NetId id)
{
    return kNets[static_cast<int>(id)];
}

bool netIdFromFileName(const std::string& fileName, NetId& id)
{
    for (const NetInfo& n : kNets)
        if (fileName == n.fileName)
        {
            id = n.id;
            return true;
        }
    return false;
}

Rect netRect(NetRectRule rule, const Rect& o, const NetStave& stave)
{
    const int s = stave.lineDistance;
    switch (rule)
    {
    case NetRectRule::Object:
        return o;
    case NetRectRule::StaveSquare:
        return CentredSquare(o, stave.height);
    case NetRectRule::NoteSquare:
    {
        const int h = (3 * s) / 2;
        const int cx = (2 * o.x + o.width - 1) / 2;
        const int cy = (2 * o.y + o.height - 1) / 2;
        return Rect{cx - h, cy - h, 2 * h, 2 * h};
    }
    case NetRectRule::SolidNoteSquare:
        return CentredSquare(o, 3 * s + 1);
    case NetRectRule::StemSquare:
        return CentredSquare(o, 3 * s);
    case NetRectRule::TwiceLargerSide:
    {
        const int m = std::max(o.width, o.height);
        const int cx = o.x + (o.width - 1) / 2;
        const int cy = o.y + (o.height - 1) / 2;
        return Rect{cx - m, cy - m, 2 * m, 2 * m};
    }
    case NetRectRule::WidenedSquare:
    {
        const int side = std::max(o.width, o.height);
        const int m = side / 8;
        const int x = o.x - (side - o.width) / 2;
        const int y = o.y - (side - o.height) / 2;
        return Rect{x - m, y - m, side + 2 * m, side + 2 * m};
    }
    case NetRectRule::StaveTopSquare:
    {
        const int h = stave.height;
        if (h > o.width)
            return Rect{o.x - (h - o.width) / 2, stave.top, h, h};
        return Rect{o.x, stave.top - (o.width - h) / 2, o.width, o.width};
    }
    case NetRectRule::QuarterPadded:
    {
        const int q = (s + 1) / 4;
        return Rect{o.x - q, o.y - q, o.width + 2 * q, o.height + 2 * q};
    }
    }
    return o;
}

} // namespace vireo
