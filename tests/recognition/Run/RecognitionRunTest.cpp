// The recognition run: the input list and its cursor, the page record, the
// workers' page loop (merge in list order, failed pages, the turned second
// attempt, throwing stages), the page entry on an engraved page and the
// symbol passes' order, progress, cancellation, settings and memory
// messages, with the stages not built yet recording their calls.
#include "../PageScoreTestSupport.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacOthers/Imaging/QImageToImg.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogList.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecogThread.h"
#include "Recognition/Run/RecognitionDataCopy.h"
#include "Recognition/Run/Recognition.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Staff/PageTilt.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include "Recognition/Symbols/LocTABRecognizer.h"
#include "Recognition/Text/QNPix.h"
#include "Recognition/Text/TextOcr.h"

#include <gtest/gtest.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <numeric>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace qn::test {
namespace {

std::string PagePath(const char* name)
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/" + name;
}

// --- The list ------------------------------------------------------------------

TEST(RecogList, CursorCountsUpToTheFirstNullItemAndRemovesTheCurrentOne)
{
    CRecogList list;
    CRecogItem* a = list.AddTail(new CRecogItem("a.tif", 1, nullptr));
    CRecogItem* b = list.AddTail(new CRecogItem("b.tif", 1, nullptr));
    list.AddTail(nullptr);
    list.AddTail(new CRecogItem("c.tif", 1, nullptr));
    EXPECT_EQ(list.GetNumElements(), 2);
    EXPECT_EQ(list.GetFirstElement(), a);
    EXPECT_EQ(list.GetNextElement(), b);
    ASSERT_TRUE(list.RewindToBeginning());
    EXPECT_EQ(list.GetNextElement(), a);
    EXPECT_EQ(list.GetCurrentElement(), a);
    list.RemoveCurrentElement();
    EXPECT_EQ(list.GetCurrentElement(), nullptr);
    EXPECT_EQ(list.GetNextElement(), b) << "the cursor goes on where it stood";
    CRecogList empty;
    EXPECT_FALSE(empty.RewindToBeginning());
    EXPECT_EQ(empty.GetFirstElement(), nullptr);
    EXPECT_EQ(empty.GetNextElement(), nullptr);
}

TEST(RecogItem, APageLoadsBitonalGreyAndPictureOnce)
{
    CRecogItem item(PagePath("lines-150.tif").c_str(), 1, nullptr);
    ASSERT_TRUE(item.LoadImage(true));
    unsigned bits = 0;
    item.m_bitonal.GetImageDimensions(nullptr, nullptr, &bits);
    EXPECT_EQ(bits, 1u);
    item.m_grey.GetImageDimensions(nullptr, nullptr, &bits);
    EXPECT_EQ(bits, 8u);
    EXPECT_EQ(item.m_picture.Width(), 874);
    IMGSTRUCT* image = item.m_bitonal.GetImage();
    EXPECT_TRUE(item.LoadImage(true));
    EXPECT_EQ(item.m_bitonal.GetImage(), image) << "a loaded item is not read again";

    CRecogItem missing("/no/such/page.tif", 1, nullptr);
    EXPECT_FALSE(missing.LoadImage(true));
    CRecogItem noPage(PagePath("lines-150.tif").c_str(), 2, nullptr);
    EXPECT_FALSE(noPage.LoadImage(true));
    CRecogItem header("/dummy", 0, new CRecogList);
    EXPECT_FALSE(header.LoadImage(true));
    EXPECT_TRUE(header.IsGroup());
}

