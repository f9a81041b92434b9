// Writes ENF 1.x score files for the tests, field by field from the layout
// of the 1.x body, so that a test can build a file of any version between
// 256 and 511 without the importer's help.  Numbers are big-endian except
// where the layout stores them least significant byte first.
//
// Coordinates are pixels; at the default resolution of 1143 dots per inch a
// pixel is 8 units of 1/360 mm (an A4 page is 9450 by 13365 pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qn::test::enf1x {

class Writer
{
public:
    std::vector<char> bytes;

    std::size_t Size() const { return bytes.size(); }
    Writer& U8(int value)
    {
        bytes.push_back(static_cast<char>(value & 0xFF));
        return *this;
    }
    Writer& U16(int value) { return U8(value >> 8).U8(value); }
    Writer& S16(int value) { return U16(value & 0xFFFF); }
    Writer& U32(uint32_t value) { return U16(static_cast<int>(value >> 16)).U16(static_cast<int>(value & 0xFFFF)); }
    // Least significant byte first.
    Writer& Inv32(int32_t value)
    {
        const auto u = static_cast<uint32_t>(value);
        return U8(static_cast<int>(u)).U8(static_cast<int>(u >> 8)).U8(static_cast<int>(u >> 16)).U8(static_cast<int>(u >> 24));
    }
    Writer& Zeros(int count)
    {
        bytes.insert(bytes.end(), static_cast<std::size_t>(count), '\0');
        return *this;
    }
    Writer& Raw(const std::string& text, int size)
    {
        std::string field = text;
        field.resize(static_cast<std::size_t>(size), '\0');
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    // A string of a file without an encoding byte: 2-byte length, bytes.
    Writer& Str(const std::string& text)
    {
        U16(static_cast<int>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Writer& Append(const std::vector<char>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Writer& Code(const char* code)
    {
        for (int i = 0; i < 4; ++i)
            U8(code[i]);
        return *this;
    }
};

// One chunk: header fields and the contents bytes after the header.
struct Chunk
{
    std::string type;
    int weight = 1;
    int flags = 0;
    int xOffset = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<char> contents;
};

inline bool HasNoBox(const std::string& type)
{
    return type.size() == 4 && (type[3] == '^' || type[3] == '~');
}

// Header: type, weight, then flags and a 2-byte x offset from 285 (one
// unscaled byte before), then the box unless the code ends in ^ or ~.
inline void WriteChunk(Writer& w, int version, const Chunk& chunk)
{
    w.Code(chunk.type.c_str()).U8(chunk.weight);
    if (version < 285)
        w.U8(chunk.xOffset);
    else
        w.U8(chunk.flags).S16(chunk.xOffset);
    if (!HasNoBox(chunk.type))
        w.S16(chunk.left).S16(chunk.top).S16(chunk.right).S16(chunk.bottom);
    w.Append(chunk.contents);
}

// Contents of the common chunk types, by version.
inline std::vector<char> StemContents(int version, int duration, int dots, int stemKind, int voice,
                                      std::vector<int> articulations = {0, 0, 0, 0, 0, 0})
{
    Writer w;
    w.U8(duration).U8(dots).U8(stemKind).U8(voice).U8(0).U8(articulations[0]);
    if (version < 273) {
        w.Zeros(3);
    } else {
        for (int i = 1; i < 6; ++i)
            w.U8(articulations[static_cast<std::size_t>(i)]);
        w.Zeros(version >= 289 ? 4 : 1);
    }
    if (version >= 293)
        w.Zeros(1);
    if (version >= 296)
        w.Zeros(4);
    return w.bytes;
}

inline std::vector<char> NoteContents(int version, int pitchByte, int accidental)
{
    Writer w;
    w.U8(0).U8(pitchByte).U8(0).U8(0).U8(accidental);
    if (version < 290)
        w.U8(0);
    else
        w.U16(0);
    if (version >= 274)
        w.U8(0).U8(0);
    return w.bytes;
}

inline std::vector<char> VertContents(int version, int textOffset)
{
    Writer w;
    w.U32(0).U8(0).U8(0);
    if (version >= 266)
        w.U16(textOffset);
    return w.bytes;
}

inline std::vector<char> BarlineContents(int code, int endingByte = 0, int endings = 0)
{
    Writer w;
    w.U16(0).U16(0).U8(code).U8(0).U8(endingByte).U8(endings);
    return w.bytes;
}

inline std::vector<char> KindContents(int kind)
{
    Writer w;
    w.U8(kind).U8(0);
    return w.bytes;
}

inline std::vector<char> KeyContents(int sharps16OrFlats, int count)
{
    Writer w;
    w.U16(0).U8(0).U8(0).U8(sharps16OrFlats).U8(count).U8(0);
    return w.bytes;
}

inline std::vector<char> TimeContents(int numerator, int denominator)
{
    Writer w;
    w.U16(0).U8(numerator).U8(denominator);
    return w.bytes;
}

inline std::vector<char> TextContents(int textOffset)
{
    Writer w;
    w.U16(textOffset).U16(0);
    return w.bytes;
}

// Four arc points (x, y pairs) of a slur or tie.
inline std::vector<char> ArcContents(int version, const std::string& type, int symbolId, const int (&points)[8],
                                     int voice)
{
    const bool slur = type == "slur" || type == "slu-";
    Writer w;
    w.U16(symbolId).U8(0);
    for (int value : points)
        w.S16(value);
    w.U16(0).U16(0);
    if ((slur && version >= 291) || (!slur && version >= 294))
        w.S16(voice);
    if (slur && version >= 295)
        w.U8(0);
    return w.bytes;
}

// acct, ritt, cres, all8: symbol id, extra, kind (a byte before 278),
// a skipped word (acct and cres from 290, ritt from 297), a voice (cres and
// all8 from 291).
inline std::vector<char> LineContents(int version, const std::string& type, int symbolId, int kind, int voice)
{
    Writer w;
    w.U16(symbolId).U16(0);
    if (version < 278)
        w.U8(kind);
    else
        w.U16(kind);
    if (((type == "acct" || type == "cres") && version >= 290) || (type == "ritt" && version >= 297))
        w.U16(0);
    if ((type == "cres" || type == "all8") && version >= 291)
        w.S16(voice);
    return w.bytes;
}

inline std::vector<char> HairpinContents(int version, int symbolId, int kind, int voice)
{
    Writer w;
    w.U16(symbolId).U8(kind);
    if (version >= 290)
        w.U8(0);
    if (version >= 291)
        w.S16(voice);
    return w.bytes;
}

inline std::vector<char> TrillContents(int version, int symbolId, int kind, int voice)
{
    Writer w;
    w.U16(symbolId).U8(kind);
    if (version >= 292)
        w.U8(0);
    if (version >= 291)
        w.S16(voice);
    return w.bytes;
}

inline std::vector<char> BeamContents(int version, int symbolId)
{
    Writer w;
    w.U16(symbolId).U8(0).U8(0);
    if (version >= 280)
        w.U16(0).U16(0);
    return w.bytes;
}

inline std::vector<char> BeamRefContents(int symbolId)
{
    Writer w;
    w.U16(symbolId).U8(0).U8(0);
    return w.bytes;
}

inline std::vector<char> TupletContents(int version, int symbolId, int first, int second)
{
    Writer w;
    w.U16(symbolId).U8(0).U8(0);
    if (version >= 280)
        w.U16(0).U16(0);
    w.U8(first).U8(second).Zeros(4);
    return w.bytes;
}

inline std::vector<char> TupletRefContents(int symbolId)
{
    Writer w;
    w.U16(symbolId).Zeros(6);
    return w.bytes;
}

inline std::vector<char> LongPedalContents(int version, int symbolId, int steps, int kind)
{
    Writer w;
    w.U16(symbolId);
    if (version < 275)
        w.U8(steps);
    else
        w.U16(steps);
    w.U8(kind);
    return w.bytes;
}

// A pedal step: before 275 symbol id, step index, kind and x; later x,
// symbol id, a 2-byte step index and kind.
inline std::vector<char> PedalStepContents(int version, int symbolId, int index, int kind, int x)
{
    Writer w;
    if (version < 275)
        w.U16(symbolId).U8(index).U8(kind).S16(x);
    else
        w.S16(x).U16(symbolId).U16(index).U8(kind);
    return w.bytes;
}

// A text-block area holding texts and lyrics; each block is five bytes, a
// flag byte and the text; Reference gives the position a chunk stores.
class TextArea
{
public:
    // A free text or lyric (syllables with their flags), with its style.
    // Returns the index of the reference.
    int AddText(const std::string& text, int style)
    {
        const int start = static_cast<int>(m_blocks.size());
        m_blocks.insert(m_blocks.end(), 5, '\0');
        m_blocks.push_back('\0');
        m_blocks.insert(m_blocks.end(), text.begin(), text.end());
        m_blocks.push_back('\0');
        m_refs.push_back({start, style});
        return static_cast<int>(m_refs.size()) - 1;
    }
    int AddLyric(const std::vector<std::pair<int, std::string>>& syllables)
    {
        const int start = static_cast<int>(m_blocks.size());
        m_blocks.insert(m_blocks.end(), 5, '\0');
        for (std::size_t i = 0; i < syllables.size(); ++i) {
            m_blocks.push_back(static_cast<char>(syllables[i].first));
            m_blocks.insert(m_blocks.end(), syllables[i].second.begin(), syllables[i].second.end());
            m_blocks.push_back(i + 1 < syllables.size() ? '\4' : '\0');
        }
        m_refs.push_back({start, 0});
        return static_cast<int>(m_refs.size()) - 1;
    }
    // The area: blocks, then one 4-byte reference per text (back distance
    // and style, least significant byte first).
    std::vector<char> Bytes() const
    {
        std::vector<char> area = m_blocks;
        for (const Ref& ref : m_refs) {
            const int p = static_cast<int>(area.size());
            const int back = p - ref.start;
            for (int value : {back, ref.style}) {
                area.push_back(static_cast<char>(value & 0xFF));
                area.push_back(static_cast<char>((value >> 8) & 0xFF));
            }
        }
        return area;
    }
    // The position a chunk stores for reference i: counted back from the end.
    int Position(int i) const
    {
        const int size = static_cast<int>(Bytes().size());
        const int p = static_cast<int>(m_blocks.size()) + 4 * i;
        return size - p;
    }

private:
    struct Ref
    {
        int start;
        int style;
    };
    std::vector<char> m_blocks;
    std::vector<Ref> m_refs;
};

struct StaffBlock
{
    int left = 0, top = 0, right = 1000, bottom = 100;
    int weightLimit = 0;  // with weights of 1, no chunk after send is read
    std::vector<Chunk> chunks;  // ends with send
    std::vector<Chunk> trailing;  // read and dropped after send
    std::vector<char> textArea;
};

struct StaffEntry
{
    int staff = 0;
    int sizeIndex = 0;
    int y = 0;
};

struct SystemRecord
{
    std::vector<StaffEntry> entries;
    std::vector<StaffBlock> blocks;  // one per entry
};

struct Page
{
    int resolution = 1143;
    int width = 9450, height = 13365;
    std::string imageName;
    int imagePage = 1;
    std::vector<SystemRecord> systems;
};

struct Staff
{
    int programs[4] = {0, 0, 0, 0};
    int flags = 0;
    int templateIndex = -1;
    std::string name;
    std::string abbreviation;
};

struct Part
{
    std::string name;
    std::vector<Staff> staves;
    std::vector<Page> pages;
};

struct TextStyle
{
    std::string name;
    int height = 12;
    int width = 5;
    std::string face = "Times";
};

struct File
{
    int version = 299;
    std::vector<TextStyle> styles = {{"One"}, {"Two"}};
    std::vector<std::pair<int, int>> staffSizes = {{0, 100}};
    std::string title = "Title";
    std::string composer = "Composer";
    std::vector<Part> parts;
};

// Offsets where a chunk starts, filled by Write for truncation tests.
struct Layout
{
    std::vector<std::size_t> chunkStarts;
};

inline void WriteStaffBlock(Writer& w, int version, const StaffBlock& block, Layout* layout)
{
    w.U16(0).U16(block.left).U16(block.top).U16(block.right).U16(block.bottom);
    if (version >= 279)
        w.U16(0);
    w.Zeros(4).Zeros(6).U16(block.weightLimit);
    if (version >= 266)
        w.U16(static_cast<int>(block.textArea.size()));
    for (const std::vector<Chunk>* list : {&block.chunks, &block.trailing})
        for (const Chunk& chunk : *list) {
            if (layout != nullptr)
                layout->chunkStarts.push_back(w.Size());
            WriteChunk(w, version, chunk);
        }
    if (version >= 266)
        w.Append(block.textArea);
}

inline void WriteLayoutBlock(Writer& w, int version)
{
    w.Zeros(4).U16(1).Zeros(version < 273 ? 15 : 11);
}

inline std::vector<char> Write(const File& file, Layout* layout = nullptr)
{
    const int v = file.version;
    Writer w;
    w.Code("ENF ").U16(v);
    if (v >= 267) {
        w.U16(static_cast<int>(file.styles.size()));
        for (const TextStyle& style : file.styles) {
            w.Raw(style.name, 64);
            w.Inv32(style.height).Inv32(style.width).Inv32(0).Inv32(0).Inv32(400);
            w.U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
            w.Raw(style.face, 32);
            w.Inv32(0).Inv32(0);
        }
    }
    w.S16(static_cast<int>(file.staffSizes.size()));
    for (const auto& size : file.staffSizes)
        w.U16(size.first).U16(size.second);
    w.S16(0).S16(0);  // no voices
    if (v >= 292) {
        if (v <= 295)
            w.Str("");
        else
            w.U16(0);
    }
    w.Zeros(22);
    if (v <= 275)
        WriteLayoutBlock(w, v);
    w.U16(static_cast<int>(file.parts.size()));
    w.Str(file.title).Str(file.composer);
    if (v >= 286)
        w.U16(0);
    w.U16(0);
    if (v >= 265)
        w.U16(0);
    if (v >= 271)
        w.U16(3).Zeros(3);
    if (v >= 276)
        w.Zeros(518);
    if (v >= 287)
        w.Zeros(33);
    for (const Part& part : file.parts) {
        w.Zeros(26);
        if (v <= 275)
            WriteLayoutBlock(w, v);
        w.Zeros(4).U16(static_cast<int>(part.staves.size()));
        for (const Staff& staff : part.staves) {
            w.Zeros(3);
            for (int program : staff.programs)
                w.U8(program);
            if (v < 273)
                w.Zeros(4);
            w.Zeros(2).U16(staff.flags);
        }
        for (const Staff& staff : part.staves) {
            if (v >= 276)
                w.S16(staff.templateIndex);
            w.Str(staff.name).Str(staff.abbreviation);
        }
        if (v >= 276)
            w.Zeros((v <= 287 ? 32 : 36) * 40);
        if (v >= 282)
            w.Zeros(v == 282 ? 3 : 4);
        w.Str(part.name).Str("");
        w.U16(static_cast<int>(part.pages.size()));
        for (const Page& page : part.pages) {
            w.U16(0);
            // Page record: -, orientation, -, resolution, -, width, height,
            // top, bottom, left, right (pixels).
            w.U16(0).U16(0).U16(0).U16(page.resolution).U16(0);
            w.U16(page.width).U16(page.height).U16(100).U16(100).U16(100).U16(100);
            w.Str(page.imageName).U16(page.imagePage);
            w.U16(static_cast<int>(page.systems.size()));
            for (const SystemRecord& system : page.systems) {
                w.Zeros(6).U16(static_cast<int>(system.entries.size()));
                for (const StaffEntry& entry : system.entries) {
                    w.U8(entry.staff).U8(0).U8(entry.sizeIndex).Zeros(v <= 272 ? 8 : 4).U16(entry.y).Zeros(2);
                }
                w.Zeros(8).Zeros(2);
                for (const StaffBlock& block : system.blocks)
                    WriteStaffBlock(w, v, block, layout);
            }
        }
    }
    return w.bytes;
}

// Convenience: a chunk with a box.
inline Chunk Box(const std::string& type, int left, int top, int right, int bottom, std::vector<char> contents = {})
{
    Chunk chunk;
    chunk.type = type;
    chunk.left = left;
    chunk.top = top;
    chunk.right = right;
    chunk.bottom = bottom;
    chunk.contents = std::move(contents);
    return chunk;
}

inline Chunk Marker(const std::string& type)
{
    Chunk chunk;
    chunk.type = type;
    return chunk;
}

} // namespace qn::test::enf1x
