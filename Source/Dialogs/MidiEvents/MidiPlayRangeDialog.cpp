#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"

#include "MIDI/Model/MidiModel.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Controls/DialogForm.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CMidiPlayRangeDialog", text);
}

qn::CMidiPlayRangeDialog::TransportHook& Hook()
{
    static qn::CMidiPlayRangeDialog::TransportHook hook;
    return hook;
}

} // namespace

void Ui::CMidiPlayRangeDialog::setupUi(QWidget* dialog)
{
    dialog->setObjectName(QStringLiteral("CMidiPlayRangeDialog"));
    dialog->resize(419, 200);
    dialog->setWindowTitle(Tr("Set Playback Range"));
    gridLayout = new QGridLayout(dialog);
    static0 = new QGroupBox(dialog);
    static0->setObjectName(QStringLiteral("static0"));
    auto* row = new QHBoxLayout(static0);
    auto label = [this](const char* name, const char* text) {
        auto* widget = new QLabel(Tr(text), static0);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto spin = [this](const char* name) {
        auto* widget = new QSpinBox(static0);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    auto tool = [this](const char* name, const char* text) {
        auto* widget = new QToolButton(static0);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setText(QString::fromLatin1(text));
        return widget;
    };
    row->addWidget(label("static1", "From"));
    scrollBar1 = spin("scrollBar1");
    row->addWidget(scrollBar1);
    toolButton1 = tool("toolButton1", "|<");
    row->addWidget(toolButton1);
    row->addWidget(label("static2", "to"));
    scrollBar2 = spin("scrollBar2");
    row->addWidget(scrollBar2);
    toolButton2 = tool("toolButton2", ">|");
    row->addWidget(toolButton2);
    row->addWidget(label("static3", "measure"));
    gridLayout->addWidget(static0, 0, 0, 1, 3);
    checkBox1 = new QCheckBox(Tr("Loop"), dialog);
    checkBox1->setObjectName(QStringLiteral("checkBox1"));
    gridLayout->addWidget(checkBox1, 1, 0);
    auto button = [dialog](const char* name, const char* text) {
        auto* widget = new QPushButton(Tr(text), dialog);
        widget->setObjectName(QString::fromLatin1(name));
        widget->setAutoDefault(false);
        return widget;
    };
    pushButtonPlay = button("pushButtonPlay", "Play");
    pushButton3 = button("pushButton3", "Close");
    pushButton4 = button("pushButton4", "Cancel");
    gridLayout->addWidget(pushButtonPlay, 2, 0);
    gridLayout->addWidget(pushButton3, 2, 1);
    gridLayout->addWidget(pushButton4, 2, 2);
}

namespace qn {

IMPLEMENT_DYNAMIC(CMidiPlayRangeDialog, CDialog)

CMidiPlayRangeDialog* CMidiPlayRangeDialog::m_pInstance = nullptr;

void CMidiPlayRangeDialog::SetTransportHook(TransportHook hook)
{
    Hook() = std::move(hook);
}

CMidiPlayRangeDialog::CMidiPlayRangeDialog(CMidi* midi, CWnd* parent) : CDialog(kFormId, parent), m_pMidi(midi)
{
    m_pInstance = this;
    RegisterDialogForm<Ui::CMidiPlayRangeDialog>(this, [this](const Ui::CMidiPlayRangeDialog& form, QNQtDialog*) {
        SetControlID(form.scrollBar1, kFromSpin, 0);
        SetControlID(form.scrollBar2, kToSpin, 0);
        SetControlID(form.scrollBar1->findChild<QLineEdit*>(), kFromEdit, 0);
        SetControlID(form.scrollBar2->findChild<QLineEdit*>(), kToEdit, 0);
        SetControlID(form.toolButton1, kFromBeginning, 0);
        SetControlID(form.toolButton2, kToEnd, 0);
        SetControlID(form.checkBox1, kLoopCheck, 0);
        SetControlID(form.pushButton3, kCloseButton, 0);
        SetControlID(form.pushButton4, kCancelButton, 0);
        QObject::connect(form.pushButton3, &QPushButton::clicked, this, [this] { OnCloseButton(); });
        QObject::connect(form.pushButton4, &QPushButton::clicked, this, [this] { OnCancelButton(); });
        QObject::connect(form.pushButtonPlay, &QPushButton::clicked, this, [this] { OnPlay(); });
        QObject::connect(form.toolButton1, &QToolButton::clicked, this, [this] { OnFromBegining(); });
        QObject::connect(form.toolButton2, &QToolButton::clicked, this, [this] { OnToEnd(); });
    });
}

CMidiPlayRangeDialog::~CMidiPlayRangeDialog()
{
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

void CMidiPlayRangeDialog::RunTransport(Transport what) const
{
    if (Hook() && m_pMidi != nullptr)
        Hook()(m_pMidi, what);
}

void CMidiPlayRangeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        ShowMeasures();
    DDX_Text(pDX, kFromEdit, m_nFirst);
    DDV_MinMaxInt(pDX, m_nFirst, 1, m_nHighest);
    DDX_Text(pDX, kToEdit, m_nLast);
    DDV_MinMaxInt(pDX, m_nLast, m_nFirst, m_nHighest);
    DDX_Check(pDX, kLoopCheck, m_bLoop);
}

int CMidiPlayRangeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* window = GetSafeHwnd())
        window->setWindowFlag(Qt::Tool, true);
    UpdateMidi(m_pMidi);
    return 1;
}

void CMidiPlayRangeDialog::UpdateMidi(CMidi* midi)
{
    if (midi == nullptr) {
        OnClose();
        return;
    }
    m_pMidi = midi;
    m_nLowest = 1;
    const int count = midi->GetMaxNumSystems();
    m_nHighest = count;
    if (midi->m_bWholePiece) {
        m_nFirst = std::min(1, count);
        m_nLast = count;
    } else {
        m_nFirst = std::min(midi->m_nPlayRangeFirst + 1, count);
        m_nLast = std::min(midi->m_nPlayRangeLast + 1, count);
    }
    m_bLoop = midi->m_bLoop ? 1 : 0;
    auto* form = DialogForm<Ui::CMidiPlayRangeDialog>(*this);
    if (form == nullptr)
        return;
    for (QSpinBox* spin : {form->scrollBar1, form->scrollBar2}) {
        QNQtSignalBlock block{spin};
        spin->setRange(1, std::max(1, std::min(count, 0x7FFF)));
    }
    UpdateData(0);
}

bool CMidiPlayRangeDialog::UpdateFields()
{
    if (m_pMidi == nullptr || !UpdateData(1))
        return false;
    m_pMidi->m_nPlayRangeFirst = m_nFirst - 1;
    m_pMidi->m_nPlayRangeLast = m_nLast - 1;
    m_pMidi->m_bWholePiece = m_nFirst == 1 && m_nLast == m_nHighest;
    m_pMidi->m_bLoop = m_bLoop != 0;
    RunTransport(Transport::Rewind);
    return true;
}

void CMidiPlayRangeDialog::OnPlay()
{
    const bool playing = m_pMidi != nullptr && m_pMidi->IsPlaying();
    if (UpdateFields() && !playing)
        RunTransport(Transport::PlayOnOff);
}

void CMidiPlayRangeDialog::OnCloseButton()
{
    if (UpdateFields())
        OnClose();
}

void CMidiPlayRangeDialog::OnCancelButton()
{
    if (m_pMidi != nullptr) {
        m_pMidi->m_nPlayRangeFirst = 0;
        m_pMidi->m_nPlayRangeLast = m_pMidi->GetMaxNumSystems() - 1;
        m_pMidi->m_bWholePiece = true;
        m_pMidi->m_bLoop = false;
        RunTransport(Transport::Rewind);
    }
    OnClose();
}

void CMidiPlayRangeDialog::ShowMeasures()
{
    // The spin boxes keep their own value beside their edits' text.
    auto* form = DialogForm<Ui::CMidiPlayRangeDialog>(*this);
    if (form == nullptr)
        return;
    QNQtSignalBlock block{form->scrollBar1, form->scrollBar2};
    form->scrollBar1->setValue(m_nFirst);
    form->scrollBar2->setValue(m_nLast);
}

void CMidiPlayRangeDialog::OnFromBegining()
{
    m_nFirst = 1;
    ShowMeasures();
}

void CMidiPlayRangeDialog::OnToEnd()
{
    m_nLast = m_nHighest;
    ShowMeasures();
}

void CMidiPlayRangeDialog::OnClose()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    EndDialog(IDCANCEL);
    if (m_pInstance == this)
        m_pInstance = nullptr;
    DestroyWindow();
    // The window may be closing from one of its own handlers.
    deleteLater();
}

} // namespace qn