// A page that does not load says why, for the user.
TEST(RecogItem, APageThatDoesNotLoadSaysWhy)
{
    // A page whose compressed rows are garbage (its header and directory
    // whole), as a file overwritten half way would be.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qn-recog-item-why";
    std::filesystem::create_directories(folder);
    const std::string garbled = (folder / "garbled.tif").string();
    {
        std::ifstream in(PagePath("short/short-grey.tif"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 8u);
        uint32_t directory = 0;
        std::memcpy(&directory, bytes.data() + 4, 4);   // a little-endian file
        ASSERT_LT(directory, bytes.size());
        std::fill(bytes.begin() + 8, bytes.begin() + directory, '\xff');
        std::ofstream(garbled, std::ios::binary) << bytes;
    }
    struct Case
    {
        std::string path;
        int page;
        const char* why;
    };
    for (const Case& c : {Case{PagePath("short/short-grey.tif"), 1, nullptr},
                          Case{"/no/such/page.tif", 1, "the file is not there"},
                          Case{garbled, 1, "the file cannot be decoded"},
                          Case{PagePath("lines-150.tif"), 2, "the file cannot be decoded"}}) {
        SCOPED_TRACE(c.path + " p. " + std::to_string(c.page));
        CRecogItem item(c.path.c_str(), c.page, nullptr);
        EXPECT_EQ(item.LoadImage(true), c.why == nullptr);
        if (c.why == nullptr)
            EXPECT_EQ(item.LoadFailure(), nullptr);
        else
            EXPECT_STREQ(item.LoadFailure(), c.why);
    }
    std::filesystem::remove_all(folder);
}

// The bitonal page made grey, its levels varying along the rows so that
// bytes put in the wrong place show.
Pix* VariedGrey(Pix* page)
{
    const int w = pixGetWidth(page);
    const int h = pixGetHeight(page);
    Pix* grey = pixCreate(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            l_uint32 ink = 0;
            pixGetPixel(page, x, y, &ink);
            pixSetPixel(grey, x, y, ink != 0 ? static_cast<l_uint32>((x + y) % 40) : 200u + (x * 7 + y * 3) % 56);
        }
    return grey;
}

// The picture for the text engines of a PNG page is made from the page's
// decoding: it must be what Leptonica reads from the file (pixels, depth,
// resolution), for grey pages with and without a resolution, and pictures of
// other kinds are still read by Leptonica.  The grey levels vary along the
// rows so that bytes put in the wrong place show.
TEST(RecogItem, APngPagesPictureIsWhatLeptonicaReadsFromTheFile)
{
    Pix* page = pixRead(PagePath("lines-150.tif").c_str());
    ASSERT_NE(page, nullptr);
    const int w = pixGetWidth(page);
    const int h = pixGetHeight(page);
    Pix* grey = VariedGrey(page);
    Pix* colour = pixConvertTo32(grey);
    // Colour, so that red, green and blue put in the wrong bytes show.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 5)
            pixSetRGBPixel(colour, x, y, x % 256, y % 256, (x + y) % 256);
    struct Case
    {
        const char* name;
        Pix* pix;
        int resolution;
    };
    const std::string folder = ::testing::TempDir() + "png-pages";
    std::filesystem::create_directories(folder);
    for (const Case& c : {Case{"grey 300", grey, 300}, Case{"grey 72", grey, 72}, Case{"grey without", grey, 0},
                          Case{"bitonal", page, 150}, Case{"colour", colour, 150}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/page.png";
        pixSetResolution(c.pix, c.resolution, c.resolution);
        pixSetText(c.pix, c.name);
        ASSERT_EQ(pixWrite(path.c_str(), c.pix, IFF_PNG), 0);
        CRecogItem item(path.c_str(), 1, nullptr);
        ASSERT_TRUE(item.LoadImage(true));
        Pix* read = pixRead(path.c_str());
        ASSERT_NE(read, nullptr);
        Pix* made = item.m_picture.Get();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(pixGetDepth(made), pixGetDepth(read));
        EXPECT_EQ(pixGetColormap(made) != nullptr, pixGetColormap(read) != nullptr);
        EXPECT_EQ(pixGetXRes(made), pixGetXRes(read));
        EXPECT_EQ(pixGetYRes(made), pixGetYRes(read));
        EXPECT_EQ(pixGetInputFormat(made), pixGetInputFormat(read));
        EXPECT_EQ(pixGetSpp(made), pixGetSpp(read));
        EXPECT_STREQ(pixGetText(made), pixGetText(read));
        l_int32 same = 0;
        ASSERT_EQ(pixEqual(made, read, &same), 0);
        EXPECT_EQ(same, 1) << "the pixels Leptonica reads";
        pixDestroy(&read);
    }
    std::filesystem::remove_all(folder);
    pixDestroy(&colour);
    pixDestroy(&grey);
    pixDestroy(&page);
}

// Likewise for a TIFF page: a grey page is kept as the loading decoded it
// and its picture is made from that, which must be what Leptonica reads
// from the page in memory (pixels, resolution, description, input format)
// with each compression, and on the second page of a file; pages of other
// kinds are still read by Leptonica.
TEST(RecogItem, AGreyTiffPagesPictureIsWhatLeptonicaReadsFromThePage)
{
    Pix* page = pixRead(PagePath("lines-150.tif").c_str());
    ASSERT_NE(page, nullptr);
    Pix* grey = VariedGrey(page);
    Pix* colour = pixConvertTo32(grey);
    struct Case
    {
        const char* name;
        Pix* pix;
        int resolution;
        l_int32 format;
        bool kept;
        bool secondPage;
    };
    const std::string folder = ::testing::TempDir() + "tiff-pages";
    std::filesystem::create_directories(folder);
    for (const Case& c :
         {Case{"grey lzw 300", grey, 300, IFF_TIFF_LZW, true, false},
          Case{"grey packbits 72", grey, 72, IFF_TIFF_PACKBITS, true, false},
          Case{"grey zip without", grey, 0, IFF_TIFF_ZIP, true, false},
          Case{"grey plain 200", grey, 200, IFF_TIFF, true, false},
          Case{"grey second page", grey, 300, IFF_TIFF_LZW, true, true},
          Case{"bitonal", page, 150, IFF_TIFF_G4, false, false},
          Case{"colour", colour, 150, IFF_TIFF_LZW, false, false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/page.tif";
        pixSetResolution(c.pix, c.resolution, c.resolution);
        pixSetText(c.pix, c.name);
        if (c.secondPage) {
            ASSERT_EQ(pixWriteTiff(path.c_str(), page, IFF_TIFF_G4, "w"), 0);
            ASSERT_EQ(pixWriteTiff(path.c_str(), c.pix, c.format, "a"), 0);
        } else {
            ASSERT_EQ(pixWriteTiff(path.c_str(), c.pix, c.format, "w"), 0);
        }
        const int number = c.secondPage ? 2 : 1;
        DecodedPng decoded;
        unsigned short code = 0;
        int pages = 0;
        IMGSTRUCT* loaded = LoadOneImgCompBW(path.c_str(), number, 0, &code, &pages, &decoded);
        ASSERT_NE(loaded, nullptr);
        FreeImg(loaded);
        EXPECT_EQ(decoded.tiff.has_value(), c.kept);
        CRecogItem item(path.c_str(), number, nullptr);
        ASSERT_TRUE(item.LoadImage(true));
        // As the item's picture was read from the file.
        QNPix fromFile;
        ASSERT_TRUE(fromFile.Load(path, number - 1));
        Pix* read = fromFile.Get();
        Pix* made = item.m_picture.Get();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(pixGetDepth(made), pixGetDepth(read));
        EXPECT_EQ(pixGetColormap(made) != nullptr, pixGetColormap(read) != nullptr);
        EXPECT_EQ(pixGetXRes(made), pixGetXRes(read));
        EXPECT_EQ(pixGetYRes(made), pixGetYRes(read));
        EXPECT_EQ(pixGetInputFormat(made), pixGetInputFormat(read));
        EXPECT_EQ(pixGetSpp(made), pixGetSpp(read));
        EXPECT_STREQ(pixGetText(made), pixGetText(read));
        l_int32 same = 0;
        ASSERT_EQ(pixEqual(made, read, &same), 0);
        EXPECT_EQ(same, 1) << "the pixels Leptonica reads";
    }
    std::filesystem::remove_all(folder);
    pixDestroy(&colour);
    pixDestroy(&grey);
    pixDestroy(&page);
}

// --- The page record --------------------------------------------------------------

struct RunFixture
{
    RunFixture() { target.CreateScoreEmpty(nullptr); }
    CScore target;
    CRecogList list;
    RunSettings settings;
};

TEST(RecognitionPages, PartHeadersMarkTheNextPageAndAreNeverHandedOut)
{
    RunFixture f;
    f.list.AddTail(new CRecogItem("/dummy", 0, new CRecogList));
    CRecognition onlyHeader(&f.target, &f.list, nullptr);
    CRecogThreadWorker worker(&onlyHeader, 0);
    RECOGNIZED_PAGE_INFO page;
    ASSERT_TRUE(f.list.RewindToBeginning());
    EXPECT_FALSE(onlyHeader.GetNextImage(page, worker, false));

    for (const char* name : {"lines-150.tif", "piano-150.tif"}) {
        auto* item = new CRecogItem(PagePath(name).c_str(), 1, nullptr);
        ASSERT_TRUE(item->LoadImage(true));
        f.list.AddTail(item);
    }
    f.settings.SetBool(517, false);
    f.settings.SetBool(515, true);
    CRecognition run(&f.target, &f.list, nullptr);
    ASSERT_TRUE(f.list.RewindToBeginning());
    ASSERT_TRUE(run.GetNextImage(page, worker, false));
    EXPECT_TRUE(page.startsPart);
    EXPECT_STREQ(page.fileName, PagePath("lines-150.tif").c_str());
    EXPECT_EQ(page.pageNumber, 1);
    EXPECT_EQ(page.fixedMode, 4);
    EXPECT_EQ(page.tuplets, 0);
    EXPECT_EQ(page.singleDigits, 1);
    EXPECT_EQ(page.firstAttempt, 1);
    EXPECT_EQ(worker.m_images.bitmap, page.bitonalDib);
    ASSERT_TRUE(run.GetNextImage(page, worker, false));
    EXPECT_FALSE(page.startsPart);
    EXPECT_TRUE(run.DeleteImage(page));
    EXPECT_EQ(page.item, nullptr);
    EXPECT_FALSE(run.GetNextImage(page, worker, false));
}

// A loaded item of the given size and resolution (white pages).
CRecogItem* BlankItem(int width, int height, int ppm)
{
    auto* item = new CRecogItem("blank.tif", 1, nullptr);
    item->m_bitonal.CreateEmpty(width, height, 1);
    item->m_grey.Copy(item->m_bitonal);
    CGear::ConvertToGray(item->m_grey.GetImageHandle());
    item->m_picture.Reset(pixCreate(8, 8, 1));
    for (CGear* gear : {&item->m_bitonal, &item->m_grey}) {
        gear->GetDIBPtr()->bmiHeader.biXPelsPerMeter = ppm;
        gear->GetDIBPtr()->bmiHeader.biYPelsPerMeter = ppm;
    }
    return item;
}

TEST(RecognitionPages, LowResolutionWidePagesGetTheResolutionThatFitsLetter)
{
    struct Case
    {
        int width, height, ppm, expectedPpm;
    };
    // 150 dpi: 1275 / 150 = 8.5 in -> 157 dpi, 6181 ppm; 200 dpi and no
    // resolution stay.
    for (const Case& c : {Case{1275, 1650, 5906, 6181}, Case{1700, 2200, 7874, 7874}, Case{1275, 1650, 0, 0},
                          Case{1000, 1650, 5906, 5906}}) {
        SCOPED_TRACE(c.ppm);
        RunFixture f;
        f.list.AddTail(BlankItem(c.width, c.height, c.ppm));
        CRecognition run(&f.target, &f.list, nullptr);
        CRecogThreadWorker worker(&run, 0);
        RECOGNIZED_PAGE_INFO page;
        f.list.RewindToBeginning();
        ASSERT_TRUE(run.GetNextImage(page, worker, false));
        EXPECT_EQ(page.bitonalDib->bmiHeader.biXPelsPerMeter, c.expectedPpm);
        EXPECT_EQ(page.bitonalDib->bmiHeader.biYPelsPerMeter, c.expectedPpm);
        EXPECT_EQ(f.list.GetAt(0)->m_grey.GetDIBPtr()->bmiHeader.biXPelsPerMeter, c.expectedPpm);
    }
}

TEST(RecognitionPages, PageFormAndOrientationFollowTheListsLargestPage)
{
    struct Case
    {
        double width, height;
        int form, landscape;
    };
    for (const Case& c : {Case{8.5, 11.0, 0, 0}, Case{11.0, 8.5, 0, 1}, Case{8.27, 11.69, 1, 0},
                          Case{8.5, 14.0, 2, 0}, Case{11.0, 17.0, 3, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        RunFixture f;
        f.list.AddTail(BlankItem(600, 800, 11811));
        f.list.m_dMaxPageWidth = c.width;
        f.list.m_dMaxPageHeight = c.height;
        CRecognition run(&f.target, &f.list, nullptr);
        CRecogThreadWorker worker(&run, 0);
        RECOGNIZED_PAGE_INFO page;
        f.list.RewindToBeginning();
        ASSERT_TRUE(run.GetNextImage(page, worker, false));
        EXPECT_EQ(page.pageForm, c.form);
        EXPECT_EQ(page.landscape, c.landscape);
    }
}

TEST(RecognitionPages, APathLongerThanTheRecordIsPassedOver)
{
    RunFixture f;
    CRecogItem* item = BlankItem(600, 800, 11811);
    f.list.AddTail(new CRecogItem(std::string(300, 'x').c_str(), 1, nullptr));
    f.list.GetAt(0)->m_bitonal.Copy(item->m_bitonal);
    f.list.GetAt(0)->m_grey.Copy(item->m_grey);
    f.list.GetAt(0)->m_picture.Reset(pixCreate(8, 8, 1));
    f.list.AddTail(item);
    CRecognition run(&f.target, &f.list, nullptr);
    CRecogThreadWorker worker(&run, 0);
    RECOGNIZED_PAGE_INFO page;
    f.list.RewindToBeginning();
    ASSERT_TRUE(run.GetNextImage(page, worker, false));
    EXPECT_EQ(page.item, item);
    EXPECT_TRUE(page.startsPart);
}

// --- The workers ---------------------------------------------------------------------

// Runs the recognition off the GUI thread, as the document's progress
// worker does; the page recognizer and the answers are the test's.
bool RunOffTheGuiThread(CRecognition& run)
{
    bool result = false;
    std::thread worker([&] { result = run.Recognize(nullptr); });
    worker.join();
    return result;
}

// Each page builds a page of one system with (page's index) staves.
bool BuildPageOfStaves(CRecogRoutines& context, const RECOGNIZED_PAGE_INFO* page, int staves)
{
    auto descr = MakePageDescr(EvenPage(1, staves));
    context.pageBuilder->BeginPage(page->fileName, page->pageNumber, CPageInfo(), 300);
    context.pageBuilder->CreatePageStructure(descr.get());
    context.pageBuilder->EndPage();
    return true;
}

// A list of part headers each followed by a page; page i (from 1) is told
// by its file name "blank.tif" and position.
void FillList(CRecogList& list, int pages)
{
    for (int i = 0; i < pages; ++i) {
        list.AddTail(new CRecogItem("/dummy", 0, new CRecogList));
        CRecogItem* item = BlankItem(600, 800, 11811);
        list.AddTail(item);
    }
}

int PageIndex(const CRecogList& list, const RECOGNIZED_PAGE_INFO* page)
{
    for (int i = 0, n = 0; i < list.GetCount(); ++i) {
        if (list.GetAt(i)->IsGroup())
            continue;
        ++n;
        if (list.GetAt(i) == page->item)
            return n;
    }
    return -1;
}

class RecognitionWorkers : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CRecognition::SetPageRecognizer({});
        CRecognition::SetWorkerCount(0);
        SetRecogMainThreadRunner({});
    }
    // Boxes are answered on the asking thread through the modal seam.
    void AnswerBoxes(int answer)
    {
        SetRecogMainThreadRunner([](const std::function<void()>& fn) {
            fn();
            return true;
        });
        m_answerer = std::make_unique<ScopedModalAnswerer>([this, answer](const ModalRequest& request) {
            std::lock_guard<std::mutex> lock(m_boxLock);
            m_boxes.push_back(request.text.toStdString());
            return QVariant(answer);
        });
    }
    std::unique_ptr<ScopedModalAnswerer> m_answerer;
    std::mutex m_boxLock;
    std::vector<std::string> m_boxes;
};

TEST_F(RecognitionWorkers, PagesMergeInListOrderWhateverOrderTheyFinish)
{
    for (const int workers : {1, 2, 8}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        RunFixture f;
        constexpr int kPages = 6;
        FillList(f.list, kPages);
        CRecognition::SetWorkerCount(workers);
        CRecognition::SetPageRecognizer([&](CRecogRoutines& context, RECOGNIZED_PAGE_INFO* page, CProgressInterface*) {
            const int i = PageIndex(f.list, page);
            // Earlier pages take longer, so later ones finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * (kPages - i)));
            return BuildPageOfStaves(context, page, i);
        });
        CRecognition run(&f.target, &f.list, nullptr);
        ASSERT_TRUE(RunOffTheGuiThread(run));
        ASSERT_EQ(f.target.GetPartCount(), kPages);
        for (int p = 0; p < kPages; ++p)
            EXPECT_EQ(f.target.GetPart(p)->GetSystemManager()->GetNumOfNoOssiaStaffs(), p + 1) << "part " << p;
        // Each worker started has its count of pages taken; together the
        // pages of the list, once each.
        const std::vector<int> taken = CRecognition::GetLastRunPages();
        EXPECT_EQ(taken.size(), static_cast<std::size_t>(workers));
        EXPECT_EQ(std::accumulate(taken.begin(), taken.end(), 0), kPages);
    }
}

TEST_F(RecognitionWorkers, OnePageAndManyWorkersMergesOnce)
{
    RunFixture f;
    FillList(f.list, 1);
    CRecognition::SetWorkerCount(8);
    std::atomic<int> calls{0};
    CRecognition::SetPageRecognizer([&](CRecogRoutines& context, RECOGNIZED_PAGE_INFO* page, CProgressInterface*) {
        ++calls;
        return BuildPageOfStaves(context, page, 2);
    });
    CRecognition run(&f.target, &f.list, nullptr);
    ASSERT_TRUE(RunOffTheGuiThread(run));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(f.target.GetPartCount(), 1);
}

TEST_F(RecognitionWorkers, AFailedPageIsSkippedOnOkAndEndsTheRunOnCancel)
{
    for (const int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        m_boxes.clear();
        AnswerBoxes(answer);
        RunFixture f;
        FillList(f.list, 3);
        CRecognition::SetWorkerCount(1);
        CRecognition::SetPageRecognizer([&](CRecogRoutines& context, RECOGNIZED_PAGE_INFO* page, CProgressInterface*) {
            const int i = PageIndex(f.list, page);
            return i != 2 && BuildPageOfStaves(context, page, i);
        });
        CRecognition run(&f.target, &f.list, nullptr);
        const bool result = RunOffTheGuiThread(run);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], "Recognition failed for page blank.tif, p. 1");
        if (answer == IDOK) {
            EXPECT_TRUE(result);
            ASSERT_EQ(f.target.GetPartCount(), 2);
            EXPECT_EQ(f.target.GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 1);
            EXPECT_EQ(f.target.GetPart(1)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 3);
        } else {
            EXPECT_FALSE(result);
            EXPECT_EQ(f.target.GetPartCount(), 0) << "nothing is merged";
        }
        m_answerer.reset();
    }
}

// The program's own page entry says why a page failed: a page of no staff
// lines (a blank page) is named with its reason; a stage that throws gives
// what it threw.
TEST_F(RecognitionWorkers, AFailedPageIsNamedWithItsReason)
{
    AnswerBoxes(IDOK);
    {
        RunFixture f;
        FillList(f.list, 1);
        CRecognition::SetWorkerCount(1);
        CRecognition run(&f.target, &f.list, nullptr);
        RunOffTheGuiThread(run);
        EXPECT_EQ(m_boxes, std::vector<std::string>{"Recognition failed for page blank.tif, p. 1: no staves were found on it"});
    }
    m_boxes.clear();
    {
        RunFixture f;
        FillList(f.list, 1);
        CRecognition::SetPageRecognizer([&](CRecogRoutines&, RECOGNIZED_PAGE_INFO*, CProgressInterface*) -> bool {
            throw std::runtime_error("stave cut");
        });
        CRecognition run(&f.target, &f.list, nullptr);
        RunOffTheGuiThread(run);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].rfind("Recognition failed for page blank.tif, p. 1: ", 0), 0u) << m_boxes[0];
        EXPECT_NE(m_boxes[0].find("stave cut"), std::string::npos) << m_boxes[0];
    }
}

