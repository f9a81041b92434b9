// The staff detection on pages engraved by LilyPond (pages/, made by
// pages/make-pages.py) against what LilyPond drew: stave count and order,
// line rows, stave ends, systems and the skew of rotated copies.
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Run/RecogMessages.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTextStream>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

using namespace qn;

namespace {

struct TruthStave
{
    int x0 = 0;
    int x1 = 0;
    std::vector<int> ys;
};

struct StaffTruthPage
{
    std::string file;
    int dpi = 0;
    std::string kind;
    double angle = 0;
    int perSystem = 1;
    std::vector<TruthStave> staves;
};

std::string PagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/";
}

std::vector<StaffTruthPage> ReadStaffTruth()
{
    std::vector<StaffTruthPage> pages;
    QFile file(QString::fromStdString(PagesDir() + "truth.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts[0].startsWith('#'))
            continue;
        if (parts[0] == "page" && parts.size() >= 6) {
            StaffTruthPage page;
            page.file = parts[1].toStdString();
            page.dpi = parts[2].toInt();
            page.kind = parts[3].toStdString();
            page.angle = parts[4].toDouble();
            page.perSystem = parts[5].toInt();
            pages.push_back(page);
        } else if (parts[0] == "stave" && !pages.empty()) {
            TruthStave stave;
            stave.x0 = parts[1].toInt();
            stave.x1 = parts[2].toInt();
            for (int i = 3; i < parts.size(); ++i)
                stave.ys.push_back(parts[i].toInt());
            pages.back().staves.push_back(stave);
        }
    }
    return pages;
}

// The systems of a page description as stave counts, by the begin links.
std::vector<int> Systems(const PageDescr& page)
{
    std::vector<int> systems;
    for (int k = 0; k < page.staveCount; ++k) {
        if (k == 0 || !(page.staves[k - 1].beginFlags & kBeginJoinNext))
            systems.push_back(0);
        ++systems.back();
    }
    return systems;
}

struct Result
{
    std::string file;
    std::string kind;
    int dpi = 0;
    int expected = 0;
    int found = 0;
    bool order = false;
    int maxDy = 0;
    int maxStart = 0;
    int maxEnd = 0;
    bool systems = false;
    bool pairs = true;
    int skew = 0;
    double wantedSkew = 0;
};

Result Measure(const StaffTruthPage& truth, CRecogRoutines& context,
               PageStructureMethod method = PageStructureMethod::Handles)
{
    Result r;
    r.file = truth.file;
    r.kind = truth.kind;
    r.dpi = truth.dpi;
    IMGSTRUCT* image = LoadImg((PagesDir() + truth.file).c_str());
    EXPECT_NE(image, nullptr) << truth.file;
    if (image == nullptr)
        return r;
    const PageStructureResult done = RunPageStructure(context, image, truth.dpi, method);
    FreeImg(image);
    // The pieces may find no staff of five lines on a page: measured only.
    if (method == PageStructureMethod::Handles) {
        EXPECT_EQ(done, PageStructureResult::Done) << truth.file;
    }
    if (done != PageStructureResult::Done)
        return r;
    const PageDescr& page = *context.pageDescr;
    r.found = page.staveCount;
    r.skew = page.skew;
    if (truth.angle != 0)
        r.wantedSkew = 1.0 / std::tan(truth.angle * M_PI / 180.0);
    // The staves the tracing can find: three lines or more (the pieces find
    // staves of any number of lines).
    std::vector<const TruthStave*> wanted;
    std::vector<int> systemSizes;
    for (size_t i = 0; i < truth.staves.size(); ++i) {
        if (i % truth.perSystem == 0)
            systemSizes.push_back(0);
        if (truth.staves[i].ys.size() >= (method == PageStructureMethod::Pieces ? 1u : 3u)) {
            wanted.push_back(&truth.staves[i]);
            ++systemSizes.back();
        }
    }
    r.expected = static_cast<int>(wanted.size());
    if (truth.staves.empty())
        return r;
    if (getenv("QN_DUMP_PIECES") && method == PageStructureMethod::Pieces && truth.file == getenv("QN_DUMP_PIECES"))
        std::printf("%s", DescribePageDescr(page).c_str());
    r.order = r.found == r.expected;
    for (int k = 0; k < r.found && k < r.expected; ++k) {
        const StaveDescr& s = page.staves[k];
        const TruthStave& t = *wanted[k];
        if (s.cuts[0].lineCount != static_cast<int>(t.ys.size()))
            r.order = false;
        for (int c = 0; c < s.cutCount; ++c)
            for (int l = 0; l < s.cuts[c].lineCount && l < static_cast<int>(t.ys.size()); ++l)
                r.maxDy = std::max(r.maxDy, std::abs(s.cuts[c].lineY[l] - t.ys[l]));
        r.maxStart = std::max(r.maxStart, std::abs(s.startX - t.x0));
        r.maxEnd = std::max(r.maxEnd, std::abs(s.endX - t.x1));
    }
    r.systems = Systems(page) == systemSizes;
    if (page.staveCount > 0) {
        EXPECT_EQ(page.staves[0].beginFlags & kBeginJoinPrev, 0) << truth.file;
        EXPECT_EQ(page.staves[page.staveCount - 1].beginFlags & kBeginJoinNext, 0) << truth.file;
    }
    for (int k = 0; k < page.staveCount && truth.kind == "clean"; ++k) {
        EXPECT_EQ(page.staves[k].marginStart, 0) << truth.file << " " << k;
        EXPECT_EQ(page.staves[k].marginEnd, 0) << truth.file << " " << k;
    }
    if (truth.perSystem == 2)
        for (int k = 0; k + 1 < page.staveCount; k += 2)
            r.pairs &= (page.staves[k].endFlags & kEndJoinNext) && (page.staves[k + 1].endFlags & kEndJoinPrev);
    return r;
}

} // namespace

