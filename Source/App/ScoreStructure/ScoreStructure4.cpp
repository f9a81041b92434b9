#include "App/ScoreStructure/ScoreStructure4.h"

#include "App/Document/Quillatone4Doc.h"
#include "App/Application/Quillatone4App.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Editor/Clipboard.h"
#include "Undo/ScoreOperator.h"
#include "Score/Settings/Voices.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressDialog>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <vector>

namespace qn {

CScoreStructure4* CScoreStructure4::m_pThis = nullptr;

namespace {

// A new system's width and barline type when a stretch is left empty.
constexpr int kEmptySystemWidth = 10;
constexpr int kSingleBarline = 1;

CStaff* SourceStaff(CQuillatone4Doc* doc, int partIndex, int staffIndex, CPart** partOut)
{
    *partOut = nullptr;
    CScore* score = doc != nullptr ? doc->GetScore() : nullptr;
    if (score == nullptr || partIndex < 0 || partIndex >= score->GetPartCount() || staffIndex < 0)
        return nullptr;
    CPart* part = score->GetPart(partIndex);
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    *partOut = part;
    return staffIndex < manager->GetNumOfNoOssiaStaffs() ? manager->GetNoOssiaStaffRef(staffIndex) : nullptr;
}

// The progress dialog of a build, shown on the GUI thread; each step lets
// it paint and take its Cancel.
class BuildProgress
{
public:
    explicit BuildProgress(int total)
    {
        if (CProgressInterface::sWorkSyncAndDontShowProgress || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return;
        m_dialog = std::make_unique<QProgressDialog>(QObject::tr("Building the new score..."),
                                                     QObject::tr("Cancel"), 0, total);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(500);
    }
    bool Step(int done)
    {
        if (!m_dialog)
            return false;
        m_dialog->setValue(done);  // pumps the dialog's events
        return m_dialog->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace

CScoreStructure4::CScoreStructure4()
{
    m_pThis = this;
}

CScoreStructure4::~CScoreStructure4()
{
    if (m_pThis == this)
        m_pThis = nullptr;
}

CScore* CScoreStructure4::GetScore() const
{
    return m_pTarget != nullptr ? m_pTarget->GetScore() : nullptr;
}

int CScoreStructure4::CreateAllDocs(const CScrStrucDocList& list)
{
    CQuillatone4App* app = CQuillatone4App::GetInstance();
    if (app == nullptr)
        return 0;
    int made = 0;
    for (const CScrStrucDoc& planned : list) {
        m_planned = planned;
        m_pTarget = nullptr;
        app->SetModeBits(CQuillatone4App::kModeRefuseNewScore);
        if (m_newFile)
            m_newFile();
        else
            app->OnFileNew();
        // Cleared at once: File > New makes ordinary scores afterwards,
        // whatever the creation did.
        app->ClearModeBits(CQuillatone4App::kModeRefuseNewScore);
        if (m_pTarget != nullptr && !m_bCancelled)
            ++made;
        if (m_bCancelled)
            break;
    }
    m_pTarget = nullptr;
    return made;
}

bool CScoreStructure4::Cancelled()
{
    ++m_nDone;
    if (m_progress)
        m_bCancelled = m_progress(m_nDone, m_nTotal) || m_bCancelled;
    return m_bCancelled;
}

int CScoreStructure4::CreateDocument(CQuillatone4Doc* doc)
{
    if (doc == nullptr)
        return 0;
    m_pTarget = doc;
    CScore* score = doc->GetScore();
    if (score == nullptr)
        return 0;
    m_nDone = 0;
    m_nTotal = 0;
    m_bCancelled = false;
    for (const CScrStrucScorePart& scorePart : m_planned.m_scoreParts)
        for (const CScrStrucPart& part : scorePart.m_parts)
            m_nTotal += std::max(1, part.SourceCount());
    ProgressHook own = m_progress;
    std::unique_ptr<BuildProgress> dialog;
    if (!own) {
        dialog = std::make_unique<BuildProgress>(m_nTotal);
        m_progress = [&dialog](int done, int) { return dialog->Step(done); };
    }
    bool ok = true;
    for (const CScrStrucScorePart& scorePart : m_planned.m_scoreParts)
        if (!CreateScorePart(doc, scorePart)) {
            ok = false;
            break;
        }
    m_progress = own;
    if (!ok || m_bCancelled)
        return 0;
    score->RearrangePages(nullptr);
    return 1;
}

void CScoreStructure4::CreateMergedVoices(CVoices* voices, const CScrStrucScorePart& scorePart, int* voiceMap,
                                          int n)
{
    CScore* source = scorePart.GetScore(n);
    if (voices == nullptr || source == nullptr)
        return;
    voices->AddNonExistVoices(&source->GetVoices(), voiceMap);
}

bool CScoreStructure4::CreateScorePart(CQuillatone4Doc* doc, const CScrStrucScorePart& scorePart)
{
    CScore* score = doc->GetScore();
    auto part = std::make_unique<CPart>(doc->GetIdGenerator().GetNewID());
    part->CreatePartEmpty(score);
    part->SetNameDirect(scorePart.m_strName);
    // The page templates of the first source part that is there.
    for (std::size_t k = 0; k < scorePart.m_docs.size(); ++k) {
        CPart* sourcePart = nullptr;
        SourceStaff(scorePart.m_docs[k], scorePart.m_partIndexes[k], 0, &sourcePart);
        if (sourcePart != nullptr) {
            part->SetPageTemplatesDirect(sourcePart->GetPageTemplates());
            break;
        }
    }
    CPart* added = part.release();
    score->AddPart(added);
    std::array<int, CVoices::kMaxVoices> voiceMap{};
    std::iota(voiceMap.begin(), voiceMap.end(), 0);
    for (const CScrStrucPart& planned : scorePart.m_parts) {
        if (planned.GetScore(0) != nullptr) {
            CVoices voices = score->GetVoices();
            int partIndex = -1;
            int staffIndex = -1;
            if (CScore* source = planned.GetScoreAnd(partIndex, staffIndex, 0))
                voices.AddNonExistVoices(&source->GetVoices(), voiceMap.data());
            score->SetVoices(&voices);
        }
        if (!CreatePart(added, doc, planned, voiceMap.data()))
            return false;
    }
    CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
    op.BeginOperation(0);
    added->CorrectBracketing(&op);
    if (CSystemManager* manager = added->GetSystemManager())
        manager->SetupClefsKeysInFirstHiddenMeasures(&op);
    op.FinishOperation();
    return true;
}

bool CScoreStructure4::CreatePart(CPart* part, CQuillatone4Doc* doc, const CScrStrucPart& plannedPart,
                                  const int* voiceMap)
{
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return false;
    CScoreOperator op(doc, nullptr, &doc->GetIdGenerator());
    op.BeginOperation(0);
    // As many ossia staves above and below as the source staff with the
    // most has.
    int above = 0;
    int below = 0;
    for (int k = 0; k < plannedPart.SourceCount(); ++k) {
        CPart* sourcePart = nullptr;
        if (const CStaff* staff = SourceStaff(plannedPart.m_docs[static_cast<std::size_t>(k)],
                                              plannedPart.m_partIndexes[static_cast<std::size_t>(k)],
                                              plannedPart.m_staffIndexes[static_cast<std::size_t>(k)], &sourcePart)) {
            above = std::max(above, staff->GetTopOssiasCount());
            below = std::max(below, staff->GetBottomOssiasCount());
        }
    }
    const auto append = [&](STAFF_TYPE kind) {
        CStaff* staff = manager->InsertNewStaff(&op, kind, static_cast<unsigned long>(manager->GetNumOfStaffs()));
        if (staff != nullptr)
            staff->ShowAll(&op);
        return staff;
    };
    std::vector<CStaff*> topOssias;
    for (int j = 0; j < above; ++j)
        topOssias.push_back(append(kStaffOssiaAbove));
    CStaff* mainStaff = append(kStaffNormal);
    if (mainStaff == nullptr) {
        op.FinishOperation();
        return false;
    }
    std::vector<CStaff*> bottomOssias;
    for (int j = 0; j < below; ++j)
        bottomOssias.push_back(append(kStaffOssiaBelow));

    std::vector<int> voices;
    for (const CScrStrucVoice& voice : plannedPart.m_voices)
        if (voice.m_nVoice >= 0 && voice.m_nVoice < CStaff::kVoices)
            voices.push_back(voice.m_nVoice);
    if (voices.empty())
        voices = {0, 1, 2, 3};
    // One staff of the source copied into a staff of the new part from
    // system b on; only the copy marks of the source change, and they are
    // cleared again.
    const auto copyStaff = [&](CPart* sourcePart, CStaff* from, CStaff* into, int b) {
        if (from == nullptr || into == nullptr)
            return;
        CClipboard clipboard;
        sourcePart->ToCopy(false);
        from->ToCopyVoices(voices.data(), static_cast<int>(voices.size()), true);
        clipboard.CopyOneStaff(sourcePart, false,
                               static_cast<int>(sourcePart->GetSystemManager()->FindStaffPosition(from)));
        sourcePart->ToCopy(false);
        clipboard.ConvertMultiRestsToMeasures();
        clipboard.Paste(into, &op, clipboard.GetData(), b);
    };

    int b = 0;
    bool first = true;
    for (int k = 0; k < plannedPart.SourceCount(); ++k) {
        CQuillatone4Doc* source = plannedPart.m_docs[static_cast<std::size_t>(k)];
        CPart* sourcePart = nullptr;
        CStaff* staff = SourceStaff(source, plannedPart.m_partIndexes[static_cast<std::size_t>(k)],
                                    plannedPart.m_staffIndexes[static_cast<std::size_t>(k)], &sourcePart);
        int e = b;
        std::vector<CStaff*> filled;
        if (staff != nullptr) {
            CSystemManager* sourceManager = sourcePart->GetSystemManager();
            copyStaff(sourcePart, staff, mainStaff, b);
            // The ossia staves next to the staff go next to the new staff:
            // a source with fewer than the new part has fills the ones
            // closest to the staff.
            const int top = staff->GetTopOssiasCount();
            for (int j = 0; j < top; ++j) {
                CStaff* into = topOssias[static_cast<std::size_t>(above - top + j)];
                copyStaff(sourcePart, staff->GetTopOssia(j), into, b);
                filled.push_back(into);
            }
            for (int j = 0; j < staff->GetBottomOssiasCount(); ++j) {
                CStaff* into = bottomOssias[static_cast<std::size_t>(j)];
                copyStaff(sourcePart, staff->GetBottomOssia(j), into, b);
                filled.push_back(into);
            }
            if (first) {
                const int index = staff->GetTemplateIndex();
                mainStaff->SetTemplateIndex(&op, index >= 0 && index < CVoices::kMaxVoices ? voiceMap[index] : index);
                first = false;
            }
            e = b + static_cast<int>(sourceManager->GetNumOfSystems());
        } else {
            e = sourcePart != nullptr ? b + static_cast<int>(sourcePart->GetSystemManager()->GetNumOfSystems())
                                      : (b == 0 ? 1 : b);
            while (static_cast<int>(manager->GetNumOfSystems()) < e)
                manager->InsertNewSystem(manager->GetNumOfSystems(), kEmptySystemWidth, kSingleBarline);
            for (int s = b; s < e; ++s)
                if (CMeasure* measure = mainStaff->GetMeasure(s))
                    measure->Show(&op, false);
        }
        // An ossia staff this source has nothing for shows nothing here.
        for (const std::vector<CStaff*>* ossias : {&topOssias, &bottomOssias})
            for (CStaff* ossia : *ossias)
                if (std::find(filled.begin(), filled.end(), ossia) == filled.end())
                    for (int s = b; s < e; ++s)
                        if (CMeasure* measure = ossia->GetMeasure(s))
                            measure->Show(&op, false);
        b = e;
        if (Cancelled())
            break;
    }
    if (plannedPart.SourceCount() == 0 && Cancelled()) {
        op.FinishOperation();
        return false;
    }
    op.FinishOperation();
    return !m_bCancelled;
}

} // namespace qn