TEST_F(RecognitionWorkers, ASkewedPageIsTurnedAndTriedOnceMore)
{
    struct Case
    {
        bool secondSucceeds;
        int attempts;
        bool asked;
    };
    for (const Case& c : {Case{true, 2, false}, Case{false, 2, true}}) {
        SCOPED_TRACE(c.secondSucceeds);
        m_boxes.clear();
        AnswerBoxes(IDOK);
        RunFixture f;
        FillList(f.list, 1);
        CRecognition::SetWorkerCount(1);
        std::vector<int> firstAttempts;
        CRecognition::SetPageRecognizer([&](CRecogRoutines& context, RECOGNIZED_PAGE_INFO* page, CProgressInterface*) {
            firstAttempts.push_back(page->firstAttempt);
            if (page->firstAttempt == 1) {
                page->skew = 40;
                return false;
            }
            page->skew = 40;  // asking again changes nothing: one turn only
            return c.secondSucceeds && BuildPageOfStaves(context, page, 1);
        });
        CRecognition run(&f.target, &f.list, nullptr);
        RunOffTheGuiThread(run);
        EXPECT_EQ(firstAttempts, (std::vector<int>{1, 0}));
        EXPECT_EQ(!m_boxes.empty(), c.asked);
        m_answerer.reset();
    }
}

