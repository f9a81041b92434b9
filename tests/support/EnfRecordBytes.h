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

} // namespace qn::test
