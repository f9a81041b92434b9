// The about box: the edition's banner in the interface language, the
// version with the rights notice, the maker's contact text and OK.  Opened
// at start-up it closes itself after 15 seconds.
#pragma once

#include "Mac/MacMFC/Controls/Dialog.h"

#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <functional>
#include <memory>

class QSound;

namespace qn {

class CAboutDlg : public CDialog
{
    Q_OBJECT
    DECLARE_DYNAMIC(CAboutDlg)
public:
    static constexpr unsigned int kTemplate = 100;
    // The timer that closes an auto-closing box, and when.
    static constexpr unsigned int kAutoCloseTimer = 19;
    static constexpr unsigned int kAutoCloseMilliseconds = 15000;
    static constexpr const char* kVersion = "11.3.76";

    // The sound the box plays as it opens.
    static constexpr const char* kSound = ":/About.wav";

    // autoClose: nonzero at start-up, 0 from the menu.
    CAboutDlg(int autoClose, CWnd* pParent = nullptr);
    ~CAboutDlg() override;
    bool IsAutoClose() const { return m_bAutoClose; }
    int OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Timer 19 ends the box with OK; others go to the window's base.
    void OnTimer(unsigned int nIDEvent) override;
    // The picture ":/logo/<name>"; empty when there is none.
    QPixmap LoadLogo(const char* name) const;
    // The banner's resource name for a language's short name.
    static QString BannerName(const QString& languageShortname);

    // Tests take the sound the box asks for instead of hearing it; an empty
    // function plays it again.
    using SoundPlayer = std::function<void(const QString& resource)>;
    static void SetSoundPlayer(SoundPlayer player);

private:
    bool m_bAutoClose = false;
    std::unique_ptr<QSound> m_pSound;
};

} // namespace qn
