#include "Mac/MacMFC/Controls/QNQtPageWidget.h"

#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "UIResources/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QSpacerItem>

#include <cmath>

namespace qn::detail {

struct QNQtPageWidget::Form
{
    QGridLayout* outerGrid = nullptr;
    QWidget* inner = nullptr;
    QGridLayout* innerGrid = nullptr;
    QSpacerItem* bottomSpacer = nullptr;
    QSpacerItem* rightSpacer = nullptr;

    void Build(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("QNQtPaletteSelectorPage"));
        page->resize(388, 283);
        outerGrid = new QGridLayout(page);
        outerGrid->setObjectName(QStringLiteral("gridLayout_2"));
        outerGrid->setContentsMargins(0, 0, 0, 0);
        inner = new QWidget(page);
        inner->setObjectName(QStringLiteral("widget"));
        inner->setMinimumSize(QSize(0, 0));
        innerGrid = new QGridLayout(inner);
        innerGrid->setObjectName(QStringLiteral("gridLayout"));
        innerGrid->setSpacing(6);
        innerGrid->setContentsMargins(0, 0, 0, 0);
        outerGrid->addWidget(inner, 0, 0);
        bottomSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        outerGrid->addItem(bottomSpacer, 1, 0);
        rightSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        outerGrid->addItem(rightSpacer, 0, 1);
        page->setWindowTitle(QCoreApplication::translate("QNQtPaletteSelectorPage", "Form"));
    }
};

QNQtPageWidget::QNQtPageWidget(QWidget* parent) : QWidget(parent), m_form(std::make_unique<Form>())
{
    m_form->Build(this);
}

QNQtPageWidget::~QNQtPageWidget() = default;

QGridLayout* QNQtPageWidget::GetButtonGrid() const
{
    return m_form->innerGrid;
}

void QNQtPageWidget::AddButton(int nID, const CSize& size)
{
    const QGridLayout* grid = m_form->innerGrid;
    const float cellWidth = static_cast<float>(m_nCellWidth + grid->horizontalSpacing());
    const float cellHeight = static_cast<float>(m_nCellHeight + grid->verticalSpacing());
    const int columnSpan = static_cast<int>(std::ceil(static_cast<float>(size.cx) / cellWidth));
    const int rowSpan = static_cast<int>(std::ceil(static_cast<float>(size.cy) / cellHeight));
    if (nID != -1) {
        auto* button = new CQNToolBtn(size, static_cast<unsigned int>(nID), m_form->inner, static_cast<int>(CTheme::ButtonType::Palette),
                                      true);
        m_form->innerGrid->addWidget(button, m_nCurrentRow, m_nCurrentColumn, rowSpan, columnSpan);
    }
    NextPos(rowSpan, columnSpan);
}

void QNQtPageWidget::NextPos(int rowSpan, int columnSpan)
{
    m_nCurrentColumn += columnSpan;
    if (m_nCurrentColumn < m_nColumns)
        return;
    m_nCurrentRow += rowSpan;
    m_nCurrentColumn = 0;
}

bool QNQtPageWidget::ContainsButton(unsigned int nID) const
{
    const QGridLayout* grid = m_form->innerGrid;
    for (int i = 0; i < grid->count(); ++i) {
        const auto* button = qobject_cast<const CQNToolBtn*>(grid->itemAt(i)->widget());
        if (button != nullptr && button->GetCommandID() == nID)
            return true;
    }
    return false;
}

} // namespace qn::detail