TEST_F(RecognitionWorkers, AThrowingStageFailsOnlyItsPage)
{
    AnswerBoxes(IDOK);
    RunFixture f;
    FillList(f.list, 3);
    CRecognition::SetWorkerCount(2);
    CRecognition::SetPageRecognizer([&](CRecogRoutines& context, RECOGNIZED_PAGE_INFO* page, CProgressInterface*) {
        const int i = PageIndex(f.list, page);
        if (i == 1)
            throw std::runtime_error("stave cut");
        if (i == 3)
            throw 7;
        return BuildPageOfStaves(context, page, i);
    });
    CRecognition run(&f.target, &f.list, nullptr);
    EXPECT_TRUE(RunOffTheGuiThread(run));
    EXPECT_EQ(m_boxes.size(), 2u);
    ASSERT_EQ(f.target.GetPartCount(), 1);
    EXPECT_EQ(f.target.GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(), 2);
}

// The rest, marks, trill and note pages through the program's own page
// recognizer, on four workers at once (the ThreadSanitizer check of the
// symbol passes runs this: scripts/tsan-workers): each reaches the score,
// with its rests, arpeggios, trills and notes.
TEST_F(RecognitionWorkers, FourEngravedPagesOnFourWorkers)
{
    RunFixture f;
    const char* const names[] = {"rests/rests-300.tif", "marks/marks-300.tif", "trills/trills-300.tif",
                                 "notes/notes-300.tif"};
    constexpr int kPages = 4;
    for (const char* name : names) {
        f.list.AddTail(new CRecogItem("/dummy", 0, new CRecogList));
        auto* item = new CRecogItem(PagePath(name).c_str(), 1, nullptr);
        ASSERT_TRUE(item->LoadImage(true)) << name;
        f.list.AddTail(item);
    }
    CRecognition::SetWorkerCount(kPages);
    CRecognition run(&f.target, &f.list, nullptr);
    ASSERT_TRUE(RunOffTheGuiThread(run));
    ASSERT_EQ(f.target.GetPartCount(), kPages);
    int rests[kPages] = {}, arpeggios[kPages] = {}, trills[kPages] = {}, chords[kPages] = {};
    for (int p = 0; p < kPages; ++p) {
        const CSystemManager* manager = f.target.GetPart(p)->GetSystemManager();
        for (unsigned long i = 0; i < manager->GetNumOfSystems(); ++i)
            for (int staff = 0; staff < manager->GetNumOfStaffs(); ++staff) {
                const CMeasure* m = manager->GetSystemRef(i)->GetMeasureRef(staff);
                if (m == nullptr)
                    continue;
                for (const CMeasureChunk* c = m->GetFirstChunk(CTrillChunkData::kBeginType); c != nullptr;
                     c = m->GetNextChunk(c, CTrillChunkData::kBeginType))
                    ++trills[p];
                for (CMeasureChunk* c : m->GetChunks()) {
                    const auto* event = dynamic_cast<const CVerticalEventChunk*>(c);
                    if (event == nullptr)
                        continue;
                    arpeggios[p] += event->GetArpeggio() != nullptr ? 1 : 0;
                    for (const CDurationChunk* voice : event->GetVoices()) {
                        const bool rest = dynamic_cast<const CRestChunk*>(voice) != nullptr;
                        rests[p] += rest ? 1 : 0;
                        chords[p] += rest ? 0 : 1;
                    }
                }
            }
    }
    EXPECT_GT(rests[0], 0) << "the rest page";
    EXPECT_GT(arpeggios[1], 0) << "the marks page";
    EXPECT_GT(trills[2], 0) << "the trill page";
    EXPECT_GT(chords[3], 0) << "the note page";
}