TEST(StaffPages, LilyPondPages)
{
    const std::vector<StaffTruthPage> pages = ReadStaffTruth();
    ASSERT_FALSE(pages.empty());
    CRecogRoutines context(nullptr);
    // The page of forty staves warns once; the others never.
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(1);
    });
    std::ostringstream table;
    table << "file                     dpi kind       staves  order  dy start end systems pairs skew (wanted)\n";
    for (const StaffTruthPage& truth : pages) {
        boxes.clear();
        const Result r = Measure(truth, context);
        char line[256];
        std::snprintf(line, sizeof line, "%-24s %3d %-10s %2d/%-2d  %-5s %3d %5d %3d %-7s %-5s %4d (%.1f)\n",
                      r.file.c_str(), r.dpi, r.kind.c_str(), r.found, r.expected, r.order ? "yes" : "no", r.maxDy,
                      r.maxStart, r.maxEnd, r.systems ? "yes" : "no", r.pairs ? "yes" : "no", r.skew, r.wantedSkew);
        table << line;
        const std::string what = truth.file;
        if (truth.staves.size() > kMaxStaves) {
            EXPECT_EQ(r.found, kMaxStaves) << what;
            ASSERT_EQ(boxes.size(), 1u) << what;
            EXPECT_EQ(boxes[0], "This version recognize up to 36 staves on page.");
            continue;
        }
        EXPECT_TRUE(boxes.empty()) << what;
        if (truth.kind == "rotated") {
            // The handle probe finds no lines steeper than about a degree.
            if (std::fabs(truth.angle) > 1.5)
                continue;
            EXPECT_GE(r.found, 8) << what;
            EXPECT_EQ(r.skew > 0, truth.angle > 0) << what;
            EXPECT_NEAR(r.skew, r.wantedSkew, std::fabs(r.wantedSkew) * 0.1) << what;
            continue;
        }
        if (truth.staves.empty())
            continue;
        const bool degraded = truth.kind != "clean";
        EXPECT_EQ(r.found, r.expected) << what;
        EXPECT_TRUE(r.order) << what;
        EXPECT_LE(r.maxDy, degraded ? 2 : 1) << what;
        EXPECT_LE(r.maxStart, truth.dpi >= 600 ? 5 : 3) << what;
        EXPECT_LE(r.maxEnd, 3) << what;
        EXPECT_TRUE(r.systems) << what;
        EXPECT_TRUE(r.pairs) << what;
    }
    std::printf("%s", table.str().c_str());
}

