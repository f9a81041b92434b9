#include "Dialogs/Preferences/PreferencePageForm.h"

#include "Mac/MacMFC/Properties/DialogPropertiesManager.h"
#include "Mac/MacMFC/Properties/WndDescr.h"
#include "Mac/MacMFC/Window/QNQtSpinBox.h"
#include "Mac/MacMFC/Window/QNQtStaticColor.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>

namespace qn {

namespace {

constexpr int kSwatchWidth = 30;

} // namespace

CPreferencePageForm::CPreferencePageForm(QWidget* page, const char* context, int width, int height)
    : m_page(page), m_context(context)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QString::fromLatin1(context));
    page->resize(width, height);
    page->setWindowTitle(Tr("Form"));
}

QString CPreferencePageForm::Tr(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}

QGroupBox* CPreferencePageForm::Group(QWidget* parent, const char* name, const char* title) const
{
    auto* group = Make<QGroupBox>(parent, name);
    group->setTitle(Tr(title));
    return group;
}

QLabel* CPreferencePageForm::Label(QWidget* parent, const char* name, const char* text) const
{
    return WithText<QLabel>(parent, name, text);
}

QCheckBox* CPreferencePageForm::Check(QWidget* parent, const char* name, const char* text) const
{
    return WithText<QCheckBox>(parent, name, text);
}

QRadioButton* CPreferencePageForm::Radio(QWidget* parent, const char* name, const char* text) const
{
    return WithText<QRadioButton>(parent, name, text);
}

QPushButton* CPreferencePageForm::Button(QWidget* parent, const char* name, const char* text) const
{
    return WithText<QPushButton>(parent, name, text);
}

QNQtStaticColor* CPreferencePageForm::Swatch(QWidget* parent, const char* name, int minimumHeight) const
{
    auto* swatch = Make<QNQtStaticColor>(parent, name);
    swatch->setMinimumSize(kSwatchWidth, minimumHeight);
    swatch->setFrameShape(QFrame::StyledPanel);
    swatch->setFrameShadow(QFrame::Sunken);
    swatch->setLineWidth(2);
    return swatch;
}

QSpacerItem* WideSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem* TallSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

void Tag(QWidget* widget, int controlId)
{
    CWnd::SetControlID(widget, controlId, 0);
}

void TagSpinPair(QNQtSpinBox* spin, int editId)
{
    Tag(spin->GetRelatedLineEdit(), editId);
    Tag(spin, editId + 1);
}

void ConnectCommand(QAbstractButton* button, CDialogPropertiesManager* manager, unsigned int controlId)
{
    if (manager == nullptr)
        return;
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [manager, controlId](bool) { manager->OnCommandRange(controlId); });
}

void FollowSpinText(QSpinBox* spin, QLineEdit* edit)
{
    QObject::connect(spin, &QSpinBox::textChanged, edit, &QLineEdit::setText);
}

QPushButton* AddColourRow(const CPreferencePageForm& form, QGridLayout* grid, QWidget* parent,
                          const ColourRowNames& names, int row, int firstColumn, int controlId)
{
    grid->addWidget(form.Label(parent, names.label, names.text), row, firstColumn);
    QPushButton* button = form.Button(parent, names.button, "Change");
    grid->addWidget(button, row, firstColumn + 2);
    QNQtStaticColor* swatch = form.Swatch(parent, names.swatch);
    grid->addWidget(swatch, row, firstColumn + 3);
    Tag(button, controlId);
    Tag(swatch, controlId + static_cast<int>(kAuxControlOffset));
    return button;
}

} // namespace qn
