#include "AboutDlg.h"

#include "LanguageManager/LanguageManager.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtCore/QCoreApplication>
#include <QtMultimedia/QSound>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>


namespace Ui {

// The banner, the version with the rights notice, the contact text and OK.
class CAboutDlg
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* aboutLogo = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* copyrightLabel = nullptr;
    QLabel* tessmorLogo = nullptr;
    QLabel* label = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QWidget* dialog)
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CAboutDlg", text); };
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CAboutDlg"));
        dialog->resize(573, 488);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        aboutLogo = new QLabel(dialog);
        aboutLogo->setObjectName(QStringLiteral("aboutLogo"));
        aboutLogo->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(aboutLogo);
        auto* versionRow = new QHBoxLayout;
        versionRow->setContentsMargins(-1, 10, -1, 10);
        versionRow->addStretch(1);
        auto* versionSection = new QVBoxLayout;
        versionLabel = new QLabel(tr("Version"), dialog);
        versionLabel->setObjectName(QStringLiteral("versionLabel"));
        versionSection->addWidget(versionLabel);
        copyrightLabel = new QLabel(tr("All rights reserved."), dialog);
        copyrightLabel->setObjectName(QStringLiteral("copyrightLabel"));
        versionSection->addWidget(copyrightLabel);
        versionRow->addLayout(versionSection);
        versionRow->addStretch(1);
        verticalLayout->addLayout(versionRow);
        auto* contactSection = new QVBoxLayout;
        contactSection->setContentsMargins(10, 10, 10, 10);
        tessmorLogo = new QLabel(dialog);
        tessmorLogo->setObjectName(QStringLiteral("tessmorLogo"));
        tessmorLogo->setAlignment(Qt::AlignCenter);
        contactSection->addWidget(tessmorLogo);
        label = new QLabel(QStringLiteral("Tessmor Music Software\nhttps://www.tessmor.example/quillatone"), dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        contactSection->addWidget(label);
        verticalLayout->addLayout(contactSection, 1);
        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setStandardButtons(QDialogButtonBox::Ok);
        buttonBox->setCenterButtons(true);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(tr("About Quillatone"));
    }
};

} // namespace Ui

namespace qn {

namespace {

using FormUI = QNQtDialogUIImpl<Ui::CAboutDlg>;

constexpr const char* kProductTitle = "Quillatone Tarvel Edition";

CAboutDlg::SoundPlayer& TestSoundPlayer()
{
    static CAboutDlg::SoundPlayer player;
    return player;
}

} // namespace

void CAboutDlg::SetSoundPlayer(SoundPlayer player)
{
    TestSoundPlayer() = std::move(player);
}

CAboutDlg::~CAboutDlg() = default;

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

CAboutDlg::CAboutDlg(int autoClose, CWnd* pParent) : CDialog(kTemplate, pParent), m_bAutoClose(autoClose != 0)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        CWnd* parent = GetParent();
        QWidget* parentWidget = MainWindowIfNull(parent != nullptr ? parent->GetSafeHwnd() : nullptr);
        auto* dialog = new QNQtDialog(new FormUI, parentWidget, this);
        const Ui::CAboutDlg& form = static_cast<FormUI*>(dialog->GetUI())->GetForm();
        const CLanguageManager languages;
        const QString shortname = CLanguageManager::GetLanguageShortname(languages.GetSelectedLanguage());
        form.aboutLogo->setPixmap(LoadLogo(BannerName(shortname).toUtf8().constData()));
        form.tessmorLogo->setPixmap(LoadLogo("TESSMOR.png"));
        form.versionLabel->setText(QCoreApplication::translate("CAboutDlg", "Version") + QLatin1Char(' ') +
                                   QLatin1String(kVersion));
        form.copyrightLabel->setText(QStringLiteral("\u00A9 Tessmor Music Software 2003-2026\n") +
                                     form.copyrightLabel->text());
        SetSizeConstraint(kFixed, kFixed);
        return dialog;
    });
}

QString CAboutDlg::BannerName(const QString& languageShortname)
{
    QString name = QStringLiteral("Quillatone_{edition}_banner_{language}.png");
    name.replace(QLatin1String("{edition}"), QLatin1String("Tarvel"));
    name.replace(QLatin1String("{language}"), languageShortname);
    return name;
}

QPixmap CAboutDlg::LoadLogo(const char* name) const
{
    return QPixmap(QStringLiteral(":/logo/") + QString::fromUtf8(name));
}

int CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The sound starts as the box opens and ends with it at the latest.
    const QString sound = QString::fromLatin1(kSound);
    if (const SoundPlayer& player = TestSoundPlayer()) {
        player(sound);
    } else {
        if (m_pSound == nullptr)
            m_pSound = std::make_unique<QSound>(sound);
        m_pSound->play();
    }
    SetWindowText((QCoreApplication::translate("CAboutDlg", "About ") + QLatin1String(kProductTitle)).toUtf8().constData());
    if (m_bAutoClose)
        SetTimer(kAutoCloseTimer, kAutoCloseMilliseconds);
    return 1;
}

void CAboutDlg::OnOK()
{
    if (m_bAutoClose)
        KillTimer(kAutoCloseTimer);
    CDialog::OnOK();
}

void CAboutDlg::OnCancel()
{
    if (m_bAutoClose)
        KillTimer(kAutoCloseTimer);
    CDialog::OnCancel();
}

void CAboutDlg::OnTimer(unsigned int nIDEvent)
{
    if (nIDEvent == kAutoCloseTimer)
        OnOK();
    else
        CDialog::OnTimer(nIDEvent);
}

} // namespace qn
