// Tuplets of an imported MusicXML file as they are drawn: every tuplet
// shows the number the file asks for (the actual count, both counts or
// none), its bracket stands close to its notes on their stems' side or on
// the side the file gives, clear of every stem end, and each of its notes
// draws its stem; one with neither bracket nor number is hidden.
#include "ImportedLayoutSupport.h"
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "Score/Spanning/TupletChunk.h"
#include "Score/Spanning/TupletChunkData.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// One note of a tuplet (divisions 12 per quarter); `tuplet` is written
// into its notations.
std::string Note(const char* step, int octave, const char* type, int duration, int actual, int normal,
                 const std::string& tuplet = std::string())
{
    std::ostringstream xml;
    xml << "<note><pitch><step>" << step << "</step><octave>" << octave << "</octave></pitch><duration>" << duration
        << "</duration><voice>1</voice><type>" << type << "</type><time-modification><actual-notes>" << actual
        << "</actual-notes><normal-notes>" << normal << "</normal-notes></time-modification>";
    if (!tuplet.empty())
        xml << "<notations>" << tuplet << "</notations>";
    xml << "</note>";
    return xml.str();
}

const char* const kStop = "<tuplet number=\"1\" type=\"stop\"/>";

std::string Group(const std::vector<std::pair<const char*, int>>& pitches, const char* type, int duration,
                  int actual, int normal, const std::string& start)
{
    std::string xml;
    for (std::size_t i = 0; i < pitches.size(); ++i)
        xml += Note(pitches[i].first, pitches[i].second, type, duration, actual, normal,
                    i == 0 ? start : i + 1 == pitches.size() ? std::string(kStop) : std::string());
    return xml;
}

std::string TupletScore()
{
    const std::string attributes = "<attributes><divisions>12</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                                   "</time><clef><sign>G</sign><line>2</line></clef></attributes>";
    const std::string first =
        Group({{"C", 4}, {"D", 4}, {"E", 4}}, "quarter", 8, 3, 2, "<tuplet number=\"1\" type=\"start\"/>") +
        Group({{"B", 4}, {"C", 5}, {"D", 5}}, "eighth", 4, 3, 2,
              "<tuplet number=\"1\" type=\"start\" show-number=\"both\"/>") +
        Group({{"E", 5}, {"F", 5}, {"G", 5}, {"A", 5}}, "eighth", 3, 4, 2,
              "<tuplet number=\"1\" type=\"start\" show-number=\"none\"/>");
    const std::string second =
        Group({{"G", 4}, {"A", 4}, {"B", 4}}, "quarter", 8, 3, 2,
              "<tuplet number=\"1\" type=\"start\" placement=\"below\"/>") +
        Group({{"C", 5}, {"D", 5}, {"E", 5}, {"F", 5}}, "eighth", 3, 4, 2, "<tuplet number=\"1\" type=\"start\"/>") +
        Group({{"C", 4}, {"D", 4}, {"E", 4}}, "eighth", 4, 3, 2,
              "<tuplet number=\"1\" type=\"start\" bracket=\"no\" show-number=\"none\"/>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
           "<score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\">" +
           attributes + first + "</measure><measure number=\"2\">" + second + "</measure></part></score-partwise>\n";
}

// What one tuplet drew and what its notes drew.
struct DrawnTuplet
{
    const CTupletChunkData* tuplet = nullptr;
    std::vector<std::string> brackets;  // the "tuplet" calls of its pieces
    int left = 0;                       // heights of the first bracket drawn
    int right = 0;
    std::string text;
    std::map<const CStemChunk*, int> stemLines;  // stem calls with a stem line, per member
};

std::vector<DrawnTuplet> DrawTuplets(CPart& part)
{
    CETextStyleMgr styles = part.GetScore()->GetTextStyles();
    CScoreDC layout(&styles);
    PreparePages(part, layout);
    std::map<const CTupletChunkData*, DrawnTuplet> drawn;
    std::vector<const CTupletChunkData*> order;
    std::map<const CStemChunk*, int> stemLines;
    for (int p = 0; p < part.GetNumberOfPages(); ++p) {
        CENFPage* page = part.GetPage(p);
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            CENFSystem* line = page->GetENFSystem(l);
            for (int s = 0; s < line->GetNumOfStaffs(); ++s) {
                CENFStaff* staff = line->GetStaff(s);
                for (int index : staff->GetSymbolRects()) {
                    CStaffRect* rect = staff->GetRectPool() != nullptr ? staff->GetRectPool()->Get(index) : nullptr;
                    if (rect == nullptr || rect->GetChunk() == nullptr)
                        continue;
                    const auto* piece = dynamic_cast<const CTupletChunk*>(rect->GetChunk());
                    const auto* stem = dynamic_cast<const CStemChunk*>(rect->GetChunk());
                    if (piece == nullptr && stem == nullptr)
                        continue;
                    RecordingDC dc;
                    rect->Draw(&dc, 0, nullptr, false);
                    for (const std::string& call : dc.calls) {
                        std::istringstream in(call);
                        std::string kind;
                        in >> kind;
                        if (piece != nullptr && kind == "tuplet") {
                            const CTupletChunkData* data = piece->GetTupletData();
                            DrawnTuplet& entry = drawn[data];
                            if (entry.tuplet == nullptr) {
                                entry.tuplet = data;
                                order.push_back(data);
                                int xStart, clipLeft, clipRight, xEnd, angle, tab, inside;
                                in >> xStart >> entry.left >> clipLeft >> clipRight >> xEnd >> entry.right >> angle >>
                                    tab >> inside;
                                std::getline(in, entry.text);
                                if (!entry.text.empty() && entry.text.front() == ' ')
                                    entry.text.erase(0, 1);
                            }
                            entry.brackets.push_back(call);
                        } else if (stem != nullptr && kind == "stem") {
                            int x, value;
                            in >> x >> value;
                            if (value >= kHalf)
                                ++stemLines[stem];
                        }
                    }
                }
            }
        }
    }
    // In the file's order: by measure, then by place.
    const auto place = [](const CTupletChunkData* data) {
        const CLongChunkEnd* begin = data->GetBeginChunk();
        const CMeasure* measure = begin != nullptr ? begin->GetMeasure() : nullptr;
        const CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        return std::make_pair(system != nullptr ? static_cast<long long>(system->GetPosition()) : -1LL,
                              begin != nullptr ? begin->GetLogicalPos() : -1);
    };
    std::sort(order.begin(), order.end(),
              [&](const CTupletChunkData* a, const CTupletChunkData* b) { return place(a) < place(b); });
    std::vector<DrawnTuplet> result;
    for (const CTupletChunkData* data : order) {
        DrawnTuplet entry = drawn[data];
        for (const CDurationChunk* member : data->GetStems())
            if (const auto* stem = dynamic_cast<const CStemChunk*>(member))
                entry.stemLines[stem] = stemLines.count(stem) != 0 ? stemLines[stem] : 0;
        result.push_back(entry);
    }
    return result;
}

