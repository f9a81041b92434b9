#include "Mac/MacOthers/Imaging/DibOps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qn {

namespace {

unsigned short ColoursOfBitCount(unsigned bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void OrTail(unsigned char* row, long rowBytes, unsigned long mask, bool set)
{
    std::uint32_t word;
    std::memcpy(&word, row + rowBytes - 4, 4);
    const auto m = static_cast<std::uint32_t>(mask);
    word = set ? (word | m) : (word & ~m);
    std::memcpy(row + rowBytes - 4, &word, 4);
}

} // namespace

unsigned short DibNumColors(const tagBITMAPINFOHEADER* header)
{
    if (header->biClrUsed != 0)
        return static_cast<unsigned short>(header->biClrUsed & 0xFFFFu);
    return ColoursOfBitCount(header->biBitCount);
}

unsigned short DibNumColors(const void* header)
{
    const auto* bytes = static_cast<const unsigned char*>(header);
    std::uint32_t size;
    std::memcpy(&size, bytes, 4);
    if (size == 12) {
        std::uint16_t bitCount;
        std::memcpy(&bitCount, bytes + 10, 2);
        return ColoursOfBitCount(bitCount);
    }
    return DibNumColors(static_cast<const tagBITMAPINFOHEADER*>(header));
}

unsigned long DibTailMask(long width, long bitsPerPixel)
{
    const long long used = static_cast<long long>(width) * bitsPerPixel;
    const int e = static_cast<int>(32 * ((used + 31) / 32) - used);
    unsigned char bytes[4] = {0, 0, 0, 0};
    for (int k = 3; k >= 0 && e > 8 * (3 - k); --k) {
        const int bitsHere = e - 8 * (3 - k);
        bytes[k] = bitsHere >= 8 ? 0xFF : static_cast<unsigned char>((1u << bitsHere) - 1);
    }
    std::uint32_t mask;
    std::memcpy(&mask, bytes, 4);
    return mask;
}

void CopyBitsHorizontal(unsigned char* row, long shift, long bitsPerPixel, long rowBytes, unsigned long tailMask)
{
    if (shift == 0 || rowBytes < 4 || bitsPerPixel <= 0)
        return;
    const long n = shift < 0 ? -shift : shift;
    if (bitsPerPixel >= 8) {
        const long long moved = static_cast<long long>(n) * bitsPerPixel / 8;
        OrTail(row, rowBytes, tailMask, false);
        if (moved >= rowBytes) {
            std::memset(row, 0, static_cast<std::size_t>(rowBytes));
        } else if (shift > 0) {
            std::memmove(row + moved, row, static_cast<std::size_t>(rowBytes - moved));
            std::memset(row, 0, static_cast<std::size_t>(moved));
        } else {
            std::memmove(row, row + moved, static_cast<std::size_t>(rowBytes - moved));
            std::memset(row + rowBytes - moved, 0, static_cast<std::size_t>(moved));
        }
        OrTail(row, rowBytes, tailMask, false);
        return;
    }
    const long perByte = 8 / bitsPerPixel;
    const long wholeBytes = n / perByte;
    const int restBits = static_cast<int>((n % perByte) * bitsPerPixel);
    OrTail(row, rowBytes, tailMask, true);
    if (wholeBytes >= rowBytes) {
        std::memset(row, 0xFF, static_cast<std::size_t>(rowBytes));
        return;
    }
    const long kept = rowBytes - wholeBytes;
    if (shift > 0) {
        if (restBits != 0) {
            for (long j = kept - 1; j > 0; --j)
                row[j] = static_cast<unsigned char>((row[j] >> restBits) | (row[j - 1] << (8 - restBits)));
            row[0] = static_cast<unsigned char>((row[0] >> restBits) | (0xFFu << (8 - restBits)));
        }
        std::memmove(row + wholeBytes, row, static_cast<std::size_t>(kept));
        std::memset(row, 0xFF, static_cast<std::size_t>(wholeBytes));
    } else {
        if (restBits != 0) {
            unsigned carry = 0xFFu >> (8 - restBits);
            for (long j = rowBytes - 1; j >= wholeBytes; --j) {
                const unsigned next = row[j] >> (8 - restBits);
                row[j] = static_cast<unsigned char>((row[j] << restBits) | carry);
                carry = next;
            }
        }
        std::memmove(row, row + wholeBytes, static_cast<std::size_t>(kept));
        std::memset(row + kept, 0xFF, static_cast<std::size_t>(wholeBytes));
    }
    OrTail(row, rowBytes, tailMask, true);
}

void CopyBitsVertical(unsigned char* bits, long column, long shift, long bitsPerPixel, long rowCount, long rowBytes)
{
    if (shift == 0 || bitsPerPixel >= 32 || bitsPerPixel <= 0 || rowCount <= 0)
        return;
    const long d = shift < 0 ? -shift : shift;
    const long h = rowCount;
    if (bitsPerPixel >= 8) {
        const long size = bitsPerPixel / 8;
        unsigned char* base = bits + static_cast<long long>(column) * size;
        auto at = [&](long r) { return base + static_cast<long long>(r) * rowBytes; };
        if (shift > 0) {
            for (long r = h - 1; r >= d; --r)
                std::memcpy(at(r), at(r - d), static_cast<std::size_t>(size));
            for (long r = std::min(d, h) - 1; r >= 0; --r)
                std::memset(at(r), 0, static_cast<std::size_t>(size));
        } else {
            for (long r = 0; r + d < h; ++r)
                std::memcpy(at(r), at(r + d), static_cast<std::size_t>(size));
            for (long r = std::max(h - d, 0L); r < h; ++r)
                std::memset(at(r), 0, static_cast<std::size_t>(size));
        }
        return;
    }
    const long perByte = 8 / bitsPerPixel;
    const unsigned mask = ((0xFFu << (8 - bitsPerPixel)) & 0xFFu) >> ((column % perByte) * bitsPerPixel);
    unsigned char* base = bits + column / perByte;
    auto at = [&](long r) -> unsigned char& { return base[static_cast<long long>(r) * rowBytes]; };
    if (shift > 0) {
        for (long r = h - 1; r >= d; --r)
            at(r) = static_cast<unsigned char>((at(r) & ~mask) | (at(r - d) & mask));
        for (long r = std::min(d, h) - 1; r >= 0; --r)
            at(r) = static_cast<unsigned char>(at(r) | mask);
    } else {
        for (long r = 0; r + d < h; ++r)
            at(r) = static_cast<unsigned char>((at(r) & ~mask) | (at(r + d) & mask));
        for (long r = std::max(h - d, 0L); r < h; ++r)
            at(r) = static_cast<unsigned char>(at(r) | mask);
    }
}

int RotateByAngle(tagBITMAPINFO** dib, double degrees, int rotate, unsigned char* bits)
{
    if (rotate == 0 || dib == nullptr || *dib == nullptr)
        return 0;
    const tagBITMAPINFOHEADER& header = (*dib)->bmiHeader;
    const long width = header.biWidth;
    const long height = header.biHeight;
    const long bpp = header.biBitCount;
    if (width <= 0 || height <= 0 || bpp <= 0)
        return 1;
    if (bits == nullptr)
        bits = reinterpret_cast<unsigned char*>(*dib) + header.biSize + 4L * DibNumColors(&header);
    const long rowBytes = static_cast<long>(((width * bpp + 31) / 32) * 4);
    const unsigned long tail = DibTailMask(width, bpp);
    const double theta = degrees / 180.0 * 3.14159265359;
    const double t = std::tan(theta / 2.0);
    const double s = std::sin(theta);
    auto shearRows = [&] {
        for (long i = 0; i < height; ++i) {
            const long shift = static_cast<long>(std::trunc((height / 2 - i) * (-t) + 0.5));
            CopyBitsHorizontal(bits + static_cast<long long>(i) * rowBytes, shift, bpp, rowBytes, tail);
        }
    };
    shearRows();
    for (long x = 0; x < width; ++x) {
        const long shift = static_cast<long>(std::trunc((width / 2 - x) * s + 0.5));
        CopyBitsVertical(bits, x, shift, bpp, height, rowBytes);
    }
    shearRows();
    return 1;
}

int StretchDIBits(CDC&, int, int, int, int, int, int, int, int, const void*, const tagBITMAPINFO*, unsigned,
                  unsigned long)
{
    return 0;
}

int SetDIBits(CBitmap&, unsigned, unsigned, const void*, const tagBITMAPINFO*, unsigned)
{
    return 0;
}

int SetDIBits(void*, CBitmap&, unsigned, unsigned, const void*, const tagBITMAPINFO*, unsigned)
{
    return 0;
}

int GetDIBits(CBitmap&, unsigned, unsigned, void*, tagBITMAPINFO*, unsigned)
{
    return 0;
}

} // namespace qn