// The pages of a list are loaded side by side as they are one at a time
// (the same bitonal pixels), every page told once to the caller; a caller
// that says stop gets false, is told of no page after it, and the pages
// not begun stay unloaded.  Grey scans among them (one with impulse noise,
// which is cleaned before the threshold, one blurred) take the grey road
// on several workers at once.
TEST_F(RecognitionWorkers, PagesLoadSideBySideAsOneAtATimeAndStopWhenTold)
{
    const char* const names[] = {"rests/rests-300.tif", "marks/marks-300.tif", "trills/trills-300.tif",
                                 "notes/notes-300.tif", "real/guitar-octave-clef-salt-and-pepper.tif",
                                 "real/cello-flagged-note-over-a-beam-blurred.tif"};
    std::vector<std::unique_ptr<CRecogItem>> alone;
    std::vector<std::unique_ptr<CRecogItem>> together;
    std::vector<CRecogItem*> items;
    for (int copy = 0; copy < 3; ++copy)
        for (const char* name : names) {
            alone.push_back(std::make_unique<CRecogItem>(PagePath(name).c_str(), 1, nullptr));
            ASSERT_TRUE(alone.back()->LoadImage(true)) << name;
            together.push_back(std::make_unique<CRecogItem>(PagePath(name).c_str(), 1, nullptr));
            items.push_back(together.back().get());
        }
    int told = 0;
    ASSERT_TRUE(LoadPagesSideBySide(items, 4, [&told] {
        ++told;
        return true;
    }));
    EXPECT_EQ(told, static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(items[i]->IsLoaded());
        const IMGSTRUCT* a = alone[i]->GetImage();
        const IMGSTRUCT* b = items[i]->GetImage();
        ASSERT_EQ(GetWidth(a), GetWidth(b));
        ASSERT_EQ(GetHeight(a), GetHeight(b));
        ASSERT_EQ(GetImgBitmapSize(a), GetImgBitmapSize(b));
        EXPECT_EQ(std::memcmp(a->bits, b->bits, static_cast<std::size_t>(GetImgBitmapSize(a))), 0);
    }

    std::vector<std::unique_ptr<CRecogItem>> stopped;
    std::vector<CRecogItem*> stoppedItems;
    for (int copy = 0; copy < 3; ++copy)
        for (const char* name : names) {
            stopped.push_back(std::make_unique<CRecogItem>(PagePath(name).c_str(), 1, nullptr));
            stoppedItems.push_back(stopped.back().get());
        }
    told = 0;
    EXPECT_FALSE(LoadPagesSideBySide(stoppedItems, 2, [&told] { return ++told < 2; }));
    EXPECT_EQ(told, 2);
    const auto loaded = std::count_if(stoppedItems.begin(), stoppedItems.end(),
                                      [](const CRecogItem* item) { return item->IsLoaded(); });
    EXPECT_GE(loaded, 2);
    EXPECT_LE(loaded, 2 + 2);
    EXPECT_TRUE(LoadPagesSideBySide({}, 4, [] { return false; }));
}

// The pixels of a scan's rows, without the bits that fill each row beyond
// the page's width (which the readers leave as they come).
std::vector<unsigned char> PixelsOf(const CAssociatedImagePage& scan)
{
    std::vector<unsigned char> pixels;
    if (scan.GetHeight() == 0)
        return pixels;
    const std::size_t rowBytes = scan.GetBits().size() / scan.GetHeight();
    const std::size_t whole = scan.GetWidth() / 8;
    const unsigned tail = scan.GetWidth() % 8;
    for (std::size_t y = 0; y < scan.GetHeight(); ++y) {
        const unsigned char* row = scan.GetBits().data() + y * rowBytes;
        pixels.insert(pixels.end(), row, row + whole);
        if (tail != 0)
            pixels.push_back(static_cast<unsigned char>(row[whole] & (0xFF << (8 - tail))));
    }
    return pixels;
}