TEST(ImportedTuplets, ShowTheFilesNumberNearTheirNotesAndDrawEveryStem)
{
    ASSERT_TRUE(RegisterMusicFont());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tuplets.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string xml = TupletScore();
    file.write(xml.data(), static_cast<qint64>(xml.size()));
    file.close();
    CQuillatone4Doc doc;
    ASSERT_TRUE(ImportMusicXMLFile(doc, path));
    const std::vector<DrawnTuplet> tuplets = DrawTuplets(*doc.GetScore()->GetPart(0));

    struct Expected
    {
        const char* text;
        bool below;
    };
    const Expected expected[] = {
        {"3", false},   // stems up: above
        {"3:2", true},  // both counts; stems down: below
        {"", true},     // no number; a 4:2 on stems down
        {"3", true},    // the file puts it below
        {"4", true},    // 4:2 shows the actual count, not the reduced ratio
    };
    ASSERT_EQ(tuplets.size(), std::size(expected));
    // The last one, with neither bracket nor number, is hidden and draws
    // nothing.
    const CMeasure* second = doc.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasure(1);
    std::vector<const CTupletChunkData*> hidden;
    for (const CMeasureChunk* chunk : second->GetChunks())
        if (chunk->IsLongChunkEnd())
            if (const auto* tuplet =
                    dynamic_cast<const CTupletChunkData*>(static_cast<const CLongChunkEnd*>(chunk)->GetOwner()))
                if (tuplet->GetBeginChunk() == chunk && tuplet->IsHidden())
                    hidden.push_back(tuplet);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden.front()->GetNumOfStems(), 3);
    EXPECT_STREQ(hidden.front()->GetText().GetString(), "");
    // The bracket's hooks (a line distance, two steps) end clear of the
    // notes on its side, and the bracket is no further out than three steps
    // beyond the outermost of them or beyond the staff's own margin.
    constexpr int kHook = 0x200;
    constexpr int kNear = 0x300;
    constexpr int kAboveStaff = 0x8800C00;
    constexpr int kBelowStaff = 0x87FFC00;
    for (std::size_t i = 0; i < tuplets.size(); ++i) {
        const DrawnTuplet& drawn = tuplets[i];
        SCOPED_TRACE("tuplet " + std::to_string(i) + " " + drawn.brackets.front());
        EXPECT_EQ(drawn.text, expected[i].text);
        EXPECT_FALSE(drawn.tuplet->IsHidden());
        int outermost = expected[i].below ? INT_MAX : INT_MIN;
        for (const CDurationChunk* member : drawn.tuplet->GetStems()) {
            if (expected[i].below) {
                outermost = std::min(outermost, member->GetDownEnd(false));
                EXPECT_LT(std::max(drawn.left, drawn.right) + kHook, member->GetDownEnd(false));
            } else {
                outermost = std::max(outermost, member->GetUpEnd(false));
                EXPECT_GT(std::min(drawn.left, drawn.right) - kHook, member->GetUpEnd(false));
            }
        }
        for (const int end : {drawn.left, drawn.right}) {
            if (expected[i].below)
                EXPECT_GE(end, std::min(outermost - kNear, kBelowStaff));
            else
                EXPECT_LE(end, std::max(outermost + kNear, kAboveStaff));
        }
        // Every note of the tuplet draws one stem line.
        ASSERT_FALSE(drawn.stemLines.empty());
        for (const auto& [stem, lines] : drawn.stemLines)
            EXPECT_EQ(lines, 1) << "stem at " << stem->GetTimePos();
    }
}

} // namespace
} // namespace qn
