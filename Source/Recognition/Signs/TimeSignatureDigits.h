// The numbers of a numeric time signature read from the page image without
// the neural recognizer: the accepted numbers, a rounded division, and the
// projection tests of one digit as functions of a projection (entries past
// either end read as 0).  The image walks and the reading of a whole block
// are members of the recognition context (TimeSignatureDigits.cpp).
#pragma once

namespace qn {

// Numerators and denominators a time signature may have, each list ended by -1.
extern const short uprval[];
extern const short lwrval[];

// (a + b / 2) / b; -1 when b is 0.
int rsidiv(int a, int b);
// Whether n is in a list ended by a value of 0 or less.
bool NTSVerifyNumber(int n, const short* table);

namespace tsdigits {

// A projection of n entries; reads outside [0, n) give 0.
struct Proj
{
    const short* v;
    int n;
    int operator[](int i) const { return i >= 0 && i < n ? v[i] : 0; }
    int Max() const;
    int Mean() const;   // rounded mean of all entries
};

// (P[a] + ... + P[b] + k / 2) / k with k = b - a + 1; 0 when a >= b.
int Mean(const Proj& p, int a, int b);
// The first smallest (largest) entry over [a, b]; a when a > b.
int FirstMin(const Proj& p, int a, int b);
int FirstMax(const Proj& p, int a, int b);

// n: entries of the projection; w: width (of the projected part), h:
// height; y: the reference staff line's offset from the digit's top.
bool HPCheck2(const Proj& p, int n, int w);
bool LHPCheck2(const Proj& p, int n, int w);
bool RHPCheck2(const Proj& p, int n, int w, int y);
bool LVPCheck2(const Proj& p, int n, int h, int max);
bool VPCheck3689(const Proj& p, int n, int h, int max);
bool RHPCheck3689(const Proj& p, int n, int w, int y);
bool LHPCheck3689(const Proj& p, int n, int w);
bool RHPCheck6(const Proj& p, int n, int w, int y);
bool LHPCheck8(const Proj& p, int n, int w);
bool LLHPCheck8(const Proj& p, int n);
bool RRHPCheck9(const Proj& p, int n, int w, int mean);
bool RLHPCheck9(const Proj& p, int n);
bool LHPCheck5(const Proj& p, int n, int w, int y);
bool RHPCheck5(const Proj& p, int n, int w, int y);
bool LLHPCheck4(const Proj& p, int n, int w, int y);
bool VPCheck14(int h, int max);
bool HPCheck4(const Proj& p, int n, int w, int y);
// u: the page's resolution unit.
bool HPCheck1(const Proj& p, int n, int w, int y, int u);

// The digit of the two hole codes of a digit's halves (each 0 to 0x303;
// 0xFFFF for no usable hole): 3, 6, 8, 9 or 0; open tells an open form.
int HoleCodesDigit(int upper, int lower, int* open);
// The number read for a half and the reading of the pair: 7 is no
// numerator, a denominator of 3, 6 or 9 was an 8.
bool ValidatePair(int* numerator, int* denominator);

} // namespace tsdigits
} // namespace qn

namespace qn::tsdigits {

// What the staves of a system agree on: numerator 0 with denominator 4 or 2
// for common or cut time; decided false when they agree on nothing.
struct TimeVote
{
    bool decided = false;
    int numerator = 0;
    int denominator = 0;
};

// The vote over the codes the search found on the G staves of a system (0
// nothing, 4 common, 2 cut, numerator * 256 + denominator).
TimeVote VoteTimeSignature(const short* codes, int G);

} // namespace qn::tsdigits
