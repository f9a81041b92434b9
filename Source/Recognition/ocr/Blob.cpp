#include "Recognition/ocr/Blob.h"

#include "Mac/MacOthers/Imaging/Image.h"

#include <algorithm>
#include <deque>
#include <ostream>

namespace qn {

std::ostream& operator<<(std::ostream& out, const CPosition& p) { return out << p.x << ' ' << p.y; }

void CRecoResults::SetResult(const std::string& text, double confidence)
{
    const int score = confidence < 0 ? 0 : confidence > 1 ? 100 : static_cast<int>(confidence * 100);
    m_results[text] = score;
    if (score > m_bestScore) {
        m_best = text;
        m_bestScore = score;
    }
}

int CRecoResults::GetResult(const std::string& text) const
{
    const auto it = m_results.find(text);
    return it == m_results.end() ? 0 : it->second;
}

void CBlob::SetImage(CImage* image)
{
    m_image.reset(image);
    width = image != nullptr ? image->GetWidth() : 0;
    height = image != nullptr ? image->GetHeight() : 0;
    pixelCount = -1;
}

bool CBlob::Ink(int x, int y) const
{
    return m_image != nullptr && x >= 0 && y >= 0 && x < width && y < height && m_image->GetAtXY(x, y) == 0;
}

std::unique_ptr<CImage> CBlob::InkImage() const
{
    auto image = std::make_unique<CImage>(std::max(1, width), std::max(1, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetAtXY(x, y, Ink(x, y) ? 1 : 0);
    return image;
}

void CBlob::Add(const CBlob& other)
{
    if (&other == this)
        return;
    const int left = std::min(position.x, other.position.x);
    const int top = std::min(position.y, other.position.y);
    const int right = std::max(Right(), other.Right());
    const int bottom = std::max(Bottom(), other.Bottom());
    auto fused = new CImage(right - left + 1, bottom - top + 1);
    fused->Erase(255);
    // The ink of both: clear bits win where the boxes overlap.
    for (const CBlob* b : {static_cast<const CBlob*>(this), &other})
        for (int y = 0; y < b->height; ++y)
            for (int x = 0; x < b->width; ++x)
                if (b->Ink(x, y))
                    fused->SetAtXY(b->position.x - left + x, b->position.y - top + y, 0);
    const int count = pixelCount >= 0 && other.pixelCount >= 0 ? pixelCount + other.pixelCount : -1;
    SetImage(fused);
    position = CPosition(left, top);
    pixelCount = count;
}

std::ostream& operator<<(std::ostream& out, const CBlob& b)
{
    return out << b.position << ' ' << b.width << ' ' << b.height;
}

std::vector<CBlob> CBlobifier::Blobify(CImage* image) const
{
    std::vector<CBlob> blobs;
    if (image == nullptr || image->Get() == nullptr)
        return blobs;
    const int W = image->GetWidth();
    const int H = image->GetHeight();
    std::vector<unsigned char*> rows(H);
    for (int y = 0; y < H; ++y)
        rows[y] = image->GetRow(y);
    auto set = [&](int x, int y) { return (rows[y][x >> 3] & (0x80u >> (x & 7))) != 0; };
    auto clear = [&](int x, int y) { rows[y][x >> 3] &= static_cast<unsigned char>(~(0x80u >> (x & 7))); };

    std::deque<CPosition> queue;
    std::deque<CPosition> pixels;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Skip whole empty bytes.
            if ((x & 7) == 0 && rows[y][x >> 3] == 0) {
                x += 7;
                continue;
            }
            if (!set(x, y))
                continue;
            queue.clear();
            pixels.clear();
            queue.emplace_back(x, y);
            clear(x, y);
            int left = x;
            int right = x;
            int top = y;
            int bottom = y;
            while (!queue.empty()) {
                const CPosition p = queue.front();
                queue.pop_front();
                pixels.push_back(p);
                for (int ny = std::max(0, p.y - 1); ny <= std::min(H - 1, p.y + 1); ++ny)
                    for (int nx = std::max(0, p.x - 1); nx <= std::min(W - 1, p.x + 1); ++nx) {
                        if (!set(nx, ny))
                            continue;
                        clear(nx, ny);
                        queue.emplace_back(nx, ny);
                        left = std::min(left, nx);
                        right = std::max(right, nx);
                        top = std::min(top, ny);
                        bottom = std::max(bottom, ny);
                    }
            }
            if (right - left > kMaxSpanX || bottom - top > kMaxSpanY)
                continue;
            auto blobImage = new CImage(right - left + 1, bottom - top + 1);
            blobImage->Erase(255);
            for (const CPosition& p : pixels)
                blobImage->SetAtXY(p.x - left, p.y - top, 0);
            CBlob blob;
            blob.SetImage(blobImage);
            blob.position = CPosition(left, top);
            blob.pixelCount = static_cast<int>(pixels.size());
            blobs.push_back(blob);
        }
    }
    return blobs;
}

} // namespace qn
