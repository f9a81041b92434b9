// Hand-made blocks and records of the score's structure, field by field as
// the score file lays them out (numbers big-endian).
#pragma once

#include "EnfBytes.h"

#include <string>
#include <vector>

namespace qn::test {

struct PageTemplateFields
{
    int width = 77724;
    int height = 100584;
    int top = 4572, bottom = 4572, left = 4572, right = 4572;
    int paper = 4;        // none set
    int orientation = 2;  // none set
    std::string name;
    int position = 5;     // none
    int topDelta = 0, bottomDelta = 0, leftDelta = 0, rightDelta = 0;
};

// A page template of a file of version 578 or later.
inline std::vector<char> PageTemplate(const PageTemplateFields& t)
{
    return Concat({
        I32(t.width), I32(t.height),                                // size
        I32(t.top), I32(t.bottom), I32(t.left), I32(t.right),       // margins
        U8(static_cast<unsigned>(t.paper)),                         // paper
        U8(static_cast<unsigned>(t.orientation)),                   // orientation
        Str(t.name),                                                // name
        U8(static_cast<unsigned>(t.position)),                      // page position
        I32(t.topDelta), I32(t.bottomDelta),                        // top and bottom delta (518)
        I32(t.leftDelta), I32(t.rightDelta),                        // left and right delta (578)
    });
}

// The page-template block of a part: mode, paper, orientation, the four
// positional templates, the scanned-page templates.
inline std::vector<char> PageTemplatesBlock(int mode, const PageTemplateFields& looseLeaf,
                                            const PageTemplateFields& header, const PageTemplateFields& left,
                                            const PageTemplateFields& right,
                                            const std::vector<PageTemplateFields>& scanned = {})
{
    std::vector<char> block = Concat({
        U16(static_cast<unsigned>(mode)), U16(0), U16(0),  // mode, paper Letter, portrait
        PageTemplate(looseLeaf), PageTemplate(header), PageTemplate(left), PageTemplate(right),
        I32(static_cast<int32_t>(scanned.size())),         // scanned-page templates
    });
    for (const PageTemplateFields& t : scanned) {
        const std::vector<char> bytes = PageTemplate(t);
        block.insert(block.end(), bytes.begin(), bytes.end());
    }
    return block;
}

// The block with four new templates and no scanned pages (mode 1).
inline std::vector<char> PlainPageTemplatesBlock()
{
    return PageTemplatesBlock(1, {}, {}, {}, {});
}

// The payload of a staff-name chunk ('meta') with no text, as every staff
// has in its first measure: measure, position 0, kind 3 (track name), time
// 0, no voice, an empty text.
inline std::vector<char> NameChunkPayload(uint32_t measure)
{
    return Concat({U32(measure), I32(0), U32(3), U32(0), U8(0xFF), U16(0)});
}

// A list of identifiers: 2-byte count and 4-byte identifiers.
inline std::vector<char> IdList(std::initializer_list<uint32_t> ids)
{
    std::vector<char> list = U16(static_cast<unsigned>(ids.size()));
    for (uint32_t id : ids) {
        const std::vector<char> bytes = U32(id);
        list.insert(list.end(), bytes.begin(), bytes.end());
    }
    return list;
}

// The payload of a 'part' record of version 586 with no scans.
inline std::vector<char> PartPayload(const std::string& name, std::initializer_list<uint32_t> staffIds,
                                     std::initializer_list<uint32_t> systemIds,
                                     const std::vector<char>& pageTemplates = PlainPageTemplatesBlock())
{
    return Concat({
        Str(name),          // name
        U8(0), U8(0),       // header flags 0 and 1
        I32(0), I32(0),     // title and composer positions (523)
        pageTemplates,      // page templates
        IdList(staffIds),   // staff identifiers
        IdList(systemIds),  // system identifiers
        U16(0),             // scans: none
    });
}

struct TextStyleFields
{
    std::string name = "Default";
    int height = -16, width = 0, escapement = 0, orientation = 0, weight = 0;
    int italic = 0, underline = 0, strikeOut = 0, charSet = 1;
    int outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face = "Times New Roman";
    uint32_t colour = 0;
    int attributes = 0;
};

inline std::vector<char> TextStyle(const TextStyleFields& t)
{
    return Concat({
        Str(t.name),                                                           // name
        I32(t.height), I32(t.width), I32(t.escapement), I32(t.orientation),    // height, width, escapement,
        I32(t.weight),                                                         //   orientation, weight
        U8(t.italic), U8(t.underline), U8(t.strikeOut), U8(t.charSet),         // italic, underline, strike-out,
        U8(t.outPrecision), U8(t.clipPrecision), U8(t.quality),                //   character set, precisions,
        U8(t.pitchAndFamily),                                                  //   quality, pitch and family
        Str(t.face),                                                           // face name
        U32(t.colour), I32(t.attributes),                                      // colour, attributes
    });
}

// The contents of a 'scor' record of version 586, field by field.
struct ScoreContentsFields
{
    std::string title;
    std::string composer;
    unsigned noteValue = 4, dots = 0, tempo = 100;
    std::vector<char> voices = Concat({U16(0), U16(0)});                  // no voices, instrument set 0
    std::vector<char> textStyles = Concat({I32(1), TextStyle({})});       // one style
    std::vector<char> properties = Concat({U32(0), U32(0)});              // properties: two empty sets
    std::vector<char> palette = U8(0);                                    // palette state: none (581)
    std::vector<char> drumPatterns = U16(0);                              // no placed pattern
    uint32_t drumPartId = 0;
    unsigned leftVolume = 0xFFFF, rightVolume = 0xFFFF;                   // every one of the 32 slots
    uint32_t drumPan = 64, drumVolume = 100;
    unsigned scanSynchronised = 0;
};

inline std::vector<char> ScoreContents(const ScoreContentsFields& c)
{
    std::vector<char> volumes;
    for (int i = 0; i < 32; ++i)
        volumes = Concat({volumes, U16(c.leftVolume), U16(c.rightVolume)});
    return Concat({
        Str(c.title), Str(c.composer),                                    // title, composer
        U16(c.noteValue), U8(c.dots), U16(c.tempo),                       // default tempo
        c.voices,                                                         // voices
        c.textStyles,                                                     // text styles
        c.properties,                                                     // the document's settings
        c.palette,                                                        // palette state (581)
        c.drumPatterns,                                                   // drum patterns
        U32(c.drumPartId),                                                // drum part (513)
        volumes,                                                          // volume table (528)
        U32(c.drumPan), U32(c.drumVolume),                                // drum pan and volume (525)
        U8(c.scanSynchronised),                                           // scan-synchronised (516)
    });
}

// A score file: header, the 'scor' record (identifier 0) with the part
// identifiers and the contents, then the records that follow it.
inline std::vector<char> ScoreFile(unsigned version, std::initializer_list<uint32_t> partIds,
                                   const std::vector<char>& contents, const std::vector<char>& records)
{
    const std::vector<char> payload = Concat({IdList(partIds), contents});
    return Concat({Header(version), Record("scor", 0, payload), records});
}

} // namespace qn::test