// The part keeps the scan of each page it was recognized from: the page
// the run read, not the file as it is when the page is written.  The file is
// replaced by another page after the loading; the part's scan must still be
// the page recognized, as the file gave it (its rows, size, resolution and
// count of pages), for a straight page and for one the run turns.
TEST_F(RecognitionWorkers, ThePartsScanIsThePageTheRunReadEvenWhenTheFileChanged)
{
    AnswerBoxes(IDOK);
    struct Case
    {
        const char* page;
        const char* replacement;
    };
    const std::string folder = ::testing::TempDir() + "scan-as-read";
    std::filesystem::create_directories(folder);
    for (const Case& c : {Case{"lines-300.tif", "piano-300.tif"}, Case{"piano-rot2.tif", "lines-300.tif"}}) {
        SCOPED_TRACE(c.page);
        const std::string path = folder + "/page.tif";
        std::filesystem::copy_file(PagePath(c.page), path, std::filesystem::copy_options::overwrite_existing);
        RunFixture f;
        f.list.AddTail(new CRecogItem("/dummy", 0, new CRecogList));
        auto* item = new CRecogItem(path.c_str(), 1, nullptr);
        ASSERT_TRUE(item->LoadImage(true));
        f.list.AddTail(item);
        std::filesystem::copy_file(PagePath(c.replacement), path, std::filesystem::copy_options::overwrite_existing);
        CRecognition::SetWorkerCount(1);
        CRecognition run(&f.target, &f.list, nullptr);
        ASSERT_TRUE(RunOffTheGuiThread(run));
        ASSERT_EQ(f.target.GetPartCount(), 1);
        const CAssociatedImagePage* scan = f.target.GetPart(0)->GetImages().GetEntry(0);
        ASSERT_NE(scan, nullptr);
        CAssociatedImagePage asRead(PagePath(c.page), 0);
        ASSERT_TRUE(asRead.Load(CString(), CString()));
        EXPECT_TRUE(scan->IsLoaded());
        EXPECT_EQ(scan->GetPath(), path);
        EXPECT_EQ(scan->GetPage(), 0);
        EXPECT_EQ(scan->GetWidth(), asRead.GetWidth());
        EXPECT_EQ(scan->GetHeight(), asRead.GetHeight());
        EXPECT_EQ(scan->GetResolution(), asRead.GetResolution());
        EXPECT_EQ(scan->GetPageCount(), asRead.GetPageCount());
        EXPECT_TRUE(PixelsOf(*scan) == PixelsOf(asRead)) << "the rows of the page recognized";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(RecognitionWorkers, TheRunRefusesTheGuiThreadAndAnEmptyList)
{
    RunFixture f;
    CRecognition empty(&f.target, &f.list, nullptr);
    EXPECT_FALSE(RunOffTheGuiThread(empty));
    FillList(f.list, 1);
    CRecognition run(&f.target, &f.list, nullptr);
    EXPECT_FALSE(run.Recognize(nullptr)) << "on the GUI thread";
    CRecognition noList(&f.target, nullptr, nullptr);
    EXPECT_FALSE(RunOffTheGuiThread(noList));
}

// --- The symbol passes on a synthetic page ------------------------------------------

// Two joined staves with five barline entries each (value 0 = 5), ready
// for the pipeline.
struct NotationPage
{
    NotationPage() : page(EvenPage(1, 2))
    {
        context.pageDescr = page.descr.get();
        context.SetResolution(300);
        context.pageHeader = MakeTiffStruct(2550, 3300, true);
        context.pageBuilder = page.creator.get();
        FillTwoStaveBarlines(table, *page.descr);
        std::memset(&record, 0, sizeof record);
    }
    short Run(CProgressInterface* progress = nullptr)
    {
        return context.RecognizePageNotation(page.descr.get(), &table, &record, progress);
    }
    PageFixture page;
    CRecogRoutines context{nullptr};
    BarlineTable table;
    RECOGNIZED_PAGE_INFO record;
};

int Count(const std::vector<std::string>& calls, const std::string& name)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

TEST(PageNotation, PassesRunInTheirOrderWithFifteenStepsAndTwelveChecks)
{
    RunSettings settings;
    NotationPage p;
    TakeStandInCalls();
    CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
    EXPECT_EQ(p.Run(&progress), 1);
    const std::vector<std::string> calls = TakeStandInCalls();
    EXPECT_EQ(p.context.pipelineSteps, 15);
    EXPECT_EQ(p.context.cancelChecks, 12);
    // The key search by projections is the real one: on this blank page it
    // adds no key.
    EXPECT_EQ(p.context.locPage.m_mgrKeySign.GetSymbolCount(), 0);
    // The time-signature search of slot 0 and of the columns and the network
    // search of every stave are the real ones (TimeSignatureDigitsTest.cpp,
    // TimeSignatureStaveSearchTest.cpp): on this blank page they enter
    // nothing.
    EXPECT_EQ(p.context.locPage.m_mgrTimeSign.GetSymbolCount(), 0);
    // The stave rectangles of step 9 are built for real and leave no call;
    // step 9's once-per-system walk is counted by the fret pass below.
    // The stem passes, the erasing and the arc search are real and leave no
    // call, and so is the jump search.
    EXPECT_EQ(Count(calls, "CLocPage::StoreStemsOnStave"), 0);
    EXPECT_EQ(Count(calls, "CLocMgrTimeSign::RecognizeInStave"), 0);
    EXPECT_EQ(p.context.locPage.m_pedalPed.GetPageDescr(), nullptr) << "setting 522 off";
    EXPECT_EQ(p.context.guitarSearches, 0) << "setting 513 at 0";
    EXPECT_EQ(Count(calls, "CLocPage::FindJumps"), 0);
    // The tablature pass is the real one: a page of five-line staves has
    // no fret numbers to read, and no pass is left a stand-in.
    EXPECT_TRUE(calls.empty()) << calls.front();
    // The first stave's clef and signature walk ends at the stave's end.
    EXPECT_EQ(p.table[0][0][3], 1) << "the first entry lies away from the stave's start";
}

TEST(PageNotation, SettingsSwitchThePedalAndFretPasses)
{
    RunSettings settings;
    settings.SetBool(522, true);
    settings.SetInt(513, 6);
    NotationPage p;
    TakeStandInCalls();
    EXPECT_EQ(p.Run(), 1);
    const std::vector<std::string> calls = TakeStandInCalls();
    // Only the early pass for pedal and dynamics marks gives the marks'
    // managers the page description.
    EXPECT_EQ(p.context.locPage.m_pedalPed.GetPageDescr(), p.page.descr.get());
    EXPECT_EQ(p.context.guitarSearches, 1);
}

TEST(PageNotation, CancellingAtEachOfTheTwelveChecksWritesNothing)
{
    RunSettings settings;
    for (int point = 1; point <= 12; ++point) {
        SCOPED_TRACE(point);
        NotationPage p;
        CRect clef(10, 10, 20, 40);
        p.context.locPage.m_mgrClef.Add(0, clef, 1);
        CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
        CRecogRoutines::SetCancelCheckHook([&](int check) {
            if (check == point)
                progress.Cancel();
        });
        TakeStandInCalls();
        EXPECT_EQ(p.Run(&progress), 0);
        CRecogRoutines::SetCancelCheckHook({});
        EXPECT_EQ(p.context.cancelChecks, point);
        EXPECT_EQ(p.context.locPage.m_mgrClef.GetSymbolCount(), 0) << "the recognition page is cleared";
    }
}

TEST(PageNotation, APageWithoutStavesAndMissingMemoryGiveZero)
{
    RunSettings settings;
    {
        NotationPage p;
        p.page.descr->staveCount = 0;
        CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
        EXPECT_EQ(p.Run(&progress), 0);
        EXPECT_EQ(p.context.pipelineSteps, 0) << "no sub-process opened";
    }
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.caption.toStdString() + "|" + request.text.toStdString());
        return QVariant(1);
    });
    SetRecogMainThreadRunner([](const std::function<void()>& fn) {
        fn();
        return true;
    });
    // The signature table of eight slots (7800 bytes each), then a list.
    for (const size_t failing : {size_t(8 * 7800), size_t(2008)}) {
        NotationPage p;
        SetRecogBlockFault([&](RecogBlockStep, size_t size) { return size != failing; });
        EXPECT_EQ(p.Run(), 0);
        SetRecogBlockFault({});
    }
    SetRecogMainThreadRunner({});
    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR|RecognizeSigns: Not enough memory.",
                                               "ERROR|RecognizeChords: Not enough memory."}));
}

