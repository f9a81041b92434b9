#include "Dialogs/SymbolProperties/SymbolDialogForm.h"

#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Window/Wnd.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

namespace qn::form {

namespace {

template <typename Widget>
Widget* Tagged(Widget* widget, const char* name, int id)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (id != 0)
        CWnd::SetControlID(widget, id, 0);
    return widget;
}

} // namespace

QLabel* Label(QWidget* parent, const char* name, const QString& text, int id)
{
    return Tagged(new QLabel(text, parent), name, id);
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int id)
{
    return Tagged(new QCheckBox(text, parent), name, id);
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int id, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    combo->addItems(items);
    return Tagged(combo, name, id);
}

QSlider* Slider(QWidget* parent, const char* name, int id)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setTickPosition(QSlider::TicksBelow);
    return Tagged(slider, name, id);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return Tagged(button, name, id);
}

QDialogButtonBox* OkCancel(QWidget* parent)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setCenterButtons(true);
    return box;
}

void Start(QWidget* dialog, const char* objectName, const QString& title)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QString::fromLatin1(objectName));
    dialog->setWindowTitle(title);
}

void ExchangeFlag(CDataExchange* pDX, int id, bool& flag)
{
    int on = flag ? 1 : 0;
    DDX_Check(pDX, id, on);
    flag = on != 0;
}

void EnableItems(CDialog& dialog, std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (CWnd* item = dialog.GetDlgItem(id))
            item->EnableWindow(enable ? 1 : 0);
}

} // namespace qn::form
