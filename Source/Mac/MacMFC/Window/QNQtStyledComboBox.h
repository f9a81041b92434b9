// A combo box in the theme's combo-box style whose arrow can be taken away,
// and whose line edit can be made to show the box's own background.
#pragma once

#include <QtWidgets/QComboBox>

namespace qn {

class QNQtStyledComboBox : public QComboBox
{
    Q_OBJECT
public:
    // The box owns its style object.
    explicit QNQtStyledComboBox(QWidget* parent = nullptr);

    void SetArrow(bool arrow);
    bool HasArrow() const { return m_bArrow; }

    // An editable box's line edit gets a transparent background; nothing
    // for a box without a line edit.
    void MakeLineEditTransparent();

protected:
    // The whole box as one complex control of the style, without the arrow
    // while the arrow flag is clear.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_bArrow = true;
    // While the constructor sets the box's own style.
    bool m_bSettingOwnStyle = false;
};

} // namespace qn
