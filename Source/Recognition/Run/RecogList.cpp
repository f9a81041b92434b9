#include "Recognition/Run/RecogList.h"

#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/Utilities.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgConvert.h"
#include "Mac/MacOthers/Imaging/ImgGeometry.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace qn {

namespace {

bool HasPixels(const CGear& gear)
{
    int width = 0;
    int height = 0;
    return gear.GetImage() != nullptr && gear.GetImageDimensions(&width, &height, nullptr) == 0 && width > 0 &&
           height > 0;
}

bool IsTiffPath(const CString& path)
{
    const QString suffix = QFileInfo(QString::fromUtf8(path.GetString())).suffix().toLower();
    return suffix == "tif" || suffix == "tiff";
}

// Why a page did not load, as the user is told.
constexpr const char* kNotAPage = "it is no page";
constexpr const char* kNoFile = "the file is not there";
constexpr const char* kUnreadable = "the file cannot be read";
constexpr const char* kUndecodable = "the file cannot be decoded";
constexpr const char* kUnusableDepth = "its colour depth cannot be recognized";
constexpr const char* kNotConverted = "its image could not be converted for the recognition";

} // namespace

CRecogItem::CRecogItem() = default;

CRecogItem::CRecogItem(const char* path, int page, CRecogList* subList)
    : m_strPath(path != nullptr ? path : ""), m_nPage(page), m_pSubList(subList)
{
}

CRecogItem::~CRecogItem()
{
    ReleasePages();
    delete m_pSubList;
}

void CRecogItem::ReleasePages()
{
    m_bitonal.DeleteImage();
    m_grey.DeleteImage();
    m_bitonalBeforeTurn.DeleteImage();
}

CString CRecogItem::GetName() const
{
    return FileName(m_strPath);
}

bool CRecogItem::IsLoaded() const
{
    return HasPixels(m_bitonal) && HasPixels(m_grey) && m_picture.IsValid();
}

bool CRecogItem::LoadImage(bool convert)
{
    m_loadFailure = LoadPage(convert);
    return m_loadFailure == nullptr;
}

const char* CRecogItem::LoadPage(bool convert)
{
    if (IsGroup())
        return kNotAPage;
    if (HasPixels(m_bitonal) && HasPixels(m_grey))
        return nullptr;
    m_load.DeleteImage();
    ReleasePages();
    m_picture.Reset();
    m_bitonalAsInFile = false;
    // A PNG file's picture, or a grey TIFF page, as decoded for the page,
    // from which the picture for the text engines is made without decoding
    // the file again.
    DecodedPng png;
    try {
        // The page converted is only worked on: no display copy of it.
        if (m_load.LoadImage(m_strPath.GetString(), m_nPage, 0, !convert, convert ? &png : nullptr) != 0)
            return QFileInfo::exists(QString::fromUtf8(m_strPath.GetString())) ? kUndecodable : kNoFile;
    } catch (CException* e) {
        // The file went away or cannot be opened: the page is not loaded.
        e->Delete();
        return QFileInfo::exists(QString::fromUtf8(m_strPath.GetString())) ? kUnreadable : kNoFile;
    }
    if (!HasPixels(m_load))
        return kUndecodable;
    m_filePageCount = m_load.GetFilePageCount();
    m_fileResolution = GetXres(m_load.GetImage());
    if (!convert)
        return nullptr;
    unsigned bits = 0;
    m_load.GetImageDimensions(nullptr, nullptr, &bits);
    if (bits >= 9) {
        if (CGear::ConvertToGray(m_load.GetImageHandle()) != 0)
            return kNotConverted;
        bits = 8;
    }
    if (bits == 8) {
        if (m_grey.Copy(m_load) != 0)
            return kNotConverted;
        m_load.DeleteImage();
        m_grey.CorrectSizes();
        if (m_bitonal.Copy(m_grey) != 0)
            return kNotConverted;
        const unsigned threshold = OptimalThreshold(m_grey.GetImage());
        m_bitonalThreshold = threshold;
        if (CGear::ReduceToBitonal(m_bitonal.GetImageHandle(), threshold) != 0)
            return kNotConverted;
        m_bitonal.CorrectSizes();
    } else if (bits != 1) {
        return kUnusableDepth;
    } else {
        m_bitonalAsInFile = true;
        m_bitonalInverted = m_load.WasInvertedOnLoad();
        m_bitonalThreshold = 128;
        if (m_bitonal.Copy(m_load) != 0)
            return kNotConverted;
        m_load.DeleteImage();
        m_bitonal.CorrectSizes();
        if (m_grey.Copy(m_bitonal) != 0 || CGear::ConvertToGray(m_grey.GetImageHandle()) != 0)
            return kNotConverted;
        m_grey.CorrectSizes();
    }
    if (!m_picture.FromDecodedPng(png)) {
        if (IsTiffPath(m_strPath))
            m_picture.Load(m_strPath.GetString(), std::optional<int>(m_nPage - 1));
        else
            m_picture.Load(m_strPath.GetString(), std::nullopt);
    }
    if (!HasPixels(m_bitonal) || !HasPixels(m_grey))
        return kNotConverted;
    return m_picture.IsValid() ? nullptr : kUndecodable;
}

