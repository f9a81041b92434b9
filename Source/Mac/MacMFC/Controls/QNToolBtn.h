// The program's command button: a tool button bound to one command.  A click
// triggers the command's action; the action's enabled and checked state show
// on the button; the icons come from the theme, one per button state.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

#include <vector>

class QAction;

namespace qn {

class CQNToolBtn : public QToolButton
{
    Q_OBJECT
public:
    // The standard sizes of the command buttons.
    static const CSize kDefaultMediumSize;
    static const CSize kDefaultSmallSize;

    // A button built by a form, bound later with Create.
    explicit CQNToolBtn(QWidget* parent = nullptr);
    // A button for the command, fixed to the size, with the theme's icons of
    // the button type (0 tool-bar, 1 palette).  With the menu flag a menu
    // given later drops down from an arrow beside the button.
    CQNToolBtn(const CSize& size, unsigned int nID, QWidget* parent, int buttonType, bool menu);

    // Binds the button to the command and fixes its size.
    void Create(unsigned int nID, const CSize& size, bool menu);
    // Shows the theme's state icons of another identifier.
    void ChangeBitmaps(unsigned int nIconID, bool large);
    // A drop-down menu of these commands; an empty list removes the menu.
    void SetMenuButtons(const std::vector<unsigned int>& commands);

    unsigned int GetCommandID() const { return m_nID; }
    int GetButtonType() const { return m_nButtonType; }

private:
    void BindAction();
    // The action's state on the button.
    void SyncWithAction();

    unsigned int m_nID = 0;
    int m_nButtonType = 0;
    bool m_bMenu = false;
    QPointer<QAction> m_pAction;
    QMetaObject::Connection m_clickConnection;
};

} // namespace qn
