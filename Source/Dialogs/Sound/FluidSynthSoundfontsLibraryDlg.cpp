#include "Dialogs/Sound/FluidSynthSoundfontsLibraryDlg.h"

#include "Dialogs/Sound/FluidSynthPlaybackSetupWidget.h"
#include "Mac/MacMFC/Controls/QNQtDialog.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtFileDialog.h"
#include "Mac/MacMFC/Window/QNQtWidgetHelpers.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CFluidSynthSoundfontsLibraryDlg", text);
}

} // namespace

void Ui::CFluidSynthSoundfontsLibraryDlg::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CFluidSynthSoundfontsLibraryDlg"));
    dialog->resize(442, 262);
    dialog->setWindowTitle(Tr("Soundfonts Library"));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    listWidgetSoundfonts = new QListWidget(dialog);
    listWidgetSoundfonts->setObjectName(QStringLiteral("listWidgetSoundfonts"));
    gridLayout->addWidget(listWidgetSoundfonts, 0, 0, 4, 1);
    btnAddSoundfont = new QPushButton(Tr("Add"), dialog);
    btnAddSoundfont->setObjectName(QStringLiteral("btnAddSoundfont"));
    gridLayout->addWidget(btnAddSoundfont, 0, 1);
    btnRemoveSoundfont = new QPushButton(Tr("Remove"), dialog);
    btnRemoveSoundfont->setObjectName(QStringLiteral("btnRemoveSoundfont"));
    gridLayout->addWidget(btnRemoveSoundfont, 1, 1);
    btnDefault = new QPushButton(Tr("Reset"), dialog);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    gridLayout->addWidget(btnDefault, 2, 1);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    gridLayout->addWidget(buttonBox, 4, 0, 1, 2);
}

namespace qn {

IMPLEMENT_DYNAMIC(CFluidSynthSoundfontsLibraryDlg, CDialog)

namespace {

using FormImpl = QNQtDialogUIImpl<Ui::CFluidSynthSoundfontsLibraryDlg>;

} // namespace

CFluidSynthSoundfontsLibraryDlg::CFluidSynthSoundfontsLibraryDlg(CWnd* parent)
    : CDialog(static_cast<unsigned int>(-1), parent)
{
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this]() -> QNQtDialog* {
        auto* ui = new FormImpl;
        CWnd* owner = GetParent();
        auto* dialog = new QNQtDialog(ui, MainWindowIfNull(owner != nullptr ? owner->GetSafeHwnd() : nullptr), this);
        const Ui::CFluidSynthSoundfontsLibraryDlg& form = ui->GetForm();
        QObject::connect(form.btnAddSoundfont, &QPushButton::clicked, dialog, [this] { OnAddSoundfont(); });
        QObject::connect(form.btnRemoveSoundfont, &QPushButton::clicked, dialog,
                         GetRemoveListItem(form.listWidgetSoundfonts));
        QObject::connect(form.btnDefault, &QPushButton::clicked, dialog, [this] { OnResetLibrary(); });
        return dialog;
    });
}

QListWidget* CFluidSynthSoundfontsLibraryDlg::List() const
{
    QNQtDialog* dialog = GetQDialog();
    return dialog != nullptr ? static_cast<FormImpl*>(dialog->GetUI())->GetForm().listWidgetSoundfonts : nullptr;
}

int CFluidSynthSoundfontsLibraryDlg::OnInitDialog()
{
    const int result = CDialog::OnInitDialog();
    if (QListWidget* list = List())
        FillSoundFontList(m_library, list);
    return result;
}

void CFluidSynthSoundfontsLibraryDlg::OnAddSoundfont()
{
    const QString path =
        QNQtFileDialog::Open(QNQtFileDialog::FilterSoundFont, QNQtFileDialog::FilterSoundFont, QString());
    QListWidget* list = List();
    if (path.isEmpty() || list == nullptr)
        return;
    // The library is kept as one text of paths joined by ";".
    if (path.contains(QLatin1Char(';'))) {
        const QString text = Tr("The sound font cannot be added: its path holds \";\".\n%1").arg(path);
        ::qn::MessageBoxA(GetQDialog(), text.toUtf8().constData(), Tr("Soundfonts Library").toUtf8().constData(),
                    MB_OK | MB_ICONWARNING);
        return;
    }
    AddSoundFontItem(list, path.toStdString());
}

void CFluidSynthSoundfontsLibraryDlg::OnResetLibrary()
{
    m_library.Default();
    m_library.Save();
    if (QListWidget* list = List())
        FillSoundFontList(m_library, list);
}

void CFluidSynthSoundfontsLibraryDlg::OnOK()
{
    m_library.Clear();
    if (QListWidget* list = List()) {
        for (int row = 0; row < list->count(); ++row)
            m_library.Add(SoundFontItemEntry(list->item(row)).c_str());
    }
    m_library.Save();
    CDialog::OnOK();
}

} // namespace qn
