// The channel grid of the MIDI console: a row of twelve column headers over
// a vertically scrolling grid with one row per channel, drawn on a striped
// background in the theme's two row colours.
#pragma once

#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtGui/QColor>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace Ui {
class QNQtMidiConsoleChannelsWidget;
}

namespace qn {

class QNQtAutoSizeScrollArea;

// The widget inside the grid's scroll area: it paints each channel row's
// cells in the even-row or odd-row colour before its children.
class QNQtMidiConsoleChannelsScrollAreaWidget : public QWidget
{
    Q_OBJECT
public:
    // Takes the theme's row colours.
    explicit QNQtMidiConsoleChannelsScrollAreaWidget(QWidget* parent = nullptr);

    // Where the channel widget keeps its row count; null for none.
    void SetRowCount(int* count) { m_pRowCount = count; }
    QColor GetEvenRowColor() const { return m_evenRowColor; }
    QColor GetOddRowColor() const { return m_oddRowColor; }

    // No height while the grid has no rows.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int* m_pRowCount = nullptr;
    QColor m_evenRowColor{Qt::white};
    QColor m_oddRowColor{236, 236, 236};
};

class QNQtMidiConsoleChannelsWidget : public QNQtFormWidget
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 12;
    static constexpr int kLockColumn = 5;
    static constexpr int kRowMinimumHeight = 37;
    // The command whose theme icons dress the header's tool buttons.
    static constexpr int kLockIconCommand = 647970;

    explicit QNQtMidiConsoleChannelsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QNQtMidiConsoleChannelsWidget() override;

    // Opens an empty row at row (0 to the row count; the row count appends);
    // the rows from there on move one row down with their alignments.
    void InsertRow(int row);
    // Puts the widget into a cell of an existing row; nothing outside the grid.
    void SetWidget(QWidget* widget, int row, int column, Qt::Alignment alignment = Qt::Alignment());
    // Deletes every cell's widget; the grid has no rows afterwards.
    void Clear();
    // Each header takes the width of its column's cell in the first row.
    void AdjustHeaderWidths();
    // Each column is at least as wide as its header; the lock column only
    // with the lock.
    void SetMinimumColumnWidths(bool withLock);

    int GetRowCount() const { return m_nRowCount; }
    QToolButton* GetLockBtn() const;
    QToolButton* GetPortBtn() const;
    QLabel* GetLabelMute() const;
    QLabel* GetLabelChannel() const;
    // The header widget over a column (0 to 11), or null.
    QWidget* GetHeader(int column) const;
    QGridLayout* GetGrid() const;
    QNQtMidiConsoleChannelsScrollAreaWidget* GetScrollAreaWidget() const;

    void UpdateGeometry();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const Ui::QNQtMidiConsoleChannelsWidget& Form() const;

    int m_nRowCount = 0;
};

} // namespace qn

namespace Ui {

// The form of the channel grid.
class QNQtMidiConsoleChannelsWidget
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QFrame* frame_4 = nullptr;
    QWidget* widgetHeader = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    QLabel* labelTrack = nullptr;
    QLabel* labelVoice = nullptr;
    QFrame* framePartName = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QLabel* labelPartName = nullptr;
    QToolButton* btnPartName = nullptr;
    QLabel* labelChannel = nullptr;
    QFrame* framePort = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelPort = nullptr;
    QToolButton* btnPort = nullptr;
    QFrame* frameLock = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QLabel* labelLock = nullptr;
    QToolButton* btnLock = nullptr;
    QLabel* labelInstrument = nullptr;
    QLabel* labelMute = nullptr;
    QLabel* labelSolo = nullptr;
    QLabel* labelVolume = nullptr;
    QLabel* labelPan = nullptr;
    QLabel* labelTransposition = nullptr;
    QFrame* frame_3 = nullptr;
    qn::QNQtAutoSizeScrollArea* scrollArea = nullptr;
    qn::QNQtMidiConsoleChannelsScrollAreaWidget* scrollAreaWidgetContents = nullptr;
    QGridLayout* scrollLayout = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWidget* widget);
    void retranslateUi(QWidget* widget);
    // The header widgets in column order.
    QWidget* Header(int column) const;
};

} // namespace Ui