TEST(PageNotation, StaveNeighboursSkipOssiasAndJoinBrokenSystems)
{
    auto descr = MakePageDescr(EvenPage(1, 5));
    descr->staves[1].ossia = 1;
    EXPECT_EQ(CRecogRoutines::StaveNeighbours(*descr, 2), std::make_pair(0, 3));
    EXPECT_EQ(CRecogRoutines::StaveNeighbours(*descr, 0), std::make_pair(-1, 2));
    descr->staves[1].ossia = 0;
    descr->staves[3].brokenFlags = 0x10 | 0x20;
    descr->staves[4].brokenFlags = 0x10;
    EXPECT_EQ(CRecogRoutines::StaveNeighbours(*descr, 2), std::make_pair(1, -1));
    descr->staves[0].brokenFlags = 0x01;
    descr->staves[1].brokenFlags = 0x04 | 0x01;
    EXPECT_EQ(CRecogRoutines::StaveNeighbours(*descr, 2), std::make_pair(-1, -1));
}

// --- The page entry on an engraved page -----------------------------------------------

// The engraved page lines-300.tif loaded, a score with its builder's part
// begun, and a context writing into it.
struct LinesPageEntry
{
    CRecogItem item{PagePath("lines-300.tif").c_str(), 1, nullptr};
    CScore score;
    std::unique_ptr<CLocScoreCreator> builder;
    CRecogRoutines context{nullptr};
    bool loaded = false;

    LinesPageEntry()
    {
        loaded = item.LoadImage(true);
        score.CreateScoreEmpty(nullptr);
        builder = std::make_unique<CLocScoreCreator>(&score, nullptr);
        builder->BeginPart();
        context.pageBuilder = builder.get();
    }
    // The record of its page on a first attempt.
    RECOGNIZED_PAGE_INFO FirstAttempt()
    {
        RECOGNIZED_PAGE_INFO page;
        std::memset(&page, 0, sizeof page);
        std::strcpy(page.fileName, "lines-300.tif");
        page.pageNumber = 1;
        page.firstAttempt = 1;
        page.bitonalDib = item.m_bitonal.GetDIBPtr();
        page.greyImage = item.m_grey.GetImage();
        page.pix = item.m_picture.Get();
        return page;
    }
    size_t Systems() { return score.GetPart(0)->GetSystemManager()->GetNumOfSystems(); }
};

TEST(PageEntry, AnEngravedPageIsDetectedOpenedAndWritten)
{
    for (const bool ossias : {false, true}) {
        SCOPED_TRACE(ossias);
        RunSettings settings;
        settings.SetBool(529, ossias);
        LinesPageEntry entry;
        ASSERT_TRUE(entry.loaded);
        CScore& score = entry.score;
        CRecogRoutines& context = entry.context;
        RECOGNIZED_PAGE_INFO page = entry.FirstAttempt();
        TakeStandInCalls();
        EXPECT_TRUE(context.CallRecognition(&page, nullptr));
        EXPECT_EQ(context.resolution, 300);
        EXPECT_EQ(context.lineUnit, 4);
        EXPECT_EQ(context.sixthInch, 50);
        EXPECT_EQ(page.skew, 0);
        ASSERT_EQ(score.GetPartCount(), 1);
        EXPECT_GT(entry.Systems(), 0u) << "the page's lines were written";
        EXPECT_EQ(context.pageDescr, nullptr) << "the page blocks are released";
        // The ossia search is real (OssiaTest.cpp): the page has none.
        EXPECT_EQ(score.GetPart(0)->GetSystemManager()->GetNumOfNoOssiaStaffs(),
                  score.GetPart(0)->GetSystemManager()->GetNumOfStaffs());
        entry.builder->EndPart();
    }
}

TEST(PageEntry, ABarlineBufferThatCannotBeHadFailsThePageThroughTheMainThread)
{
    // The barline detection's column buffer is refused: the message is
    // asked on the main thread (its runner here) with its caption and the
    // page fails (the run drops its page score); the same context then
    // recognizes the page.
    LinesPageEntry entry;
    ASSERT_TRUE(entry.loaded);
    CRecogRoutines& context = entry.context;
    std::vector<std::string> boxes;
    int onMainThread = 0;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.caption.toStdString() + "|" + request.text.toStdString());
        return QVariant(1);
    });
    SetRecogMainThreadRunner([&](const std::function<void()>& fn) {
        ++onMainThread;
        fn();
        return true;
    });
    SetRecogBlockFault([&](RecogBlockStep, size_t size) {
        return size != (static_cast<size_t>(context.pageHeader.bytesPerRow) * 8 + 8) * sizeof(short);
    });
    RECOGNIZED_PAGE_INFO failing = entry.FirstAttempt();
    const bool failed = context.CallRecognition(&failing, nullptr);
    SetRecogBlockFault({});
    SetRecogMainThreadRunner({});
    EXPECT_FALSE(failed);
    EXPECT_EQ(boxes, (std::vector<std::string>{"ERROR|Get barlines: Not enough memory"}));
    EXPECT_EQ(onMainThread, 1);
    EXPECT_EQ(context.pageDescr, nullptr) << "the page blocks are released";
    const size_t before = entry.Systems();
    RECOGNIZED_PAGE_INFO again = entry.FirstAttempt();
    EXPECT_TRUE(context.CallRecognition(&again, nullptr));
    EXPECT_GT(entry.Systems(), before);
    entry.builder->EndPart();
}

TEST(PageEntry, GapPiecesWithinTwoLineUnitsOfABarlineGoToTheManager)
{
    // A barline at x 1000 with a line unit of 4: pieces from 992 to 1008
    // join it; the scan stops at the first piece past 1008.
    auto descr = MakePageDescr(EvenPage(1, 1));
    CRecogRoutines context(nullptr);
    context.SetResolution(300);
    BarlineTable bars{};
    BarlineTable pieces{};
    context.pageDescr = descr.get();
    context.barlineTable = &bars[0][0][0];
    context.spaceBarTable = &pieces[0][0][0];
    bars[0][0][kRowCount] = 2;
    bars[0][1][kBarLeft] = 1000;
    bars[0][1][kBarRight] = 1003;
    const short lefts[] = {980, 991, 992, 1000, 1008, 1009, 1000};
    pieces[0][0][kRowCount] = static_cast<short>(1 + std::size(lefts));
    for (std::size_t i = 0; i < std::size(lefts); ++i) {
        pieces[0][i + 1][kBarLeft] = lefts[i];
        pieces[0][i + 1][kBarRight] = static_cast<short>(lefts[i] + 3);
    }
    context.HandBarlinesToManager();
    // The barline and the pieces at 992, 1000 and 1008 (not the 1000 after
    // the stop).
    EXPECT_EQ(context.locPage.m_mgrBarline.GetSymbolCount(), 4);
    context.pageDescr = nullptr;
    context.barlineTable = nullptr;
    context.spaceBarTable = nullptr;
}

