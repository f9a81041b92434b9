// The proxy style of the document windows inside the main window's
// multiple-document area: it draws the title bar's minimise, maximise,
// close and normal-size buttons from the bitmap table's pictures ("_up",
// "_over" and "_down" of each), over the application style's title bar.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QProxyStyle>

class QStyleOptionTitleBar;

namespace qn {

class QNQtWindowStyle : public QProxyStyle
{
public:
    enum Button : int { kMinimize = 0, kMaximize = 1, kClose = 2, kRestore = 3 };
    enum Look : int { kUp = 0, kOver = 1, kDown = 2 };

    QNQtWindowStyle();

    // Gives a document window a style of its own, owned by the window.
    static void InstallOn(QWidget* window);

    // The bitmap identifier of a button's look: the button's base (64733,
    // 64737, 64741, 64745) for up, + 3 for over, + 1 for down.
    static unsigned int ImageId(Button button, Look look);
    // The look of a title-bar button in the option's state: down while it
    // is the active sub-control and pressed, over while it is the active
    // sub-control and the mouse is over it, up otherwise.
    static Look LookOf(const QStyleOptionTitleBar& option, SubControl button);
    // The picture of a look, loaded from the bitmap table on first use and
    // kept for the program's run; a null image when its file is missing.
    static const QImage& Image(Button button, Look look);
    // How many pictures have been loaded from their files so far.
    static int LoadedCount();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // Draws one button's picture, centred in its rectangle (shrunk when larger).
    void DrawTitleBarButton(const QStyleOptionTitleBar& option, SubControl subControl, Button button,
                            QPainter* painter, const QWidget* widget) const;
};

} // namespace qn
