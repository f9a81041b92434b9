#include "PostScanDlg.h"

#include "DialogSeam.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace {

constexpr int kDialogCancel = 2;

constexpr PostScanButton kPostScanButtons[] = {
    {"btnSaveAs", QT_TRANSLATE_NOOP("CPostScanDlg", "Save As and Begin Recognition"), QDialogButtonBox::AcceptRole,
     CPostScanDlg::kSaveAndRecognize},
    {"btnOpen", QT_TRANSLATE_NOOP("CPostScanDlg", "Open Pages in Image Editor"), QDialogButtonBox::ActionRole,
     CPostScanDlg::kOpenInImageEditor},
    {"btnCancel", QT_TRANSLATE_NOOP("CPostScanDlg", "Cancel"), QDialogButtonBox::RejectRole, CPostScanDlg::kCancel},
};

constexpr PostScanButton kPostScanUIButtons[] = {
    {"btnScanNext", QT_TRANSLATE_NOOP("CPostScanUIDlg", "Scan Next Page"), QDialogButtonBox::ActionRole,
     CPostScanUIDlg::kScanNextPage},
    {"btnOpen", QT_TRANSLATE_NOOP("CPostScanUIDlg", "Open Pages in Image Editor"), QDialogButtonBox::AcceptRole,
     CPostScanUIDlg::kOpenInImageEditor},
    {"btnSaveAs", QT_TRANSLATE_NOOP("CPostScanUIDlg", "Save As and Begin &Recognition"),
     QDialogButtonBox::ActionRole, CPostScanUIDlg::kSaveAndRecognize},
    {"btnCancel", QT_TRANSLATE_NOOP("CPostScanUIDlg", "Cancel"), QDialogButtonBox::RejectRole,
     CPostScanUIDlg::kCancel},
};

// A frameless form of the buttons in a vertical button box; each button
// ends the dialog with its code.
template <std::size_t N>
void Build(QDialog& dialog, const char* context, const PostScanButton (&buttons)[N], int width, int height)
{
    dialog.setObjectName(QString::fromLatin1(context));
    dialog.setWindowTitle(QCoreApplication::translate(context, "Dialog"));
    dialog.setWindowFlag(Qt::FramelessWindowHint, true);
    dialog.resize(width, height);
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QDialogButtonBox(Qt::Vertical, &dialog);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(box);
    for (const PostScanButton& entry : buttons) {
        auto* button = new QPushButton(QCoreApplication::translate(context, entry.caption), &dialog);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        box->addButton(button, entry.role);
        const int code = entry.code;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, code] { dialog.done(code); });
    }
}

int Ask(const char* name, QWidget* parent, void (*build)(QDialog&))
{
    QVariant answer;
    if (AskDialogSeam(QString::fromLatin1(name), &answer))
        return AnsweredCode(answer);
    QDialog dialog(parent != nullptr ? parent : QApplication::activeWindow());
    build(dialog);
    return PostScanResult(dialog.exec());
}

} // namespace

int PostScanResult(int dialogResult)
{
    return dialogResult == QDialog::Rejected ? kDialogCancel : dialogResult;
}

void CPostScanDlg::BuildForm(QDialog& dialog)
{
    Build(dialog, "CPostScanDlg", kPostScanButtons, 511, 427);
}

int CPostScanDlg::DoModal()
{
    return Ask("CPostScanDlg", m_parent, &CPostScanDlg::BuildForm);
}

void CPostScanUIDlg::BuildForm(QDialog& dialog)
{
    Build(dialog, "CPostScanUIDlg", kPostScanUIButtons, 370, 347);
}

int CPostScanUIDlg::DoModal()
{
    return Ask("CPostScanUIDlg", m_parent, &CPostScanUIDlg::BuildForm);
}

int CScanNextPage::DoModal()
{
    QVariant answer;
    if (AskDialogSeam(QStringLiteral("CScanNextPage"), &answer, m_pageNumber))
        return AnsweredCode(answer);
    QDialog dialog(m_parent != nullptr ? m_parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CScanNextPage"));
    auto* layout = new QGridLayout(&dialog);
    auto* page = new QSpinBox(&dialog);
    page->setRange(1, 128);
    page->setValue(m_pageNumber);
    layout->addWidget(page, 0, 0);
    auto* finish = new QPushButton(QCoreApplication::translate("CScanNextPage", "Finish"), &dialog);
    layout->addWidget(finish, 0, 1);
    QObject::connect(finish, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kFinish); });
    const int result = PostScanResult(dialog.exec());
    m_pageNumber = page->value();
    return result;
}

} // namespace qn
