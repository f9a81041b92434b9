#include "Mac/MacMFC/Controls/FontDialog.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include <cstring>

namespace qn {

QN_IMPLEMENT_RUNTIMECLASS(CFontDialog, CObject, 0xFFFF, nullptr)

CFontDialog* CFontDialog::sm_fontDialog = nullptr;

namespace {

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The common-dialog procedure the record names as its hook; the Qt dialog
// never calls it.
std::uintptr_t CommonDialogProc(void*, unsigned int, std::uintptr_t, std::intptr_t)
{
    return 0;
}

// Clears the running font dialog however DoModal ends.
class RunningFontDialogScope
{
public:
    explicit RunningFontDialogScope(CFontDialog* dialog) { CFontDialog::sm_fontDialog = dialog; }
    ~RunningFontDialogScope() { CFontDialog::sm_fontDialog = nullptr; }
    RunningFontDialogScope(const RunningFontDialogScope&) = delete;
    RunningFontDialogScope& operator=(const RunningFontDialogScope&) = delete;
};

} // namespace

CFontDialog::CFontDialog(tagLOGFONTA* lplfInitial, unsigned long dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : QFontDialog(nullptr), m_pParentWnd(pParentWnd)
{
    m_cf.lStructSize = kRecordSize;
    m_cf.Flags = dwFlags | kEnableHook;
    m_cf.lpfnHook = reinterpret_cast<void*>(&CommonDialogProc);
    m_cf.lpszStyle = m_szStyleName;
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial != nullptr) {
        CFont font;
        font.CreateFontIndirect(lplfInitial);
        setCurrentFont(font.ToQFont(this));
        m_cf.lpLogFont = lplfInitial;
        m_cf.Flags |= kInitFromLogFont;
        std::memcpy(&m_lf, lplfInitial, sizeof(m_lf));
    }
    if (pdcPrinter != nullptr) {
        m_cf.hDC = pdcPrinter->GetAttribDC();
        m_cf.Flags |= kPrinterFonts;
    }
}

CFontDialog::~CFontDialog()
{
    if (sm_fontDialog == this)
        sm_fontDialog = nullptr;
}

int CFontDialog::DoModal()
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::Other;
    request.text = QStringLiteral("CFontDialog");
    request.detail = currentFont();
    QVariant answer;
    if (AnswerModal(request, &answer)) {
        if (answer.userType() != QMetaType::QFont)
            return kIdCancel;
        StoreFont(answer.value<QFont>());
        return kIdOk;
    }
    int result = QDialog::Rejected;
    {
        const RunningFontDialogScope running(this);
        result = exec();
    }
    if (result != QDialog::Accepted)
        return kIdCancel;
    StoreFont(selectedFont());
    return kIdOk;
}

void CFontDialog::StoreFont(const QFont& font)
{
    CFont chosen;
    chosen.CreateFontIndirect(font, this);
    std::memcpy(m_cf.lpLogFont, &chosen.GetLogFontRecord(), sizeof(tagLOGFONTA));
}

void CFontDialog::GetCurrentFont(tagLOGFONTA* lplf) const
{
    if (lplf == nullptr)
        return;
    CFont font;
    font.CreateFontIndirect(currentFont(), this);
    std::memcpy(lplf, &font.GetLogFontRecord(), sizeof(tagLOGFONTA));
}

int CFontDialog::ReEnterModalLoop()
{
    CFontDialog* running = sm_fontDialog;
    sm_fontDialog = nullptr;
    if (running != nullptr)
        running->reject();
    return 1;
}

} // namespace qn
