#include "Dialogs/SymbolProperties/TimeSignaturePropertiesDlg.h"

#include "Dialogs/SymbolProperties/SymbolDialogForm.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Threads/WinApp.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace qn {

namespace {

// The leading decimal integer of a text with an optional sign, 0 without
// one; saturates instead of overflowing.
long long LeadingInteger(const char* text)
{
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)) != 0) {
        if (value < 1000000000LL)
            value = value * 10 + (*text - '0');
        ++text;
    }
    return negative ? -value : value;
}

bool IsNoteValue(long long denom)
{
    for (long long d = 1; d <= 128; d *= 2)
        if (denom == d)
            return true;
    return false;
}

} // namespace

IMPLEMENT_DYNAMIC(CTimeSignaturePropertiesDlg, CDialog)

CTimeSignaturePropertiesDlg::CTimeSignaturePropertiesDlg(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    form::Register<Ui::CTimeSignaturePropertiesDlg>(this);
}

bool CTimeSignaturePropertiesDlg::ParseTimeSignature(const CString& text, int& num, int& denom)
{
    CString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    const char* s = trimmed.GetString();
    if (std::strcmp(s, "c") == 0 || std::strcmp(s, "C") == 0) {
        num = 4;
        denom = 0;
        return true;
    }
    if (std::strcmp(s, "c|") == 0 || std::strcmp(s, "C|") == 0) {
        num = 2;
        denom = 0;
        return true;
    }
    const long long upper = LeadingInteger(s);
    const char* slash = std::strchr(s, '/');
    const long long lower = LeadingInteger(slash != nullptr ? slash + 1 : s);
    if (upper == 0 || !IsNoteValue(std::llabs(lower)))
        return false;
    num = static_cast<int>(std::llabs(upper));
    denom = static_cast<int>(std::llabs(lower));
    return true;
}

CString CTimeSignaturePropertiesDlg::SignatureText(int num, int denom)
{
    CString text;
    if (denom != 0)
        text.Format("%i/%i", num, denom);
    else
        text = num == 2 ? "C|" : "C";
    return text;
}

void CTimeSignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, kSignature, m_strSignature);
    form::ExchangeFlag(pDX, kHideChange, check);
}

int CTimeSignaturePropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strSignature = SignatureText(numerator, denominator);
    UpdateData(0);
    return 1;
}

void CTimeSignaturePropertiesDlg::OnOK()
{
    if (!UpdateData(1))
        return;
    if (!ParseTimeSignature(m_strSignature, numerator, denominator)) {
        const QString message = form::Tr("CTimeSignaturePropertiesDlg",
                                         "Please enter a time signature such as 3/4, C or C|: a number above "
                                         "a note value of 1, 2, 4, 8, 16, 32, 64 or 128.");
        AfxMessageBox(message.toUtf8().constData(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CDialog::OnOK();
}

} // namespace qn

void Ui::CTimeSignaturePropertiesDlg::setupUi(QWidget* dialog)
{
    const auto tr = [](const char* text) { return qn::form::Tr("CTimeSignaturePropertiesDlg", text); };
    qn::form::Start(dialog, "CTimeSignaturePropertiesDlg", tr("Time Signature properties"));
    auto* grid = new QGridLayout(dialog);
    static0 = qn::form::Label(dialog, "static0", tr("Signature type:"));
    combo1 = qn::form::Combo(dialog, "combo1",
                             {QStringLiteral("12/8"), QStringLiteral("2/2"), QStringLiteral("2/4"),
                              QStringLiteral("3/4"), QStringLiteral("3/8"), QStringLiteral("4/4"),
                              QStringLiteral("4/8"), QStringLiteral("6/4"), QStringLiteral("6/8"),
                              QStringLiteral("8/8"), QStringLiteral("9/8"), QStringLiteral("C"), QStringLiteral("C|")},
                             qn::CTimeSignaturePropertiesDlg::kSignature, true);
    check1 = qn::form::Check(dialog, "check1", tr("Don't show signature change at the end of system."),
                             qn::CTimeSignaturePropertiesDlg::kHideChange);
    buttonBox = qn::form::OkCancel(dialog);
    grid->addWidget(static0, 0, 0);
    grid->addWidget(combo1, 0, 1);
    grid->addWidget(check1, 1, 0, 1, 2);
    grid->addWidget(buttonBox, 2, 0, 1, 2);
}
