// The logical-font record in its Windows shape, with a 256-byte face name:
// what fonts are created from and what font settings are stored as (284
// bytes, fields in this order, no padding).
#pragma once

namespace qn {

constexpr int LF_FACESIZE = 256;

struct tagLOGFONTA
{
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    unsigned char lfItalic;
    unsigned char lfUnderline;
    unsigned char lfStrikeOut;
    unsigned char lfCharSet;
    unsigned char lfOutPrecision;
    unsigned char lfClipPrecision;
    unsigned char lfQuality;
    unsigned char lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

static_assert(sizeof(tagLOGFONTA) == 284, "the font record is stored as 284 bytes");

using LOGFONTA = tagLOGFONTA;
using LOGFONT = tagLOGFONTA;
using LPLOGFONTA = tagLOGFONTA*;
using LPLOGFONT = tagLOGFONTA*;

} // namespace qn
