#include "IO/ENF1x/ENF1xChunk.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFNumbers.h"

#include <cmath>
#include <cstdio>

namespace qn {

namespace {

// Barline types of the 1.x codes 131 to 146, in code order.
constexpr BarlineType kBarlineTypes[] = {
    kBarlineDouble,     kBarlineFinal,      kBarlineFinal,      kBarlineBeginRepeat,
    kBarlineEndRepeat,  kBarlineBeginRepeat, kBarlineEndRepeat, kBarlineDoubleRepeat,
    kBarlineDoubleRepeat, kBarlineDoubleRepeat, kBarlineSingle,  kBarlineFinal,
    kBarlineBeginRepeat, kBarlineEndRepeat, kBarlineDoubleRepeat, kBarlineDouble};
constexpr int kFirstBarlineCode = 131;

// Tuplet number pairs written as one number, and that number.
struct TupletText
{
    int first;
    int second;
    const char* text;
};
constexpr TupletText kTupletTexts[] = {{2, 3, "2"}, {3, 2, "3"}, {4, 3, "4"}, {5, 4, "5"}, {6, 4, "6"}, {7, 2, "7"}};

// Pairs of articulation bits: (source byte, shift of the lower bit, field).
struct ArticulationBits
{
    int source;
    int shift;
    CStemArticulation::Field field;
};
constexpr ArticulationBits kArticulationBits[] = {
    {0, 6, CStemArticulation::kStaccato},   {0, 2, CStemArticulation::kAccent},
    {0, 0, CStemArticulation::kSforzato},   {0, 4, CStemArticulation::kTenuto},
    {1, 6, CStemArticulation::kMordent},    {2, 6, CStemArticulation::kInvertedMordent},
    {3, 6, CStemArticulation::kTurn}};

constexpr double kArcHeight = 0.8 * 0.5;
constexpr double kSlurFactor = 130.0;
constexpr double kTieFactor = 140.0;
constexpr double kSlurCap = 0.5;
constexpr double kTieCap = 0.6;
// Files up to this version store only the two ends of an arc.
constexpr int kLastVersionWithoutArcControls = 265;

int Scaled(long long value, int resolution)
{
    return static_cast<int>(value * 9144 / resolution);
}

template <typename T>
int Read(CENFLoader& loader)
{
    return static_cast<int>(GetENFNumber<T>(loader));
}

void Skip(CENFLoader& loader, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        GetENFNumber<uint8_t>(loader);
}

bool LastCharIsReference(uint32_t type)
{
    return ((type & 0xFF) | 0x20) == 0x7E;
}

} // namespace

namespace ENF1xTo2x {

BarlineType GetBarlineType(int code)
{
    const int index = code - kFirstBarlineCode;
    if (index < 0 || index >= static_cast<int>(std::size(kBarlineTypes)))
        return kBarlineSingle;
    return kBarlineTypes[index];
}

} // namespace ENF1xTo2x

CENF1xChunk::CENF1xChunk(CENFLoader* loader) : loader(loader) {}

unsigned char CENF1xChunk::LoadChunk(int resolution)
{
    LoadBasicHeader(resolution);
    LoadChunkContents(resolution);
    return weight;
}

void CENF1xChunk::LoadBasicHeader(int resolution)
{
    CENFLoader& in = *loader;
    if (resolution < 1)
        throw new CENFException(CENFException::badArgument, in.m_cursor);
    const int version = in.m_version;
    type = GetENFNumber<uint32_t>(in);
    weight = GetENFNumber<uint8_t>(in);
    if (version < kFirstVersionWithLongHeader) {
        flags = 0;
        xOffset = Read<uint8_t>(in);
    } else {
        flags = GetENFNumber<uint8_t>(in);
        xOffset = Scaled(Read<int16_t>(in), resolution);
    }
    if (LastCharIsReference(type)) {
        rect = CRect();
        return;
    }
    const int left = Scaled(Read<int16_t>(in), resolution);
    const int top = Scaled(Read<int16_t>(in), resolution);
    const int right = Scaled(Read<int16_t>(in), resolution);
    const int bottom = Scaled(Read<int16_t>(in), resolution);
    rect = CRect(left, top, right, bottom);
}

void CENF1xChunk::LoadChunkContents(int resolution)
{
    CENFLoader& in = *loader;
    if (resolution < 1)
        throw new CENFException(CENFException::badArgument, in.m_cursor);
    const int v = in.m_version;
    auto word = [&in] { return Read<uint16_t>(in); };
    auto byte = [&in] { return Read<uint8_t>(in); };
    auto signedWord = [&in] { return Read<int16_t>(in); };
    auto scaled = [&](int value) { return Scaled(value, resolution); };
    const bool lineVoice = v >= 291;

    switch (type) {
    case ChunkCode("acct"):
    case ChunkCode("ritt"):
    case ChunkCode("cres"):
    case ChunkCode("all8"): {
        voice = -1;
        symbolId = word();
        extra = word();
        kind = v < kFirstVersionWithWordKind ? byte() : word();
        const bool ritt = type == ChunkCode("ritt");
        if ((!ritt && type != ChunkCode("all8") && v >= 290) || (ritt && v >= 297))
            word();
        if ((type == ChunkCode("cres") || type == ChunkCode("all8")) && lineVoice)
            voice = signedWord();
        break;
    }
    case ChunkCode("acc^"):
    case ChunkCode("rit^"):
    case ChunkCode("cre^"):
    case ChunkCode("all^"): {
        voice = -1;
        Skip(in, 6);
        if (v <= 277)
            byte();
        if (v >= 284)
            word();
        const bool rit = type == ChunkCode("rit^");
        if ((!rit && type != ChunkCode("all^") && v >= 290) || (rit && v >= 297))
            word();
        if ((type == ChunkCode("cre^") || type == ChunkCode("all^")) && lineVoice)
            voice = signedWord();
        break;
    }
    case ChunkCode("arpg"):
        symbolId = word();
        value1 = byte();
        value2 = byte();
        value3 = byte();
        if (v >= 299)
            durationProperty = byte();
        break;
    case ChunkCode("barl"):
        word();
        word();
        kind = byte();
        byte();
        count = byte();
        count2 = byte();
        break;
    case ChunkCode("beam"):
        symbolId = word();
        byte();
        byte();
        if (v >= 280) {
            value1 = scaled(word());
            value2 = scaled(word());
        }
        break;
    case ChunkCode("bea~"):
        symbolId = word();
        byte();
        byte();
        break;
    case ChunkCode("bowg"):
    case ChunkCode("brth"):
    case ChunkCode("fing"):
    case ChunkCode("pedl"):
        kind = byte();
        break;
    case ChunkCode("clef"):
    case ChunkCode("dyns"):
    case ChunkCode("repe"):
        kind = byte();
        byte();
        break;
    case ChunkCode("dyn-"):
        voice = -1;
        word();
        byte();
        if (v >= 290) {
            byte();
            if (lineVoice)
                voice = signedWord();
        }
        break;
    case ChunkCode("dyna"):
        voice = -1;
        symbolId = word();
        kind = byte();
        if (v >= 290) {
            byte();
            if (lineVoice)
                voice = signedWord();
        }
        break;
    case ChunkCode("grcn"):
    case ChunkCode("vrte"):
        GetENFNumber<uint32_t>(in);
        byte();
        byte();
        if (v >= kFirstVersionWithTextOffset)
            textOffset = word();
        break;
    case ChunkCode("guch"):
        guitarData.Load(in);
        break;
    case ChunkCode("kysg"): {
        word();
        byte();
        byte();
        const int k = byte();
        accidental = k == 16 ? 128 : 32;
        count = byte();
        byte();
        break;
    }
    case ChunkCode("not~"):
        byte();
        pitchEx = byte() * 256 + 0x7F8000;
        byte();
        byte();
        accidental = byte();
        if (v < 290)
            byte();
        else
            word();
        if (v >= 274) {
            byte();
            byte();
        }
        break;
    case ChunkCode("ped^"):
    case ChunkCode("ped~"):
        if (v < 275) {
            type = ChunkCode("ped^");
            symbolId = word();
            value2 = byte();
            kind = byte();
            value1 = scaled(signedWord());
        } else {
            value1 = scaled(signedWord());
            symbolId = word();
            value2 = word();
            kind = byte();
        }
        break;
    case ChunkCode("pedd"):
        symbolId = word();
        extra = v < 275 ? byte() : word();
        kind = byte();
        break;
    case ChunkCode("rept"):
    case ChunkCode("rep-"):
        word();
        byte();
        break;
    case ChunkCode("slur"):
    case ChunkCode("slu-"):
    case ChunkCode("tieb"):
    case ChunkCode("tie-"): {
        voice = -1;
        const bool slur = type == ChunkCode("slur") || type == ChunkCode("slu-");
        symbolId = word();
        byte();
        for (tagPOINT& point : points) {
            point.x = scaled(signedWord());
            point.y = scaled(signedWord());
        }
        word();
        word();
        if ((slur && lineVoice) || (!slur && v >= 294))
            voice = signedWord();
        if (v <= kLastVersionWithoutArcControls) {
            const tagPOINT a = points[2];
            const tagPOINT b = points[3];
            const bool below = a.y == rect.top || b.y == rect.top;
            tagPOINT p = a;
            tagPOINT q = b;
            RecalcArcPoints(a, b, below ? 1 : 0, &p, &q, slur ? 0 : 1);
            if (below)
                points = {a, p, q, b};
            else
                points = {b, q, p, a};
        }
        if (slur && v >= 295)
            byte();
        break;
    }
    case ChunkCode("stem"):
        duration = byte();
        dots = byte();
        stemKind = static_cast<unsigned char>(byte());
        voice = byte();
        byte();
        articulation[0] = byte();
        if (v < 273) {
            Skip(in, 3);
        } else {
            for (std::size_t i = 1; i < articulation.size(); ++i)
                articulation[i] = byte();
            Skip(in, v >= 289 ? 4 : 1);
        }
        if (v >= 293)
            byte();
        if (v >= 296)
            Skip(in, 4);
        break;
    case ChunkCode("temk"):
        value1 = word();
        value2 = word();
        break;
    case ChunkCode("temp"):
        kind = byte();
        byte();
        if (v >= 290)
            GetENFNumber<uint32_t>(in);
        break;
    case ChunkCode("text"):
        textOffset = word();
        word();
        break;
    case ChunkCode("tmsg"):
        word();
        count = byte();
        count2 = byte();
        break;
    case ChunkCode("tri-"):
        voice = -1;
        word();
        byte();
        if (lineVoice)
            voice = signedWord();
        break;
    case ChunkCode("tril"):
        voice = -1;
        symbolId = word();
        kind = byte();
        if (v >= 292)
            byte();
        if (lineVoice)
            voice = signedWord();
        break;
    case ChunkCode("tupl"):
        symbolId = word();
        byte();
        byte();
        if (v >= 280) {
            word();
            word();
        }
        value1 = byte();
        value2 = byte();
        Skip(in, 4);
        break;
    case ChunkCode("tup~"):
        symbolId = word();
        Skip(in, 6);
        break;
    default:
        break;
    }
}

bool CENF1xChunk::IsSimpleChunk() const
{
    return type == ChunkCode("bowg") || type == ChunkCode("brth") || type == ChunkCode("fing") ||
           type == ChunkCode("pedl");
}

bool CENF1xChunk::IsMultiSimpleChunk() const
{
    return type == ChunkCode("acct") || type == ChunkCode("all8") || type == ChunkCode("cres") ||
           type == ChunkCode("ritt");
}

bool CENF1xChunk::IsMultiSimpleChunkPoint() const
{
    return type == ChunkCode("acc^") || type == ChunkCode("all^") || type == ChunkCode("cre^") ||
           type == ChunkCode("rit^");
}

long CENF1xChunk::round(double x, double* error)
{
    const long t = static_cast<long>(x);
    const double y = error != nullptr ? x + *error : x;
    const long result = (static_cast<double>(t + 1) - y <= y - static_cast<double>(t)) ? t + 1 : t;
    if (error != nullptr)
        *error = static_cast<double>(result) - x;
    return result;
}

int CENF1xChunk::QNArcPoints(tagPOINT* points, int tie)
{
    if (points == nullptr)
        return 0;
    const tagPOINT s = points[0];
    const tagPOINT e = points[3];
    if (s.x == e.x && s.y == e.y)
        return 0;
    // 64-bit and double arithmetic: the ends may lie anywhere a 16-bit
    // file coordinate scales to.
    const long long dx = static_cast<long long>(e.x) - s.x;
    const long long dy = static_cast<long long>(e.y) - s.y;
    const double mx = static_cast<double>((static_cast<long long>(s.x) + e.x) / 2);
    const double my = static_cast<double>((static_cast<long long>(s.y) + e.y) / 2);
    const double cx = mx + static_cast<double>(round(static_cast<double>(dy) * kArcHeight, nullptr));
    const double cy = my - static_cast<double>(round(static_cast<double>(dx) * kArcHeight, nullptr));
    double f = (tie != 0 ? kTieFactor : kSlurFactor) /
               std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy));
    if (tie != 0 && f > 0.1 && f < 1)
        f = (f - 0.1) * 0.4 / 0.9 + 0.1;
    f = std::min(f, tie != 0 ? kTieCap : kSlurCap);
    auto toward = [f](int from, double to) {
        return static_cast<int>(static_cast<double>(from) + (to - static_cast<double>(from)) * f);
    };
    points[1] = {toward(s.x, cx), toward(s.y, cy)};
    points[2] = {toward(e.x, cx), toward(e.y, cy)};
    return 1;
}

