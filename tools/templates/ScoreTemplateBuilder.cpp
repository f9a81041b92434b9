#include "ScoreTemplateBuilder.h"

// The framework headers below need the widget class complete.
#include <QtWidgets/QWidget>

#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Settings/InstrumentTemplates.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Part.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QLocale>

#include <algorithm>

namespace qn::templates {

namespace {

std::vector<char> Save(const CScore& score)
{
    CENFSaver saver{CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

} // namespace

std::vector<int> StandardSixStringTuning()
{
    // The first entry tunes the last string.
    const auto& standard = CClefChunk::kStandardTuning;
    return std::vector<int>(standard.rbegin(), standard.rend());
}

std::vector<int> TemplatesWithFiles(const CNewScoreTemplates& list)
{
    std::vector<int> indexes;
    for (int i = 0; i + 1 < list.GetCount(); ++i)
        indexes.push_back(i);
    return indexes;
}

std::vector<char> BuildTemplateFile(const CNewScoreTemplates& list, int index)
{
    if (index < 0 || index >= list.GetCount())
        return {};
    CSyncProgressScope sync;
    const CNewScoreTemplates::Record& record = list.GetTemplate(index);

    // The Letter page and its templates.
    CPageInfo page;
    page.SetValues(0, 0);
    CPageInfoManager pages;
    CSystemSetup system;
    system.LoadTemplate(list, index, page.m_nPaper);
    CScoreSetup setup;
    setup.m_strTitle = CString();
    setup.m_nTemplate = index;
    setup.TakeClefsAndSignatures(system);
    setup.m_nStaves = system.m_nStaves;
    setup.m_nSystems = system.m_nSystemsPerPage;
    setup.m_nMeasuresPerSystem = system.m_nMeasuresPerSystem;
    setup.m_nLineSpacing = system.m_staves[0].lineSpacing;
    // Staves stand at the first staff's distance; the last staff's
    // distance reaches the next system.
    setup.m_nStaffSpacing = system.m_staves[0].distance;
    setup.m_nSystemSpacing = system.m_staves[static_cast<std::size_t>(std::max(record.staffCount - 1, 0))].distance;

    std::vector<char> built;
    {
        CQuillatone4Doc doc;
        doc.SetScore(new CScore);
        CScore& score = *doc.GetScore();
        score.CreateScoreEmpty(&doc);
        // The English voices, whatever the interface language: a new score
        // takes the user's voices in place of the file's.
        QByteArray text = Resources::getInstempDat(QLocale::English);
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        CVoices voices;
        if (!voices.LoadFromStream(buffer))
            return {};
        score.SetVoices(&voices);
        CScoreOperator op(&doc, nullptr, &doc.GetIdGenerator());
        op.BeginOperation(0);
        CPart* part = score.InsertPart(0, &op, page, setup, system, pages);
        // A tablature template's last staff is a six-string tablature in
        // the standard tuning (below the guitar's staff, when it has one).
        CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
        CStaff* tablature =
            manager != nullptr && record.tablature != 0 ? manager->GetStaffRef(manager->GetNumOfStaffs() - 1) : nullptr;
        const bool tablatureMade =
            tablature == nullptr || tablature->MakeTabulature(&op, kTablatureStrings, StandardSixStringTuning(), false, nullptr);
        op.FinishOperation();
        if (part == nullptr || !tablatureMade)
            return {};
        part->UpdateStaffNameChunks();
        built = Save(score);
    }
    // Loading gives every object its identifier in record order: the file
    // is the score as it loads.
    CQuillatone4Doc doc;
    doc.SetScore(new CScore);
    CENFLoader loader(std::move(built), &doc);
    if (!doc.GetScore()->CreateScore(&doc, loader))
        return {};
    // A template holds no document settings: a document made from it keeps
    // the ones it starts with.  Saved without its document, the score
    // writes two empty blocks in their place.
    doc.GetScore()->CreateScoreEmpty(nullptr);
    return Save(*doc.GetScore());
}

} // namespace qn::templates
