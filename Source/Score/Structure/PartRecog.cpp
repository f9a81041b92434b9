// The part's clean-up after recognition: the system manager's passes, then
// the instrument templates or numbered names of the staves, the piano
// pairs, the joined ossias, the templates of tablature staves and the voice
// order, all in one edit that records nothing.
#include "Score/Structure/Part.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

constexpr int kSixStrings = 6;

} // namespace

unsigned CPart::RecogTemplateSetting(int staves, int index)
{
    if (staves < 1 || staves > kMaxRecogTemplateStaves || index < 0 || index >= staves)
        return 0;
    // The rows of one, two, three and four staves follow each other.
    return kSettingFirstRecogTemplate + static_cast<unsigned>(staves * (staves - 1) / 2 + index);
}

void CPart::PostRecogRecalculation(CDictionary* dictionary, CProgressInterface* progress)
{
    CSystemManager* manager = m_pSystemManager.get();
    if (manager == nullptr)
        return;
    CScoreOperator op(m_pScore != nullptr ? m_pScore->GetDocument() : nullptr, nullptr, &manager->GetIDGenerator());
    // The atoms (a system the clean-up inserts) find their objects in this
    // score, also one without a document.
    op.m_pOverrideScore = m_pScore;
    op.BeginOperation(0);
    manager->PostRecogRecalculation(&op, dictionary, progress);
    // A first measure that is a pickup lasts as long as its notes: it ends
    // where its last note ends, not after a whole bar of silence.  One whose
    // notes begin far into the bar is a full bar with silent first beats.
    if (CSystem* first = manager->GetNumOfSystems() > 0 ? manager->GetSystemRef(0) : nullptr)
        if (first->GetPickupTime() > 0 && !first->PostRecogFillSilentStart(&op))
            first->SetFavouriteSystemParam(&op, CSystem::kLockToTimeSignature, 0);

    const int staves = manager->GetNumOfNoOssiaStaffs();
    if (staves >= 1 && staves <= kMaxRecogTemplateStaves) {
        for (int i = 0; i < staves; ++i) {
            const unsigned setting = RecogTemplateSetting(staves, i);
            const int fallback = kRecogTemplateDefaults[setting - kSettingFirstRecogTemplate];
            // The page sounds as printed, whatever instrument it is given.
            if (CStaff* staff = manager->GetNoOssiaStaffRef(i)) {
                staff->SetTemplateIndex(&op, CGProperties::GetInt(setting, fallback));
                staff->SoundAsWritten(&op);
            }
        }
        if (staves >= 2)
            PostRecognitionSetupPianoParts(op);
    } else {
        for (int i = 0; i < staves; ++i) {
            CStaff* staff = manager->GetNoOssiaStaffRef(i);
            if (staff == nullptr)
                continue;
            CString name;
            CString abbreviation;
            name.Format(kStringPartName, i + 1);
            abbreviation.Format(kStringPartAbbr, i + 1);
            staff->SetNameAndNameAbbr(&op, name, abbreviation);
        }
    }

    manager->PostRecogJoinOssias();
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff == nullptr || !staff->IsTabulature())
            continue;
        const CMeasure* first = staff->GetMeasure(0);
        const bool sixStrings = first != nullptr && first->GetNumStaffLines() == kSixStrings;
        staff->SetTemplateIndex(&op, sixStrings ? CStaff::kSixStringTemplate : CStaff::kOtherTablatureTemplate);
        staff->SetNameAndNameAbbr(&op, CString(), CString());
    }
    manager->ReorderVoices(&op);
    // Once the voices are in their last order: the voices that enter after
    // the bar's start without printed rests, timed by their places.
    manager->PostRecogTimeEntriesByPosition(&op);
    op.FinishOperation();
}

void CPart::PostRecognitionSetupPianoParts(CScoreOperator& op)
{
    CSystemManager* manager = m_pSystemManager.get();
    if (manager == nullptr)
        return;
    const int staves = manager->GetNumOfNoOssiaStaffs();
    int paired = 0;
    for (int i = 0; i + 1 < staves; ++i) {
        CStaff* upper = manager->GetNoOssiaStaffRef(i);
        CStaff* lower = manager->GetNoOssiaStaffRef(i + 1);
        if (upper == nullptr || lower == nullptr || upper->GetTemplateIndex() != 0 || lower->GetTemplateIndex() != 1)
            continue;
        manager->SetPianoPan(&op, upper, lower);
        paired += 2;
    }
    if (paired == 2 && staves == 2)
        manager->SetPianoGrandStaff(&op);
}

} // namespace qn