void CENF1xChunk::RecalcArcPoints(tagPOINT a, tagPOINT b, int below, tagPOINT* nearA, tagPOINT* nearB, int tie)
{
    if (nearA == nullptr || nearB == nullptr)
        return;
    bool startsAtA = true;
    if (a.x != b.x)
        startsAtA = below != 0 ? a.x > b.x : a.x < b.x;
    tagPOINT arc[4] = {startsAtA ? a : b, {0, 0}, {0, 0}, startsAtA ? b : a};
    if (QNArcPoints(arc, tie) == 0)
        return;
    *nearA = startsAtA ? arc[1] : arc[2];
    *nearB = startsAtA ? arc[2] : arc[1];
}

int CENF1xChunk::GetBarlineType() const
{
    return type == ChunkCode("barl") ? ENF1xTo2x::GetBarlineType(kind) : kBarlineSingle;
}

uint32_t CENF1xChunk::GetBarlineAltEndSheme() const
{
    const int first = count & 15;
    const int n = count2;
    if (first == 0 || n <= 0)
        return 0;
    uint32_t mask = 0;
    // Endings beyond bit 31 cannot be kept.
    for (int k = first; k <= first + n - 1 && k <= 32; ++k)
        mask |= 1u << (k - 1);
    return mask;
}

