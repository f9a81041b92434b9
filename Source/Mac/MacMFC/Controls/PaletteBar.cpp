#include "Mac/MacMFC/Controls/PaletteBar.h"

#include "Mac/MacMFC/Window/StyleSheets.h"
#include "Mac/MacMFC/Controls/QNToolBtn.h"
#include "UIResources/Theme.h"

#include <QtWidgets/QLabel>

namespace qn {

CPaletteBar::CPaletteBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setAllowedAreas(Qt::LeftToolBarArea);
    setStyleSheet(CTheme::Get()->GetPaletteBarStyleSheet());
}

CQNToolBtn* CPaletteBar::AddButton(unsigned int nID, const CSize& size)
{
    auto* button = new CQNToolBtn(size, nID, this, static_cast<int>(CTheme::ButtonType::Palette), true);
    addWidget(button);
    return button;
}

void CPaletteBar::AddButtons(const std::vector<unsigned int>& commands, const CSize& size)
{
    for (unsigned int nID : commands)
        AddButton(nID, size);
}

QLabel* CPaletteBar::AddLabel(unsigned int nBitmapID, const CSize& size)
{
    auto* label = new QLabel(this);
    label->setFixedSize(QSize(size));
    label->setStyleSheet(QLabelStyleSheet(nBitmapID));
    addWidget(label);
    return label;
}

void CPaletteBar::SetMenu(unsigned int nID, const std::vector<unsigned int>& commands)
{
    if (CQNToolBtn* button = GetButtonById(nID))
        button->SetMenuButtons(commands);
}

CQNToolBtn* CPaletteBar::GetButtonById(unsigned int nID) const
{
    for (QAction* action : actions()) {
        auto* button = qobject_cast<CQNToolBtn*>(widgetForAction(action));
        if (button != nullptr && button->GetCommandID() == nID)
            return button;
    }
    return nullptr;
}

CQNToolBtn* CPaletteBar::GetButtonByIndex(int index) const
{
    const QList<QAction*> items = actions();
    if (index < 0 || index >= items.size())
        return nullptr;
    return qobject_cast<CQNToolBtn*>(widgetForAction(items.at(index)));
}

} // namespace qn