TEST(RecognitionDataCopy, TheSecondSearchRunsOnACopyAndPutsThePageBack)
{
    NotationPage p;
    CRecogItem* blank = BlankItem(600, 800, 11811);
    p.record.bitonalDib = blank->m_bitonal.GetDIBPtr();
    p.context.locPage.GetLocStave(0);
    p.context.locPage.GetLocStave(1);
    std::vector<vireo::Rect> found;
    RecognitionDataCopy copy(p.context.locPage, p.record, *p.page.descr, &p.table, found);
    TakeStandInCalls();
    EXPECT_EQ(copy.store(), 2);
    copy.run();
    copy.restore();
    EXPECT_TRUE(TakeStandInCalls().empty());
    EXPECT_EQ(p.record.bitonalDib, blank->m_bitonal.GetDIBPtr()) << "the page's own bitmap is back";
    EXPECT_TRUE(found.empty());
    // A pass that throws still puts the page's bitmap back: the tablature
    // pass of a six-line stave whose text engine fails.
    p.page.descr->staves[0].cuts[0].lineCount = 6;
    RecognitionDataCopy tablature(p.context.locPage, p.record, *p.page.descr, &p.table, found);
    CLocTABRecognizer::SetDefaultTextEngineMaker(
        []() -> std::unique_ptr<CTextOcr> { throw std::runtime_error("no text engine"); });
    tablature.store();
    EXPECT_THROW(tablature.run(), std::runtime_error);
    CLocTABRecognizer::SetDefaultTextEngineMaker({});
    EXPECT_EQ(p.record.bitonalDib, blank->m_bitonal.GetDIBPtr());
    delete blank;
}

TEST(PageEntry, AWidePageHeaderAndNoResolution)
{
    // 2550 pixels give 320 bytes a row; a page without resolution is taken
    // at 300 dpi.
    EXPECT_EQ(MakeTiffStruct(2550, 10, true).bytesPerRow, 320);
    CRecogItem* blank = BlankItem(600, 800, 0);
    CRecogRoutines context(nullptr);
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = blank->m_bitonal.GetDIBPtr();
    page.firstAttempt = 1;
    EXPECT_FALSE(context.CallRecognition(&page, nullptr)) << "no staff lines";
    EXPECT_EQ(page.skew, 0) << "a blank page shows no tilt to turn";
    EXPECT_EQ(context.resolution, 300);
    EXPECT_EQ(context.lineUnit, 4);
    EXPECT_EQ(context.sixthInch, 50);
    delete blank;
    // Resolutions are held within 50 to 2400 dpi; 11811 ppm is 300 dpi.
    for (const auto& [ppm, dpi] : {std::pair<int, int>{11811, 300}, {118110, 2400}, {1000, 50}}) {
        SCOPED_TRACE(ppm);
        CRecogItem* item = BlankItem(600, 800, ppm);
        page.bitonalDib = item->m_bitonal.GetDIBPtr();
        context.CallRecognition(&page, nullptr);
        EXPECT_EQ(context.resolution, dpi);
        delete item;
    }
}

TEST(PageEntry, APageTooSteepForTheStaffDetectionAsksToBeTurnedByItsInk)
{
    // Staff lines of two degrees leave the middle probe window too soon to
    // be taken for lines: no stave, so no stave skew.  The tilt of the ink
    // asks for the turn instead, once: the turned attempt asks no more.
    CRecogItem item(PagePath("barlines/barlines-single-rot2.tif").c_str(), 1, nullptr);
    ASSERT_TRUE(item.LoadImage(true));
    CRecogRoutines context(nullptr);
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = item.m_bitonal.GetDIBPtr();
    page.firstAttempt = 1;
    EXPECT_FALSE(context.CallRecognition(&page, nullptr));
    // One pixel of drop in about 29 (two degrees), descending to the right.
    EXPECT_GE(page.skew, 27);
    EXPECT_LE(page.skew, 31);
    EXPECT_EQ(context.pageDescr, nullptr) << "the page blocks are released";
    page.firstAttempt = 0;
    page.skew = 0;
    EXPECT_FALSE(context.CallRecognition(&page, nullptr)) << "no builder to write into";
    EXPECT_EQ(page.skew, 0);
}

TEST(PageEntry, TiltsTurnIntoSkewsOfThePageDescription)
{
    // Pixels of run per pixel of drop, the sign the direction; tilts too
    // small to matter or too large to be a scanner's are no skew.
    const std::pair<double, int> cases[] = {{2.0, 29}, {-2.0, -29}, {0.5, 115}, {1.0, 57}, {0.19, 0},
                                            {-0.1, 0},  {0.0, 0},    {10.0, 6},  {12.0, 0}, {-45.0, 0}};
    for (const auto& [degrees, skew] : cases)
        EXPECT_EQ(SkewOfTilt(degrees), skew) << degrees;
}

// A page recognized on a run whose other workers have no page of their own
// and help its passes (the neural bridge's classification, the join of
// leftover pairs) is the page a single worker makes, byte for byte.
class HelpedPages : public ::testing::TestWithParam<const char*>
{
protected:
    void TearDown() override { CRecognition::SetHelperCores(0); }
};

TEST_P(HelpedPages, AreThePagesOfOneWorker)
{
    const std::string path = std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/" + GetParam();
    WholePageRun alone(path, 1);
    ASSERT_TRUE(alone.recognized);
    EXPECT_EQ(CRecognition::GetLastRunHelpedItems(), 0);
    const std::vector<char> one = SaveScoreBytes(alone.score);
    // Six cores for the helpers, whatever else the machine is doing.
    CRecognition::SetHelperCores(6);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WholePageRun helped(path, 6);
        ASSERT_TRUE(helped.recognized);
        EXPECT_GT(CRecognition::GetLastRunHelpedItems(), 0) << "no pass was helped";
        EXPECT_TRUE(SaveScoreBytes(helped.score) == one) << "the helped page differs";
    }
}

// An engraved page of rests and whole notes, a song system with its rests,
// a piano system with rests between voices, beamed triplets whose numbers
// are read and an octave line between two systems.
INSTANTIATE_TEST_SUITE_P(Pages, HelpedPages,
                         ::testing::Values("rests/rests-300.tif", "real/piano-song-staccato-beside-a-rest.tif",
                                           "real/piano-rest-under-a-half-note.tif",
                                           "real/harpsichord-triplets-in-longer-beams.tif",
                                           "real/piano-octave-line-between-systems.tif"));

} // namespace
} // namespace qn::test
