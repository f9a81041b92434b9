// Helpers of the MusicXML import tests: small partwise documents built from
// strings, imported into a fresh score of a document through a real
// importer, and queries over the measures' chunks.
#pragma once

#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "IO/XML/QNXmlDocument.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace test {

// A partwise score around the given part list and parts.
inline std::string XmlPartwise(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">" + body +
           "</score-partwise>\n";
}

// One declared part "P1" with the given measures.
inline std::string XmlOnePart(const std::string& measures)
{
    return XmlPartwise("<part-list><score-part id=\"P1\"><part-name>Violin</part-name></score-part></part-list>"
                       "<part id=\"P1\">" +
                       measures + "</part>");
}

// The attributes of a first measure: divisions 1 and 4/4 (a tick is then
// 8192 logical units per division), treble clef.
inline std::string XmlFourFour(int staves = 1)
{
    std::string xml = "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>";
    if (staves > 1)
        xml += "<staves>" + std::to_string(staves) + "</staves>";
    xml += "<clef><sign>G</sign><line>2</line></clef>";
    if (staves > 1)
        xml += "<clef number=\"2\"><sign>F</sign><line>4</line></clef>";
    if (staves > 2)
        xml += "<clef number=\"3\"><sign>F</sign><line>4</line></clef>";
    return xml + "</attributes>";
}

// A pitched quarter note (duration 1 with divisions 1) with more children
// appended inside.
inline std::string XmlNote(const char* step, int octave, const std::string& more = std::string())
{
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>1</duration>" + more + "</note>";
}

class MusicXMLImportFixture : public ::testing::Test
{
protected:
    // Imports the document with an importer the test keeps, so that its
    // state can be read afterwards.  The document owns the new score.
    bool Import(const std::string& xml)
    {
        const QString path = m_dir.filePath(QStringLiteral("score.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.data(), static_cast<qint64>(xml.size()));
        file.close();
        auto* score = new CScore;
        m_doc.SetScore(score);
        m_op = std::make_unique<CScoreOperator>(&m_doc, nullptr, &score->GetIDGenerator());
        m_op->m_pOverrideScore = score;
        m_importer = std::make_unique<CMusicXMLImport>(score, nullptr);
        return m_importer->Import(m_op.get(), CString(path.toUtf8().constData()));
    }

    // Reads one more "measure" element into system `index` through the
    // importer's measure reader, after an Import, for part 0.  The layout
    // that ends an import does not follow, so the logical positions stay
    // where the readers put them.
    bool ReadMeasure(const std::string& measure, int index)
    {
        m_reads.push_back(std::make_unique<CQNXmlDocument>());
        CQNXmlDocument& document = *m_reads.back();
        if (!document.ParseBytes(measure.data(), static_cast<long long>(measure.size())) ||
            document.m_pRoot == nullptr)
            return false;
        return m_importer->Import_measure(document.m_pRoot, index, 0);
    }

    CScore* Score() { return m_doc.GetScore(); }
    CSystemManager* Manager() { return Score()->GetPart(0)->GetSystemManager(); }
    CStaff* StaffAt(int index) { return Manager()->GetStaffRef(index); }
    CMeasure* MeasureAt(int staff, int system) { return StaffAt(staff)->GetMeasure(system); }
    CMusicXMLImport& Importer() { return *m_importer; }

    template <class T>
    static std::vector<T*> ChunksOf(const CMeasure* measure)
    {
        std::vector<T*> found;
        if (measure == nullptr)
            return found;
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetType() == T::kType)
                found.push_back(static_cast<T*>(chunk));
        return found;
    }

    // The stems of a measure's events in event order.
    static std::vector<CStemChunk*> Stems(const CMeasure* measure)
    {
        std::vector<CStemChunk*> stems;
        for (CVerticalEventChunk* event : Events(measure))
            for (CDurationChunk* chunk : event->GetVoices())
                if (chunk != nullptr && chunk->GetType() == CStemChunk::kType)
                    stems.push_back(static_cast<CStemChunk*>(chunk));
        return stems;
    }

    // The vertical events of a measure in list order.
    static std::vector<CVerticalEventChunk*> Events(const CMeasure* measure)
    {
        return ChunksOf<CVerticalEventChunk>(measure);
    }

    // The spanning symbols of type T whose begin marker lies in the measure.
    template <class T>
    static std::vector<T*> SpansBegunIn(const CMeasure* measure)
    {
        std::vector<T*> found;
        if (measure == nullptr)
            return found;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            if (!chunk->IsLongChunkEnd())
                continue;
            auto* end = static_cast<CLongChunkEnd*>(chunk);
            auto* owner = dynamic_cast<T*>(end->GetOwner());
            if (owner != nullptr && owner->GetBeginChunk() == end)
                found.push_back(owner);
        }
        return found;
    }

    QTemporaryDir m_dir;
    CQuillatone4Doc m_doc;
    std::unique_ptr<CScoreOperator> m_op;
    std::unique_ptr<CMusicXMLImport> m_importer;
    std::vector<std::unique_ptr<CQNXmlDocument>> m_reads;
};

} // namespace test
} // namespace qn
