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
//
// Training (scripts/train-nets [--net NAME] [--resume]): MakeNetCrops draws each sample as a piece of
// a stave with the music font and the distribution's text fonts (line distance 8 to 32, line thickness
// 1 to 5, rotation up to a degree, strokes one pixel thicker or thinner, specks, broken lines), takes
// the target's ink rectangle, jitters it by up to 15 %, applies the network's rule of vireo/NetRects.h and
// cuts the crop with qn::nets::CutCrop, the same getSubImage and scaleAndCenter the forward pass uses
// - negatives are other signs at the same geometry. key_check_crops.py engraves pages of key
// signatures, key changes with their cancelling naturals and time signatures, reads each clean -
// blurred and with specks through KeyCheckBoxes and labels every box the key recognizers asked the
// symbol net about with the sign it holds whole - else junk (train-nets --key-pages N --key-repeat K,
// the answering table named by --key-table). lilypond_crops.py engraves generated pieces twice with
// LilyPond (black, and with each grob class in its own hue), takes the boxes from the hues and the
// staves from the black page, and cuts crops with CropNets: a second - independent engraving for held-
// out figures. A second family of pages is engraved once per colouring (stem directions, flag counts,
// rest values, tie directions, time signatures, fingerings and digits, whole notes with stems and
// flags, dynamics), so that classes sharing a grob are told apart in renders of one layout, and text
// pages colour every character in the next of three hues. NetAccuracy classifies held-out crops
// through vireo::Vireo's operations with the built-in tables and prints the consumers' figures of the
// character and symbol nets. train_net.py trains the four layers with tanh in float32 (input v *
// -0.0078125 + 1, the picture transposed so that the export is a plain flatten) - squared error to +1
// and -1, class-balanced batches, fixed seeds, a checkpoint per epoch - tables, fixtures and the
// manifest are written beside and renamed. In the nets without a rejection class (all,
// musicalSymbolsNet, digitRecognitionNet) --junk-share gives the junk crops a share of the drawing and
// of each batch - --calibrate K ends with K epochs in which the class's own output weighs as much as
// the others, so that an output above 0.9 (probability 0.95) means what it says also between look-
// alikes (o and O), which the heavier weight of the first epochs pushes over that mark. Drawing runs
// in --jobs processes, each a run of consecutive samples (MakeNetCrops --first): the same crops for
// any number of them.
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
