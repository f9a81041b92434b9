#include "Recognition/Symbols/VireoRecognizer.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Symbols/StaffLinesLocalizer.h"
#include "Recognition/Symbols/VireoSlots.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <tuple>

namespace qn {

namespace {

const vireo::Rect kNoExtent{-1, -1, -1, -1};

// By x, then y; extents of one place by width and height, so that an
// extent measured twice is always found again.
bool ByXThenY(const vireo::Rect& a, const vireo::Rect& b)
{
    return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
}

} // namespace

VireoRecognizer::VireoRecognizer(const vireo::Vireo* recognizer) : recognizer(recognizer) {}

VireoRecognizer::HandedPage::HandedPage() = default;

VireoRecognizer::HandedPage::HandedPage(const HandedPage& other)
    : image(other.image != nullptr ? std::make_unique<vireo::Image>(*other.image) : nullptr)
{
}

VireoRecognizer::HandedPage::HandedPage(HandedPage&& other) noexcept = default;

VireoRecognizer::HandedPage& VireoRecognizer::HandedPage::operator=(const HandedPage& other)
{
    if (this != &other)
        image = other.image != nullptr ? std::make_unique<vireo::Image>(*other.image) : nullptr;
    return *this;
}

VireoRecognizer::HandedPage& VireoRecognizer::HandedPage::operator=(HandedPage&& other) noexcept = default;

VireoRecognizer::HandedPage::~HandedPage() = default;

void VireoRecognizer::setCleanedImage(const vireo::Image* image)
{
    handedCleanedImage.image.reset();
    cleanedImage = image;
}

void VireoRecognizer::takeCleanedImage(std::unique_ptr<vireo::Image> image)
{
    handedCleanedImage.image = std::move(image);
    cleanedImage = nullptr;
}

void VireoRecognizer::clear()
{
    rects.clear();
    insideRects.clear();
    nonTextRects.clear();
    measuredRects.clear();
    measuredTextRects.clear();
    wrongSizeRects.clear();
    candidateRects.clear();
    rejected.clear();
    accepted.clear();
    notInserted.clear();
    inserted.clear();
    textRects.clear();
}

void VireoRecognizer::run(const std::vector<vireo::Rect>& input, const VireoRecognizer* earlier)
{
    clear();
    rects = input;
    removeOutside();
    removeRecognizedAsText();
    correct();
    preprocess();
    process(earlier);
}

void VireoRecognizer::removeOutside()
{
    if (sourceImage == nullptr)
        return;
    const long long width = sourceImage->getWidth();
    const long long height = sourceImage->getHeight();
    for (const vireo::Rect& r : rects)
        if (r.x >= 0 && static_cast<long long>(r.x) + r.width <= width && r.y >= 0 &&
            static_cast<long long>(r.y) + r.height <= height)
            insideRects.push_back(&r);
}

void VireoRecognizer::removeRecognizedAsText()
{
    for (const vireo::Rect* r : insideRects)
        (page != nullptr && page->IsText(*r) ? textRects : nonTextRects).push_back(r);
}

void VireoRecognizer::correct()
{
    // A page handed over serves this run alone.
    const std::unique_ptr<vireo::Image> handed = std::move(handedCleanedImage.image);
    const vireo::Image* cleaned = handed != nullptr ? handed.get() : cleanedImage;
    if (staffLines == nullptr || cleaned == nullptr) {
        for (const vireo::Rect* r : nonTextRects)
            measuredRects.push_back(*r);
        return;
    }
    // The symbols without their staff lines: on the page handed over, else
    // on a copy of the page set.
    std::unique_ptr<vireo::Image> copy = handed != nullptr ? nullptr : std::make_unique<vireo::Image>(*cleaned);
    vireo::Image& work = handed != nullptr ? *handed : *copy;
    for (const auto& stave : staffLines->staves)
        for (const auto& line : stave)
            for (const vireo::Rect& p : line)
                work.fillRect(p.x, p.y, p.width, p.height, 255);
    FloodFill fill(work);
    for (const vireo::Rect* r : nonTextRects) {
        const vireo::Rect m = findMbr(*r, fill, work);
        const auto at = std::lower_bound(measuredRects.begin(), measuredRects.end(), m, ByXThenY);
        if (at != measuredRects.end() && *at == m)
            continue;
        measuredRects.insert(at, m);
    }
}

std::pair<int, int> VireoRecognizer::staveMeasures(const vireo::Rect& r) const
{
    if (page == nullptr)
        return {0, 0};
    const CLocStave* stave = static_cast<const CLocPage*>(page)->GetLocStave(VireoUtil::toCRect(r), nullptr);
    if (stave == nullptr)
        return {0, 0};
    return {stave->GetParams().GetLineSpacing(), stave->GetParams().m_nStaveHeight};
}

vireo::Rect VireoRecognizer::findMbr(const vireo::Rect& r, FloodFill& fill, vireo::Image& image) const
{
    const vireo::Point seed = FloodFill::FindBlackPointFromTop(image, r);
    if (seed.x < 0 || seed.y < 0)
        return kNoExtent;
    // Without a stave there is no size to limit the search by.
    const int H = staveMeasures(r).second;
    if (H <= 0)
        return kNoExtent;
    const int lastColumn = (sourceImage != nullptr ? sourceImage->getWidth() : image.getWidth()) - 1;
    vireo::Rect limit;
    limit.x = std::max(seed.x - H / 2, 0);
    limit.y = seed.y - H;
    limit.width = limit.x + H - 1 >= lastColumn ? lastColumn - limit.x + 1 : H;
    limit.height = 2 * H;
    vireo::Rect previous;
    for (bool first = true;; first = false) {
        const vireo::Rect found = fill.run(seed, &limit);
        if (!first && found == previous)
            return found;
        if (!redrawAdjacentLines(found, image))
            return found;
        previous = found;
    }
}

bool VireoRecognizer::redrawAdjacentLines(const vireo::Rect& r, vireo::Image& image) const
{
    if (staffLines == nullptr)
        return false;
    const vireo::Rect grown{r.x, r.y - 1, r.width, r.height + 2};
    std::vector<StaffLinesLocalizer::PartRange> ranges;
    staffLines->fill(grown, ranges);
    if (ranges.empty())
        return false;
    for (const auto& range : ranges)
        for (size_t i = range.first; i < range.end; ++i) {
            const vireo::Rect& p = (*range.line)[i];
            const int left = std::max(p.x, grown.x);
            const int right = std::min(p.x + p.width, grown.x + grown.width);
            if (right > left)
                image.fillRect(left, p.y, right - left, p.height, 0);
        }
    return true;
}

bool VireoRecognizer::isTooSmallOrTooLarge(const vireo::Rect& m) const
{
    const int s = staveMeasures(m).first;
    const int a = static_cast<int>(static_cast<float>(s) * 0.5f);
    const int widest = static_cast<int>(static_cast<float>(s) * 5.5f);
    const bool fits = a < m.height && m.height < 10 * s && a < m.width && m.width < widest;
    return !fits;
}

void VireoRecognizer::preprocess()
{
    for (const vireo::Rect& m : measuredRects) {
        if (page != nullptr && page->IsText(m))
            measuredTextRects.push_back(&m);
        else if (isTooSmallOrTooLarge(m))
            wrongSizeRects.push_back(&m);
        else
            candidateRects.push_back(&m);
    }
}

std::shared_ptr<vireo::SymbolData> VireoRecognizer::classify(const vireo::Rect& r) const
{
    if (symbolNet)
        return symbolNet(r);
    return recognizer != nullptr ? recognizer->recognizeSymbol(r) : nullptr;
}

void VireoRecognizer::process(const VireoRecognizer* earlier)
{
    const auto sameRect = [](const vireo::Rect& c) {
        return [&c](const std::shared_ptr<vireo::SymbolData>& d) { return d != nullptr && d->rect == c; };
    };
    // The candidates the earlier bridge did not answer are classified
    // first, side by side where the run has idle workers (each candidate
    // on its own, so that the answers are those of one thread), then
    // everything is sorted in candidate order.
    std::vector<const std::shared_ptr<vireo::SymbolData>*> earlierAnswers(candidateRects.size(), nullptr);
    std::vector<char> earlierAccepted(candidateRects.size(), 0);
    std::vector<size_t> asked;
    for (size_t i = 0; i < candidateRects.size(); ++i) {
        const vireo::Rect& c = *candidateRects[i];
        if (earlier != nullptr) {
            const auto a = std::find_if(earlier->accepted.begin(), earlier->accepted.end(), sameRect(c));
            if (a != earlier->accepted.end()) {
                earlierAnswers[i] = &*a;
                earlierAccepted[i] = 1;
                continue;
            }
            const auto r = std::find_if(earlier->rejected.begin(), earlier->rejected.end(), sameRect(c));
            if (r != earlier->rejected.end()) {
                earlierAnswers[i] = &*r;
                continue;
            }
        }
        asked.push_back(i);
    }
    std::vector<std::shared_ptr<vireo::SymbolData>> answers(candidateRects.size());
    if (symbolNet || recognizer == nullptr) {
        for (const size_t i : asked)
            answers[i] = classify(*candidateRects[i]);
    } else {
        CVireoSlots nets(recognizer);
        SpreadItems(static_cast<int>(asked.size()), [&](int item, int slot) {
            const size_t i = asked[static_cast<size_t>(item)];
            answers[i] = nets.At(slot)->recognizeSymbol(*candidateRects[i]);
        });
    }
    for (size_t i = 0; i < candidateRects.size(); ++i) {
        if (earlierAnswers[i] != nullptr) {
            (earlierAccepted[i] != 0 ? accepted : rejected).push_back(std::make_shared<vireo::SymbolData>(**earlierAnswers[i]));
            continue;
        }
        std::shared_ptr<vireo::SymbolData> d = std::move(answers[i]);
        if (d == nullptr)
            d = std::make_shared<vireo::SymbolData>();
        d->rect = *candidateRects[i];
        // A confidence that is not a number fails the comparison too.
        (d->confidence >= 0.5f ? accepted : rejected).push_back(std::move(d));
    }
}

CLocStave* VireoRecognizer::findStaveForSymbol(const vireo::SymbolData& d, int* stave) const
{
    return page != nullptr ? page->GetLocStave(VireoUtil::toCRect(d.rect), stave) : nullptr;
}

} // namespace qn
