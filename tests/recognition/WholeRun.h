// A page file through the program's page entry (staff detection, barlines,
// the page's symbol passes) into a score builder, as a user's recognition
// run takes it.
#pragma once

#include "Mac/MacOthers/Imaging/Gear.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/RecogList.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/RecognizedPageInfo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include <cstring>
#include <string>

namespace qn::test {

// False when the page cannot be read or the run fails.
inline bool RecognizeWholePage(const std::string& path, CLocScoreCreator& creator)
{
    CRecogItem item(path.c_str(), 1, nullptr);
    if (!item.LoadImage(true))
        return false;
    CGear::ContrastInvert(item.m_grey.GetImageHandle());
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = item.m_bitonal.GetDIBPtr();
    page.greyImage = item.m_grey.GetImage();
    page.pix = item.m_picture.Get();
    page.pageNumber = 1;
    page.item = &item;
    CRecogRoutines c(nullptr);
    c.pageBuilder = &creator;
    return c.CallRecognition(&page, nullptr);
}

// Each measure of the page score's first staff, system by system, in
// reading order.
template <class F>
void ForEachPageMeasure(CLocScoreCreator& creator, F&& each)
{
    for (CSystem* head : creator.GetLineHeads())
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && creator.IsMeasureFirstInSystem(m))
                break;
            if (const CMeasure* measure = m->GetMeasureRef(0))
                each(*measure);
        }
}

} // namespace qn::test
