// The factory reset request and the quick-keys map.
#include "Quillatone4App.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Core/AfxGlobals.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QObject>

namespace qn {

void CQuillatone4App::OnResetToFactorySettings()
{
    QWidget* parent = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
    const QByteArray caption = QObject::tr("Reset to Factory Settings").toUtf8();
    const QByteArray question =
        QObject::tr("This will reset all your preferences to default settings.\n\nAre you sure you want to proceed?")
            .toUtf8();
    if (MessageBoxA(parent, question.constData(), caption.constData(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // The next start clears the settings store; nothing changes now.
    WriteProfileInt("ResetToFactoryDefault", "ResetToFactoryDefault", 1);
    const QByteArray done = QObject::tr("You must restart the application for the changes to take effect.").toUtf8();
    MessageBoxA(parent, done.constData(), caption.constData(), MB_ICONINFORMATION);
}

CString CQuillatone4App::QuickKeysMapName() const
{
    CString name(m_pLanguageManager->GetSelectedLanguage() == QLocale::German
                     ? "Tastaturbefehle-Quillatone-{edition}.pdf"
                     : "Quillatone_Quick_Keys_Map.pdf");
    name.Replace("{edition}", kEditionWord);
    return name;
}

void CQuillatone4App::OnQuickKeysMap()
{
    if (TryToOpenManual(QuickKeysMapName()))
        return;
    CString text(QObject::tr("Quick-keys Map PDF not found in # directory").toUtf8().constData());
    // The folder is put in as text: a "%" in it stays a character.
    text.Replace("#", GetManualsFolder());
    AfxMessageBox(text, MB_ICONINFORMATION);
}

} // namespace qn
