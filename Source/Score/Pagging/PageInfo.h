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
class CString;

// The short and long side of a standard paper (0 Letter, 1 A4, 2 Legal;
// any other paper measures as Letter).
int StandardPaperShortSide(int paper);
int StandardPaperLongSide(int paper);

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
    // Reads a page record of a 1.x score file (eleven 2-byte numbers, the
    // lengths in pixels) and hands back its resolution.  A resolution below
    // 1 is damage: the loader's exception, the template unchanged.
    void ImportFromENF1x(CENFLoader& loader, int& resolution);

    // The size of a scanned page at its resolution in dots per inch; a
    // resolution below 1 changes nothing.
    void SetDimensionsInPixels(int widthPixels, int heightPixels, int resolution);
    // Paper and orientation; portrait and landscape also turn the page to
    // the paper's size.
    void SetValues(int paper, int orientation);
    // A new width (height) whose extra space the two opposite margins share.
    void UnifyCenterW(int width);
    void UnifyCenterH(int height);
    // A new width (height) and one margin; the opposite margin keeps the
    // printable length.
    void UnifyLeft(int width, int left);
    void UnifyRight(int width, int right);
    void UnifyHeight(int height, int top);
    // Adds each fit-to-page delta to its margin.
    void MakeFitToPage();
    // Every length times percent / 100 (truncated); the paper becomes custom.
    void Scale(int percent);

    // "Name (Letter, Portrait)" for lists; the size replaces the paper name
    // of a custom page.
    CString GetDescription() const;
    // "8.5 x 11.0 in. (Letter, Portrait)" for the status display.
    CString GetSizeDescription() const;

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