CScanAsRead CRecogItem::ScanAsRead() const
{
    CScanAsRead scan;
    const CGear& asLoaded = HasPixels(m_bitonalBeforeTurn) ? m_bitonalBeforeTurn : m_bitonal;
    if (m_bitonalAsInFile && HasPixels(asLoaded)) {
        scan.image = asLoaded.GetImage();
        scan.inverted = m_bitonalInverted;
        scan.pageCount = m_filePageCount;
        scan.resolution = m_fileResolution;
    }
    return scan;
}

void CRecogItem::TurnPage(double angle)
{
    if (m_bitonalAsInFile && !HasPixels(m_bitonalBeforeTurn) && HasPixels(m_bitonal) &&
        m_bitonalBeforeTurn.Copy(m_bitonal) != 0)
        m_bitonalAsInFile = false;
    // The grey page is turned with its pixels sampled between their
    // neighbours and the bitonal page made from it again as at the loading:
    // turned by shears, a stem or a beam edge gets a step of a pixel every
    // few dozen rows, which splits thin strokes and notches heads.
    const bool greyTurned = TurnGreyPage(angle);
    if (greyTurned && BitonalFromTurnedGrey())
        return;
    m_bitonal.RotateAnyAngle(angle, 0);
    if (!greyTurned)
        m_grey.RotateAnyAngle(angle, 0);
}

bool CRecogItem::TurnGreyPage(double angle)
{
    IMGSTRUCT* grey = m_grey.GetImage();
    if (grey == nullptr || GetType(grey) != GRAY || GetBitCount(grey) != 8 || !HasPixels(m_bitonal))
        return false;
    // The recognition may hold the grey page inverted (ink light): the
    // page's background, most of its pixels, tells which way it is.
    const int width = GetWidth(grey);
    const int height = GetHeight(grey);
    long long sum = 0;
    for (int y = 0; y < height; y += 4) {
        const unsigned char* row = GetLine(grey, y);
        for (int x = 0; x < width; x += 4)
            sum += row[x];
    }
    const long long samples = static_cast<long long>((height + 3) / 4) * ((width + 3) / 4);
    const bool inkLight = samples > 0 && sum < samples * 128;
    m_greyInkLight = inkLight;
    if (qn::TurnGreySmoothly(grey, angle, inkLight ? 0 : 255) != 0)
        return false;
    m_grey.CorrectSizes();
    return true;
}

bool CRecogItem::BitonalFromTurnedGrey()
{
    CGear bitonal;
    if (bitonal.Copy(m_grey) != 0)
        return false;
    if (m_greyInkLight)
        CGear::ContrastInvert(bitonal.GetImageHandle());
    if (CGear::ReduceToBitonal(bitonal.GetImageHandle(), m_bitonalThreshold) != 0)
        return false;
    bitonal.CorrectSizes();
    return m_bitonal.Copy(bitonal) == 0;
}

CRecogList::CRecogList() = default;

CRecogList::~CRecogList()
{
    Empty();
}

