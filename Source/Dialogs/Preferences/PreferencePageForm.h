// Building blocks of the preference pages' forms: named widgets with their
// texts translated in the page's context, control identifiers, the colour
// rows of "Change" buttons with their swatches, and the small connections
// through which a page tells the properties dialog what the user did.
#pragma once

#include <QtCore/QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpacerItem;
class QSpinBox;
class QWidget;

namespace qn {

class CDialogPropertiesManager;
class QNQtSpinBox;
class QNQtStaticColor;

class CPreferencePageForm
{
public:
    // Names the page `context` unless it has a name, sizes it and sets its
    // window title; `context` is also the translation context of the texts.
    CPreferencePageForm(QWidget* page, const char* context, int width, int height);

    QString Tr(const char* text) const;

    template <class Widget>
    Widget* Make(QWidget* parent, const char* name) const
    {
        auto* widget = new Widget(parent);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }
    QGroupBox* Group(QWidget* parent, const char* name, const char* title) const;
    QLabel* Label(QWidget* parent, const char* name, const char* text) const;
    QCheckBox* Check(QWidget* parent, const char* name, const char* text) const;
    QRadioButton* Radio(QWidget* parent, const char* name, const char* text) const;
    QPushButton* Button(QWidget* parent, const char* name, const char* text) const;
    // A colour swatch: styled panel, sunken, line width 2.
    QNQtStaticColor* Swatch(QWidget* parent, const char* name, int minimumHeight = 25) const;

    QWidget* Page() const { return m_page; }

private:
    template <class Widget>
    Widget* WithText(QWidget* parent, const char* name, const char* text) const
    {
        auto* widget = Make<Widget>(parent, name);
        widget->setText(Tr(text));
        return widget;
    }

    QWidget* m_page;
    const char* m_context;
};

// A spacer that takes the free width, or the free height.
QSpacerItem* WideSpacer();
QSpacerItem* TallSpacer();

// The control identifier of a bound widget (the kind follows its class).
void Tag(QWidget* widget, int controlId);
// An edit-with-spin pair: the spin box's related line edit carries the
// edit item's identifier, the spin box the next one.
void TagSpinPair(QNQtSpinBox* spin, int editId);
// A click hands the identifier to the dialog's command handler.
void ConnectCommand(QAbstractButton* button, CDialogPropertiesManager* manager, unsigned int controlId);
// The invisible line edit that carries a size follows its spin box's text.
void FollowSpinText(QSpinBox* spin, QLineEdit* edit);

// One row of a colour grid: label, "Change" button and swatch, the button
// tagged `controlId` and the swatch `controlId` + 16384.
struct ColourRowNames
{
    const char* label;
    const char* text;
    const char* button;
    const char* swatch;
};
QPushButton* AddColourRow(const CPreferencePageForm& form, QGridLayout* grid, QWidget* parent,
                          const ColourRowNames& names, int row, int firstColumn, int controlId);

} // namespace qn
