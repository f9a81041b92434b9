#include "Dialogs/Sound/NativePluginsManagerWidget.h"

#include "Mac/MacMFC/Core/Logging.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("CNativePluginsManagerWidget", text);
}

} // namespace

void Ui::CNativePluginsManagerWidget::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("CNativePluginsManagerWidget"));
    widget->resize(346, 306);
    widget->setWindowTitle(Tr("Native Plugins Manager"));
    gridLayout = new QGridLayout(widget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout_2 = new QGridLayout();
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label = new QLabel(Tr("Plug-in Library"), widget);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 0, 0);
    listViewLibrary = new QListView(widget);
    listViewLibrary->setObjectName(QStringLiteral("listViewLibrary"));
    gridLayout_2->addWidget(listViewLibrary, 1, 0);
    gridLayout->addLayout(gridLayout_2, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    btnAdd = new QPushButton(Tr("Add"), widget);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    horizontalLayout->addWidget(btnAdd);
    btnRemove = new QPushButton(Tr("Remove"), widget);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    horizontalLayout->addWidget(btnRemove);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnReset = new QPushButton(Tr("Reset"), widget);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    horizontalLayout->addWidget(btnReset);
    gridLayout->addLayout(horizontalLayout, 1, 0, 1, 2);
}

namespace qn {

namespace {

using FormImpl = QNQtUIImpl<Ui::CNativePluginsManagerWidget>;

} // namespace

CNativePluginsManagerWidget::CNativePluginsManagerWidget(QWidget* parent) : QNQtFormWidget(new FormImpl, parent)
{
    Ui::CNativePluginsManagerWidget& form = Form();
    QObject::connect(form.btnAdd, &QPushButton::clicked, this, [this] { OnAddPlugin(); });
    QObject::connect(form.btnRemove, &QPushButton::clicked, this, [this] {
        if (m_library != nullptr)
            m_library->RemovePlugin(Form().listViewLibrary->currentIndex());
    });
    QObject::connect(form.btnReset, &QPushButton::clicked, this, [this] {
        OnReset();
        SelectMainPlugin();
    });
}

Ui::CNativePluginsManagerWidget& CNativePluginsManagerWidget::Form()
{
    return static_cast<FormImpl*>(GetUI())->GetForm();
}

void CNativePluginsManagerWidget::SetLibraryModel(CNativePluginsModel* model)
{
    m_library = model;
    Form().listViewLibrary->setModel(model);
}

void CNativePluginsManagerWidget::SetPluginsModel(CNativePluginsModel* model)
{
    m_plugins = model;
}

void CNativePluginsManagerWidget::Load()
{
    OnSetModels();
    if (m_library != nullptr)
        m_library->LoadFromProperties();
    if (m_plugins != nullptr)
        m_plugins->LoadFromProperties();
    SelectMainPlugin();
}

void CNativePluginsManagerWidget::Save()
{
    SetMainPlugin();
    if (m_plugins != nullptr)
        m_plugins->SaveToProperties();
    if (m_library != nullptr)
        m_library->SaveToProperties();
}

void CNativePluginsManagerWidget::SelectMainPlugin()
{
    if (m_plugins == nullptr || m_library == nullptr)
        return;
    for (int row = 0; row < m_plugins->rowCount(); ++row) {
        const CNativePluginsModel::Plugin* plugin = m_plugins->At(row);
        if ((plugin->flags & CNativePluginsModel::kFlagMain) != 0) {
            Form().listViewLibrary->setCurrentIndex(m_library->GetPluginIdx(plugin->name));
            return;
        }
    }
}

void CNativePluginsManagerWidget::SetMainPlugin()
{
    const QModelIndex current = Form().listViewLibrary->currentIndex();
    if (!current.isValid() || m_library == nullptr || m_plugins == nullptr)
        return;
    const CNativePluginsModel::Plugin* chosen = m_library->At(current.row());
    if (chosen == nullptr)
        return;
    std::unique_ptr<CNativePluginsModel::Plugin> copy = chosen->Clone();
    if ((copy->flags & CNativePluginsModel::kFlagInstrument) != 0)
        copy->flags |= CNativePluginsModel::kFlagMain;
    else
        QN_LOG(Warning) << "Adding plugin of type effect is not allowed";
    m_plugins->AddPlugin(std::move(copy));
}

} // namespace qn
