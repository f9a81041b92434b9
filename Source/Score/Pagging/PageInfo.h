// A page template: size, margins, fit-to-page corrections of the margins,
// the paper and orientation it was made for, a display name and the page
// position it serves in a set of templates.  Lengths are layout units of
// 1/360 mm.
//
// Record inside a part's record (numbers big-endian): width, height, top,
// bottom, left and right margin (4 bytes; the margins 2 bytes in score files
// older than 518), paper and orientation (1 byte each), name (string), page
// position (1 byte), top and bottom delta (4 bytes, from 518), left and
// right delta (4 bytes, from 578).
#pragma once

#include <string>

namespace qn {

class CENFLoader;
class CENFSaver;

class CPageInfo
{
public:
    // Letter portrait, half-inch margins, no deltas, paper 4 and
    // orientation 2 (none set), no name, page position 5 (none).
    CPageInfo() = default;

    // Size, margins, paper, orientation and page position of a new
    // template; deltas and name stay.
    void SetDefault();
    // Size, margins, paper, orientation and name from a row (0 to 23) of the
    // default page setups; deltas and page position stay.
    void LoadFromResources(int row);

    void Save(CENFSaver& saver, bool inScoreFile) const;
    void Load(CENFLoader& loader, bool inScoreFile);

    // Every field but the page position.
    bool operator==(const CPageInfo& other) const;
    bool operator!=(const CPageInfo& other) const { return !(*this == other); }

    int m_nWidth = 77724;
    int m_nHeight = 100584;
    int m_nTop = 4572;
    int m_nBottom = 4572;
    int m_nLeft = 4572;
    int m_nRight = 4572;
    int m_nTopDelta = 0;
    int m_nBottomDelta = 0;
    int m_nLeftDelta = 0;
    int m_nRightDelta = 0;
    int m_nPaper = 4;        // 0 Letter, 1 A4, 2 Legal, 3 custom, 4 none set
    int m_nOrientation = 2;  // 0 portrait, 1 landscape, 2 none set
    std::string m_name;      // UTF-8
    int m_nPagePosition = 5;
};

} // namespace qn