TEST(StaffPages, WorkersShowTheirMessagesThroughTheRunner)
{
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(1);
    });
    int requests = 0;
    SetRecogMainThreadRunner([&](const std::function<void()>& fn) {
        ++requests;
        fn();
        return true;
    });
    IMGSTRUCT* image = LoadImg((PagesDir() + "many-300.tif").c_str());
    ASSERT_NE(image, nullptr);
    PageStructureResult result = PageStructureResult::NoLines;
    std::thread worker([&] {
        CRecogRoutines context(nullptr);
        result = RunPageStructure(context, image, 300);
    });
    worker.join();
    SetRecogMainThreadRunner({});
    FreeImg(image);
    EXPECT_EQ(result, PageStructureResult::Done);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

// The staff-line pieces of the page-structure localizer against the
// handles on the same pages: staves found, their line rows and ends, systems.
TEST(StaffPages, PieceLocalizerAgainstTheHandles)
{
    const std::vector<StaffTruthPage> pages = ReadStaffTruth();
    ASSERT_FALSE(pages.empty());
    CRecogRoutines context(nullptr);
    ScopedModalAnswerer answerer([&](const ModalRequest&) { return QVariant(1); });
    std::ostringstream table;
    table << "file                     dpi kind        handles: staves order dy start end sys | pieces: staves order dy start end sys\n";
    int cleanHandles = 0, cleanPieces = 0, cleanWanted = 0;
    for (const StaffTruthPage& truth : pages) {
        if (truth.staves.empty() || truth.staves.size() > kMaxStaves)
            continue;
        const Result h = Measure(truth, context, PageStructureMethod::Handles);
        const Result p = Measure(truth, context, PageStructureMethod::Pieces);
        char line[256];
        std::snprintf(line, sizeof line,
                      "%-24s %3d %-10s %8d/%-2d %-3s %4d %5d %3d %-3s | %7d/%-2d %-3s %4d %5d %3d %-3s\n",
                      truth.file.c_str(), truth.dpi, truth.kind.c_str(), h.found, h.expected, h.order ? "yes" : "no",
                      h.maxDy, h.maxStart, h.maxEnd, h.systems ? "yes" : "no", p.found, p.expected,
                      p.order ? "yes" : "no", p.maxDy, p.maxStart, p.maxEnd, p.systems ? "yes" : "no");
        table << line;
        // The pieces find every stave of these pages, one-line staves
        // included, with their lines, ends and systems.
        const bool degraded = truth.kind != "clean";
        EXPECT_EQ(p.found, p.expected) << truth.file;
        EXPECT_TRUE(p.order) << truth.file;
        EXPECT_LE(p.maxDy, degraded ? 3 : 1) << truth.file;
        EXPECT_LE(p.maxStart, truth.dpi >= 600 ? 5 : 3) << truth.file;
        EXPECT_LE(p.maxEnd, 3) << truth.file;
        EXPECT_TRUE(p.systems) << truth.file;
        if (truth.kind == "clean") {
            cleanWanted += p.expected;
            cleanHandles += h.order ? h.found : 0;
            cleanPieces += p.order ? p.found : 0;
        }
    }
    table << "clean pages, staves found in order: handles " << cleanHandles << "/" << cleanWanted << ", pieces "
          << cleanPieces << "/" << cleanWanted << "\n";
    std::printf("%s", table.str().c_str());
    EXPECT_EQ(cleanPieces, cleanWanted);
}