int CENF1xChunk::GetAccidental() const
{
    if (type != ChunkCode("tril"))
        return accidental;
    switch (kind) {
    case 2:
        return 128;
    case 4:
        return 32;
    case 6:
        return 8;
    default:
        return 0;
    }
}

bool CENF1xChunk::IsRest() const
{
    return type == ChunkCode("stem") && stemKind == 0;
}

bool CENF1xChunk::IsStemUp() const
{
    return type == ChunkCode("stem") && (stemKind & 8) != 0;
}

void CENF1xChunk::GetTupletData(int& first, int& second, std::string& text) const
{
    first = value1;
    second = value2;
    for (const TupletText& row : kTupletTexts) {
        if (row.first == first && row.second == second) {
            text = row.text;
            return;
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%i:%i", first, second);
    text = buffer;
}

CStemArticulation CENF1xChunk::GetStemArticulation() const
{
    CStemArticulation result;
    for (const ArticulationBits& row : kArticulationBits) {
        const int pair = (articulation[static_cast<std::size_t>(row.source)] >> row.shift) & 3;
        if (pair == 3)
            result.SetByte(row.field, 1);
        else if ((pair & 2) != 0)
            result.SetByte(row.field, -1);
    }
    const int bowing = articulation[4];
    if ((bowing & 0x40) != 0)
        result.SetByte(CStemArticulation::kBowing, -2);
    else if ((bowing & 0x80) != 0)
        result.SetByte(CStemArticulation::kBowing, -1);
    const int strokes = articulation[5] & 7;
    if (strokes != 0)
        result.SetByte(CStemArticulation::kTremoloStrokes, strokes);
    return result;
}

int CENF1xChunk::GetFermata() const
{
    const int bits = articulation[4] & 3;
    if (bits == 3)
        return 1;
    if (bits == 2)
        return -1;
    return 0;
}

} // namespace qn
