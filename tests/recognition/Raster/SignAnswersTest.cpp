// The clef, key and time searches of the engraved sign pages against the
// answers they gave when recorded: every start clef with its rectangle,
// every clef change, every candidate of the six key recognizer rows before
// their conflicts are resolved, and every time signature of the network
// search with its occurrences.  The searches are tuned for speed, and a
// faster search must answer exactly as the slower one did; a change of
// answers that is meant (a retrained network, a new rule) records them
// anew: QN_RECORD_SIGN_ANSWERS=1 writes the files instead of comparing.
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/KeySignature.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace qn {
namespace {

const char* const kPages[] = {"-300.tif", "-noise.tif", "-blur.tif"};

std::string AnswersFile(const std::string& what)
{
    return test::SignPagesDir() + "answers-" + what + ".txt";
}

// Compares the answers with the recorded ones, line by line; records them
// when asked to.
void Check(const std::string& what, const std::string& answers)
{
    const std::string file = AnswersFile(what);
    if (std::getenv("QN_RECORD_SIGN_ANSWERS") != nullptr) {
        std::ofstream(file) << answers;
        return;
    }
    std::ifstream in(file);
    ASSERT_TRUE(in.good()) << file;
    std::stringstream recorded;
    recorded << in.rdbuf();
    std::istringstream a(recorded.str()), b(answers);
    std::string x, y;
    int line = 1;
    for (;; ++line) {
        const bool more = static_cast<bool>(std::getline(a, x));
        const bool moreToo = static_cast<bool>(std::getline(b, y));
        if (!more && !moreToo)
            break;
        ASSERT_EQ(more ? x : "(end)", moreToo ? y : "(end)") << what << ", line " << line;
    }
}

std::string Rect(int l, int t, int r, int b)
{
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// The page through the staff detection with the networks over its image.
struct SignPage
{
    bool Load(const std::string& file)
    {
        if (!test::LoadStructuredPage(c, test::SignPagesDir() + file, 300))
            return false;
        networks.Attach(c);
        return true;
    }
    CRecogRoutines c{nullptr};
    test::PageNetworks networks;
};

TEST(SignAnswers, TheClefsOfTheEngravedPagesAsRecorded)
{
    std::string answers;
    for (const char* kind : kPages) {
        const std::string file = std::string("clefs") + kind;
        SignPage p;
        ASSERT_TRUE(p.Load(file)) << file;
        PageDescr& page = *p.c.pageDescr;
        answers += file + "\n";
        for (int k = 0; k < page.staveCount; ++k) {
            page.currentStave = k;
            page.staveCursor = &page.staves[k];
            QNRECT r{};
            const int code = p.c.BegClefRecognize(&r, nullptr, &page.staves[k], k);
            answers += "stave " + std::to_string(k) + " start " + std::to_string(code) + " " +
                       Rect(r.left, r.top, r.right, r.bottom) + "\n";
            test::ClefChangesAfter(p.c, k, r);
        }
        const CLocMgrClef& m = p.c.locPage.m_mgrClef;
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const CRect& r = m.GetSymbol(i)->rect;
            answers += "clef " + std::to_string(m.GetSymbol(i)->stave) + " kind " + std::to_string(m.GetKind(i)) +
                       " " + Rect(r.left, r.top, r.right, r.bottom) + "\n";
        }
    }
    Check("clefs", answers);
}

TEST(SignAnswers, TheKeyRecognizerRowsOfTheEngravedPagesAsRecorded)
{
    std::string answers;
    for (const std::string& name : {std::string("keys"), std::string("cancels")})
        for (const char* kind : kPages) {
            const std::string file = name + kind;
            SignPage p;
            ASSERT_TRUE(p.Load(file)) << file;
            test::StoreSticksAsThickSticks(p.c);
            CLocMgrKeySign& m = p.c.locPage.m_mgrKeySign;
            auto rows = std::make_unique<KeySignature[][CLocMgrKeySign::kRowCapacity]>(CLocMgrKeySign::kRows);
            int counts[CLocMgrKeySign::kRows] = {
                m.FindTrebleClefSharpsSignature(rows[0]), m.FindTrebleClefFlatsSiganture(rows[1]),
                m.FindBassClefSharpsSignature(rows[2]),   m.FindBassClefFlatsSignature(rows[3]),
                m.FindCClefSharpSignatures(rows[4]),      m.FindNaturalKeySignature(rows[5])};
            answers += file + "\n";
            for (int row = 0; row < CLocMgrKeySign::kRows; ++row)
                for (int i = 0; i < counts[row]; ++i) {
                    const KeySignature& k = rows[row][i];
                    answers += "row " + std::to_string(row) + " stave " + std::to_string(k.stave) + " clef " +
                               std::to_string(k.clef) + " kind " + std::to_string(k.kind) + " value " +
                               std::to_string(k.value) + " count " + std::to_string(k.count) + ":";
                    for (int a = 0; a < std::clamp(k.count, 0, 7); ++a) {
                        const vireo::Rect& r = k.rects[a];
                        answers += " " + Rect(r.x, r.y, r.width, r.height);
                    }
                    answers += "\n";
                }
            m.Recognize();
            for (int i = 0; i < m.GetSymbolCount(); ++i) {
                const auto* e = m.GetEntry(i);
                if (e == nullptr)
                    continue;
                answers += "key " + std::to_string(e->stave) + (e->flat ? " flats " : " sharps ") +
                           std::to_string(e->accCount) + " naturals " + std::to_string(e->naturalCount) + " " +
                           Rect(e->rect.left, e->rect.top, e->rect.right, e->rect.bottom) + "\n";
            }
        }
    Check("keys", answers);
}

TEST(SignAnswers, TheNetworkTimeSearchOfTheEngravedPagesAsRecorded)
{
    std::string answers;
    for (const char* kind : kPages) {
        const std::string file = std::string("times") + kind;
        SignPage p;
        ASSERT_TRUE(p.Load(file)) << file;
        test::StoreSticks(p.c, true);
        test::AddStartClefs(p.c);
        CLocMgrTimeSign& m = p.c.locPage.m_mgrTimeSign;
        m.Recognize();
        answers += file + "\n";
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const auto* e = m.GetEntry(i);
            if (e == nullptr)
                continue;
            answers += "time " + std::to_string(e->stave) + " " + std::to_string(e->numerator) + "/" +
                       std::to_string(e->denominator) + ":";
            for (const auto& [r, byNet] : e->occurrences)
                answers += " " + Rect(r.left, r.top, r.right, r.bottom) + (byNet ? " net" : "");
            answers += "\n";
        }
    }
    Check("times", answers);
}

} // namespace
} // namespace qn
