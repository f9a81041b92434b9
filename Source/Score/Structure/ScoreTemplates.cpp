// New scores from the built-in templates and new parts from the New Score
// dialog's setups (CScore's share; the part's is PartTemplates.cpp).
#include "Score/Records/ENFLoader.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/PageInfo.h"
#include "Score/Pagging/PageInfoManager.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/NewScoreTemplates.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <string>
#include <vector>

namespace qn {

namespace {

constexpr unsigned kCaptionInsertPart = 44121;  // "Insert part"

// The template chosen by the staff count of the system when the custom
// entry is asked for: one staff a solo part, two a piano, three a voice
// with piano, four a quartet.
const char* const kTemplateByStaffCount[] = {nullptr, "IDR_ST_SYSTEM_SOLO_PART", "IDR_ST_SYSTEM_PIANO",
                                             "IDR_ST_SYSTEM_VOCAL_PIANO", "IDR_ST_SYSTEM_QUARTET"};

// What a new drum-pattern score shows in its first measure.
const char* const kDrumInstructions = QT_TRANSLATE_NOOP(
    "QObject",
    "To create a new drum accompaniment style:\n"
    "1) Build your new rhythmic pattern here (Pay attention to the time signature).\n"
    "2) Push \"Open Map\" to reassign drum sounds. Hit spacebar to test. Push \"Save Pattern\" when done.\n"
    "3) Give your new pattern a name in the \"Name\" field. Push \"Generate\" to save.\n"
    "\n"
    "You will then be able to select it from the Automatic Drum Pattern Library.");

} // namespace

int CScore::DrumTextPosition(int beginZoneWidth, int insideWidth)
{
    // A measure not laid out yet has no inside: the text then starts at
    // the measure's first position.
    if (insideWidth <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(-beginZoneWidth - kDrumTextGap) / insideWidth * kLogicalWidth);
}

CTextChunk* CScore::InsertDrumInstructions(CMeasure* measure)
{
    if (measure == nullptr)
        return nullptr;
    const uint32_t id = GetIDGenerator().GetNewID();
    const int position = DrumTextPosition(measure->GetCurrentBeginZoneWidth(), measure->GetCurrentInsideWidth());
    if (!COpMeasureChunkIns::DoIt(CTextChunk::kType, id, measure, position, 0))
        return nullptr;
    auto* text = dynamic_cast<CTextChunk*>(measure->FindChunkByID(id));
    if (text == nullptr)
        return nullptr;
    CTextData data;
    std::vector<CString> lines;
    for (const QString& line : QCoreApplication::translate("QObject", kDrumInstructions).split('\n'))
        lines.emplace_back(line);
    data.SetLines(lines);
    text->SetDataDirect(data);
    text->SetBasePitchExDirect(kDrumTextBasePitch);
    return text;
}

bool CScore::CreateScoreFromTemplate(CQuillatone4Doc* document, CPageInfo page, CScoreSetup scoreSetup,
                                     CSystemSetup systemSetup, CPageInfoManager pages, CNewScoreTemplates& templates)
{
    m_pDocument = document;
    const int requested = scoreSetup.m_nTemplate;
    int index = requested;
    if (index >= templates.GetCount() - 1) {
        if (systemSetup.m_nStaves >= 1 && systemSetup.m_nStaves <= 4)
            index = templates.FindTemplateById(kTemplateByStaffCount[systemSetup.m_nStaves]);
    }
    // An index that no entry answers (none found, or past the list) leaves
    // nothing to build from.
    if (index < 0 || index >= templates.GetCount())
        return false;
    // The custom entry with a staff count that has no template of its own
    // has no file either: its part is built from the shape the user typed.
    const bool typedShape = requested == templates.GetCount() - 1 && index == requested &&
                            systemSetup.m_nStaves >= 1 && scoreSetup.m_nStaves >= 1;
    if (requested == templates.GetCount() - 1 && index == requested && !typedShape)
        return false;
    const bool fromFile = requested != kTemplateFromSetups && !typedShape;

    if (fromFile) {
        const std::string path = std::string(CNewScoreTemplates::kTemplateFolder) + templates.GetTemplate(index).file;
        CENFLoader loader(CString(path), nullptr);
        if (!loader.LoadFromDisk() || !CreateScore(document, loader))
            return false;
        if (templates.GetTemplate(index).id == "IDR_ST_SYSTEM_DRUM" && GetPartCount() > 0)
            InsertDrumInstructions(GetPart(0)->GetSystemManager()->GetFirstMeasure(false));
    }

    if (!m_voices.LoadDefault())
        m_voices.LoadTemplate();
    for (int p = 0; p < GetPartCount(); ++p)
        GetPart(p)->UpdateStaffNameChunks();

    if (!fromFile) {
        if (!typedShape) {
            systemSetup.LoadTemplate(templates, index, page.m_nPaper);
            scoreSetup.TakeClefsAndSignatures(systemSetup);
        }
        SetTitleDirect(scoreSetup.m_strTitle);
        SetComposerDirect(scoreSetup.m_strComposer);
        CScoreOperator op(document, nullptr, &GetIDGenerator());
        op.BeginOperation(0);
        InsertPart(0, &op, page, scoreSetup, systemSetup, pages);
        op.FinishOperation();
    } else {
        SetTitleDirect(scoreSetup.m_strTitle);
        SetComposerDirect(scoreSetup.m_strComposer);
    }

    SetDefaultTempoDirect(static_cast<ENF_DURATION>(scoreSetup.m_nTempoNoteValue), scoreSetup.m_nTempoDots,
                          scoreSetup.m_nTempoValue);

    RenumberParts();
    RearrangePages(nullptr);

    if (fromFile) {
        CScoreOperator op(document, nullptr, &GetIDGenerator());
        op.BeginOperation(0);
        ChangePageTemplatesInAllParts(&op, pages, true, nullptr);
        op.FinishOperation();
        RearrangePages(nullptr);
    }
    return true;
}

CPart* CScore::InsertPart(int position, CScoreOperator* op, CPageInfo page, CScoreSetup scoreSetup,
                          CSystemSetup systemSetup, CPageInfoManager pages)
{
    if (op == nullptr)
        return nullptr;
    op->BeginOperation(kCaptionInsertPart);
    CPart* part = InsertPart(op, position);
    if (part != nullptr)
        part->CreatePartFromTemplate(this, op, page, scoreSetup, systemSetup, pages);
    op->FinishOperation();
    RearrangePages(nullptr);
    return part;
}

} // namespace qn
