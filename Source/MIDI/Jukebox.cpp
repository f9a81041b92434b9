#include "MIDI/Jukebox.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <memory>
#include <string>

namespace qn {

namespace {

std::unique_ptr<CJukeboxFloating>& FloatingInstance()
{
    static std::unique_ptr<CJukeboxFloating> instance;
    return instance;
}

} // namespace

bool CJukebox::IsPlaying()
{
    return false;
}

IMPLEMENT_DYNAMIC(CJukeboxDialog, CDialog)

CJukeboxDialog::CJukeboxDialog(CWnd* pParent) : CDialog(pParent) {}

int CJukeboxDialog::DoModal()
{
    RecordStandInCall("CJukeboxDialog::DoModal");
    return CDialog::DoModal();
}

CJukeboxFloating* CJukeboxFloating::GetInstance(bool create, CWnd* parent)
{
    std::unique_ptr<CJukeboxFloating>& instance = FloatingInstance();
    if (!instance && create) {
        RecordStandInCall("CJukeboxFloating::Create");
        instance.reset(new CJukeboxFloating(parent));
    }
    return instance.get();
}

void CJukeboxFloating::DeleteInstance()
{
    FloatingInstance().reset();
}

void CJukeboxFloating::Raise()
{
    RecordStandInCall("CJukeboxFloating::Raise");
}

void CJukeboxFloating::ShowWindow(int show)
{
    m_bVisible = show != 0;
    RecordStandInCall("CJukeboxFloating::ShowWindow(" + std::to_string(show) + ")");
}

} // namespace qn
