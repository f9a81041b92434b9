#include "DrumPatternBanner.h"

#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace qn {

namespace Ui {

void CDrumPatternBanner::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("CDrumPatternBanner"));
    form->resize(459, 149);
    form->setAutoFillBackground(true);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    const auto spacer = [] { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); };
    gridLayout->addItem(spacer(), 0, 0, 1, 1);
    btnOpenMap = new QPushButton(form);
    btnOpenMap->setObjectName(QStringLiteral("btnOpenMap"));
    gridLayout->addWidget(btnOpenMap, 0, 1, 1, 1);
    gridLayout->addItem(spacer(), 0, 2, 1, 1);
    btnSavePattern = new QPushButton(form);
    btnSavePattern->setObjectName(QStringLiteral("btnSavePattern"));
    gridLayout->addWidget(btnSavePattern, 0, 3, 1, 1);
    gridLayout->addItem(spacer(), 0, 4, 1, 1);
    btnCancel = new QPushButton(form);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    gridLayout->addWidget(btnCancel, 0, 5, 1, 1);
    gridLayout->addItem(spacer(), 0, 6, 1, 1);
    retranslateUi(form);
}

void CDrumPatternBanner::retranslateUi(QWidget* form)
{
    form->setWindowTitle(QCoreApplication::translate("CDrumPatternBanner", "Form"));
    btnOpenMap->setText(QCoreApplication::translate("CDrumPatternBanner", "Open Map"));
    btnSavePattern->setText(QCoreApplication::translate("CDrumPatternBanner", "Save Pattern"));
    btnCancel->setText(QCoreApplication::translate("CDrumPatternBanner", "Cancel"));
}

} // namespace Ui

CDrumPatternBanner::CDrumPatternBanner(QWidget* parent) : QWidget(parent)
{
    m_ui.setupUi(this);
    Bind(m_ui.btnOpenMap, kOpenMapCommand);
    Bind(m_ui.btnSavePattern, kSavePatternCommand);
    connect(m_ui.btnCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void CDrumPatternBanner::Bind(QPushButton* button, unsigned int command)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(command);
    if (action == nullptr) {
        button->setEnabled(false);
        return;
    }
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

CDrumPatternBanner* CDrumPatternBanner::ShowOn(QWidget* view)
{
    if (view == nullptr)
        return nullptr;
    QWidget* viewport = view;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        viewport = area->viewport();
    auto* layout = qobject_cast<QVBoxLayout*>(viewport->layout());
    if (layout == nullptr && viewport->layout() == nullptr) {
        layout = new QVBoxLayout(viewport);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* banner = new CDrumPatternBanner(viewport);
    if (layout != nullptr) {
        layout->addWidget(banner);
        layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding));
    }
    banner->show();
    return banner;
}

} // namespace qn