CRecogItem* CRecogList::AddTail(CRecogItem* item)
{
    m_items.push_back(item);
    return item;
}

CRecogItem* CRecogList::InsertAt(int at, CRecogItem* item)
{
    at = std::clamp(at, 0, static_cast<int>(m_items.size()));
    m_items.insert(m_items.begin() + at, item);
    if (m_nextPos >= at)
        ++m_nextPos;
    if (m_currentPos >= at)
        ++m_currentPos;
    return item;
}

void CRecogList::Empty()
{
    while (!m_items.empty()) {
        delete m_items.back();
        m_items.pop_back();
    }
    m_nextPos = -1;
    m_currentPos = -1;
}

CRecogItem* CRecogList::GetFirstElement()
{
    if (m_items.empty()) {
        m_nextPos = m_currentPos = -1;
        return nullptr;
    }
    m_currentPos = 0;
    m_nextPos = m_items.size() > 1 ? 1 : -1;
    return m_items.front();
}

bool CRecogList::RewindToBeginning()
{
    m_nextPos = m_currentPos = m_items.empty() ? -1 : 0;
    return !m_items.empty();
}

CRecogItem* CRecogList::GetNextElement()
{
    m_currentPos = m_nextPos;
    if (m_currentPos < 0)
        return nullptr;
    m_nextPos = m_currentPos + 1 < static_cast<int>(m_items.size()) ? m_currentPos + 1 : -1;
    return m_items[static_cast<size_t>(m_currentPos)];
}

CRecogItem* CRecogList::GetNextElement(const CRecogItem* item) const
{
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end() || ++it == m_items.end())
        return nullptr;
    return *it;
}

CRecogItem* CRecogList::GetCurrentElement() const
{
    return m_currentPos >= 0 ? m_items[static_cast<size_t>(m_currentPos)] : nullptr;
}

void CRecogList::RemoveCurrentElement()
{
    if (m_currentPos < 0)
        return;
    delete m_items[static_cast<size_t>(m_currentPos)];
    m_items.erase(m_items.begin() + m_currentPos);
    if (m_nextPos > m_currentPos)
        --m_nextPos;
    m_currentPos = -1;
}

int CRecogList::GetNumElements() const
{
    int n = 0;
    for (const CRecogItem* item : m_items) {
        if (item == nullptr)
            break;
        ++n;
    }
    return n;
}

CRecogItem* CRecogList::GetAt(int i) const
{
    return i >= 0 && i < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(i)] : nullptr;
}

CRecogItem* CRecogList::DetachAt(int i)
{
    if (i < 0 || i >= static_cast<int>(m_items.size()))
        return nullptr;
    CRecogItem* item = m_items[static_cast<size_t>(i)];
    m_items.erase(m_items.begin() + i);
    if (m_nextPos > i)
        --m_nextPos;
    else if (m_nextPos == i)
        m_nextPos = i < static_cast<int>(m_items.size()) ? i : -1;
    if (m_currentPos == i)
        m_currentPos = -1;
    else if (m_currentPos > i)
        --m_currentPos;
    return item;
}

bool LoadPagesSideBySide(const std::vector<CRecogItem*>& items, int workers, const std::function<bool()>& pageDone)
{
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0;
    std::size_t ended = 0;
    std::size_t reported = 0;
    bool stop = false;
    const auto work = [&] {
        std::unique_lock<std::mutex> hold(lock);
        while (!stop && next < items.size()) {
            CRecogItem* item = items[next++];
            hold.unlock();
            if (item != nullptr)
                item->LoadImage(true);
            hold.lock();
            ++ended;
            changed.notify_all();
        }
    };
    const std::size_t threadCount =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)), items.size());
    std::vector<std::thread> threads;
    threads.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i)
        threads.emplace_back(work);
    bool result = true;
    {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] {
                return reported < ended || (ended == next && (stop || next == items.size()));
            });
            if (reported == ended)
                break;
            ++reported;
            if (stop)
                continue;
            hold.unlock();
            const bool goOn = pageDone ? pageDone() : true;
            hold.lock();
            if (!goOn) {
                stop = true;
                result = false;
            }
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    return result;
}

} // namespace qn
