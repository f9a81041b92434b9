// The program's command button: a tool button bound to one command.  It
// takes the command's shared action as its default action, so a click runs
// the command and the registry's update pass enables and checks it; it draws
// the theme's images of the command in four states.  A button may carry a
// drop-down column of further commands, opened by holding the left button
// for a second or by releasing the right one; picking a command there makes
// the button stand for that command.
#pragma once

#include "Mac/MacMFC/Core/Geometry.h"
#include "Mac/MacMFC/Window/Wnd.h"
#include "UIResources/Theme.h"

#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

class QVBoxLayout;

namespace qn {

class CQNToolBtn;
class QNQtToolBtnStyle;

namespace detail {

// The drop-down column of a tool button: a popup of command buttons, one
// under the other; a click on one re-targets the owner and closes the column.
//
// A command button (qn::CQNToolBtn, drawn by qn::QNQtToolBtnStyle) whose image the bitmap table does
// not hold as a file (CBitmapList::HasBitmap, the one question both ask; the tool pages' icon set is
// not made yet) shows its command's short name instead, wrapped and shrunk to fit, in the page's text
// colours (kSelectedTabText, disabled kDisabledTabText); OnToolbarDropDown fills the history drop-down
// from the document's undo manager and shows it under the current page's Undo or Redo button.
//
// The program's own widgets (tabbed command bar, palette bar and symbol palette selector, mini
// console, the MIDI console's channel grid) and the command button CQNToolBtn and tool-box slider
// CQNToolBoxSlider they are built of.
class QNQtToolBtnMenu : public QWidget
{
    Q_OBJECT
public:
    explicit QNQtToolBtnMenu(CQNToolBtn* owner);

    // Appends a button of the owner's size for the command.
    CQNToolBtn* AddButton(unsigned int nID);
    QVBoxLayout* GetLayout() const { return m_pLayout; }
    CQNToolBtn* GetOwner() const { return m_pOwner; }
    std::vector<CQNToolBtn*> GetButtons() const;

private:
    CQNToolBtn* m_pOwner;
    QVBoxLayout* m_pLayout;
};

} // namespace detail

class CQNToolBtn : public QToolButton, public CWnd
{
    Q_OBJECT
public:
    // The standard sizes of the command buttons.
    static const CSize kDefaultSmallSize;       // 30 x 30
    static const CSize kDefaultMediumSize;      // 44 x 44
    static const CSize kDefaultVerticalSize;    // 30 x 45
    static const CSize kDefaultHorizontalSize;  // 68 x 30
    // The window timer of press and hold, and how long the press must last.
    static constexpr unsigned int kHoldTimer = 12;
    static constexpr unsigned int kHoldMilliseconds = 1000;
    // The arrow drawn on a button that has a column.
    static constexpr const char* kArrowUp = ":/icons/palettes/expandArrow_up.svg";
    static constexpr const char* kArrowDown = ":/icons/palettes/expandArrow_down.svg";
    static constexpr const char* kArrowGrey = ":/icons/palettes/expandArrow_grey.svg";

    // An empty button (command 0, no tooltip, no column) that Create completes.
    explicit CQNToolBtn(QWidget* parent = nullptr);
    // A button of the size for the command, with the theme's images of the
    // button type (0 tool bar, 1 palette).  With tooltip false the button
    // shows no tooltip.
    CQNToolBtn(const CSize& size, unsigned int nID, QWidget* parent, int buttonType, bool tooltip);
    ~CQNToolBtn() override;

    // The same steps for a button made empty; true.
    bool Create(unsigned int nID, const CSize& size, bool tooltip);
    // Makes the button stand for the command: its images, its default action
    // (none when the command has no action) and no text but the short name
    // of a command without an image.
    void SetID(unsigned int nID);
    // Takes effect at the next SetID or ChangeBitmaps.
    void SetType(int buttonType) { m_nButtonType = static_cast<CTheme::ButtonType>(buttonType); }
    // Draws the theme's images of the command; small: the 30 x 30 variant.
    // A command whose normal image is missing shows its short name instead.
    void ChangeBitmaps(unsigned int nID, bool small);
    // The command whose images the button draws now (0 before any).
    unsigned int GetBitmapsID() const { return m_nBitmapsID; }
    // Replaces the drop-down column by one of these commands; an empty list
    // leaves an empty column.
    void SetMenuButtons(const std::vector<unsigned int>& commands);
    // Clears the tooltip when the button keeps none; otherwise the action's
    // tooltip (the command's, when it has no action) stays.
    void SetupTooltip();
    // Opens the column beside the button, its first button level with the
    // button; nothing without a column or while the button is disabled.
    void ShowPopupMenu();
    // Where the column's top-left corner goes (screen coordinates): right
    // of the button, up by the column's top margin.
    QPoint GetPopupPosition() const;

    unsigned int GetCommandID() const { return m_nID; }
    int GetButtonType() const { return static_cast<int>(m_nButtonType); }
    bool HasTooltip() const { return m_bTooltip; }
    detail::QNQtToolBtnMenu* GetMenu() const { return m_pMenu.get(); }
    const QNQtToolBtnStyle* GetToolBtnStyle() const { return m_pStyle.get(); }
    // The arrow image the button draws now (null without a column).
    const char* GetArrowResource() const;

    // Press and hold, and the right button.
    void OnLButtonDown(unsigned int nFlags, CPoint point) override;
    void OnLButtonUp(unsigned int nFlags, CPoint point) override;
    void OnRButtonUp(unsigned int nFlags, CPoint point) override;
    void OnTimer(unsigned int nIDEvent) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Setup(unsigned int nID, const CSize& size, bool tooltip);

    unsigned int m_nID = 0;
    unsigned int m_nBitmapsID = 0;
    bool m_bTooltip = false;
    // The command's short name when it has no image; empty otherwise.
    QString m_imageLessText;
    std::unique_ptr<detail::QNQtToolBtnMenu> m_pMenu;
    std::unique_ptr<QNQtToolBtnStyle> m_pStyle;
    CTheme::ButtonType m_nButtonType = CTheme::ButtonType::Toolbar;
    QMetaObject::Connection m_actionConnection;
};

} // namespace qn
