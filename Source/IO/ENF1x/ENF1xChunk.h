// One chunk of an ENF 1.x staff stream (files of versions below 512): a
// header (type code, weight, flags, x offset, box) and contents whose layout
// depends on the type and on the file version.  The chunk keeps the raw
// fields; the accessors decode them for the importer.
//
// Coordinates are pixels of the scanned page; every coordinate read as
// "scaled" becomes value x 9144 / resolution (1/360 mm), truncated toward
// zero.  Reads go through the ENF reader, so a chunk that would pass the end
// of the data throws the reader's CENFException (a damaged file).
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Chunks/StemArticulations.h"

#include <array>
#include <cstdint>
#include <string>

namespace qn {

class CENFLoader;

namespace ENF1xTo2x {
// The barline type of a 1.x barline code (131 to 146); single for any other.
BarlineType GetBarlineType(int code);
} // namespace ENF1xTo2x

class CENF1xChunk
{
public:
    // First version of each change of the chunk layout.
    static constexpr int kFirstVersionWithTextOffset = 266;
    static constexpr int kFirstVersionWithWordKind = 278;
    static constexpr int kFirstVersionWithLongHeader = 285;

    explicit CENF1xChunk(CENFLoader* loader);

    // Header, then contents; the header's weight.  A resolution below 1 is
    // damage (nothing can be scaled by it).
    unsigned char LoadChunk(int resolution);
    void LoadBasicHeader(int resolution);
    void LoadChunkContents(int resolution);

    bool IsSimpleChunk() const;           // bowg, brth, fing, pedl
    bool IsMultiSimpleChunk() const;      // acct, all8, cres, ritt
    bool IsMultiSimpleChunkPoint() const; // acc^, all^, cre^, rit^

    // Rounds as the arc computation does: up only when the fraction plus
    // *error reaches one half, and never for negative values (truncated);
    // *error then becomes the result minus x.
    static long round(double x, double* error);
    // The two control points of the arc from points[0] to points[3]
    // (slur: false, tie: true); 0 when the ends coincide or points is null.
    static int QNArcPoints(tagPOINT* points, int tie);
    // Control points next to a and next to b for the arc between them,
    // bulging downward when `below`.
    static void RecalcArcPoints(tagPOINT a, tagPOINT b, int below, tagPOINT* nearA, tagPOINT* nearB, int tie);

    // Decoded values.
    int GetBarlineType() const;
    bool IsBarlineAltEnd() const { return count > 15; }
    int GetBarlineAltNum() const { return count2; }
    // Endings beginning here: bit k-1 for ending k.
    uint32_t GetBarlineAltEndSheme() const;
    int GetClefType() const { return kind & ~0x80; }
    bool IsClefChange() const { return (kind & 0x80) != 0; }
    int GetVoice() const { return voice % 4; }
    int GetDuration() const { return duration; }
    int GetNumDots() const { return dots; }
    int GetPitch() const { return pitchEx >> 8; }
    int GetAccidental() const;
    int GetNumAccidentals() const { return count; }
    bool IsRest() const;
    bool IsStemUp() const;
    void GetTimeSignatureData(int& numerator, int& denominator) const
    {
        numerator = count;
        denominator = count2;
    }
    int GetSymbolID() const { return symbolId; }
    void GetTupletData(int& first, int& second, std::string& text) const;
    bool IsCrescendo() const { return kind == 1; }
    bool IsAccelerando() const { return kind == 4; }
    int GetDynsType() const { return kind; }
    int GetTempoSymbolType() const { return kind; }
    int GetPedalSymbolType() const { return kind; }
    int GetRehearsalType() const { return kind - 1; }
    CStemArticulation GetStemArticulation() const;
    int GetFermata() const;

    CENFLoader* loader;
    uint32_t type = 0;
    unsigned char weight = 0;
    unsigned char flags = 0;
    int32_t xOffset = 0;
    CRect rect;
    CGuitarChunkData guitarData;
    int32_t kind = 0;
    int32_t symbolId = 0;
    int32_t extra = 0;
    int32_t accidental = 0;
    int32_t count = 0;
    int32_t count2 = 0;
    int32_t pitchEx = 0;
    int32_t duration = 0;
    int32_t dots = 0;
    int32_t voice = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t value3 = 0;
    unsigned char stemKind = 0;
    std::array<int32_t, 6> articulation{};  // articulation1 .. articulation6
    int32_t textOffset = 0;
    int32_t durationProperty = 0;
    std::array<tagPOINT, 4> points{};
    int32_t measureIndex = 0;  // the importer's, not the file's
};

} // namespace qn
