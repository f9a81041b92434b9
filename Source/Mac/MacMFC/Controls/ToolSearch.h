// The tool search: a search field that finds the score editor's palette
// tools by a phrase and runs the chosen one's command as its palette button
// would.  One model lists the tools (shared by every search field of the
// main window); each status bar carries a search field on it.
#pragma once

#include "Mac/MacMFC/Controls/QNQtDialog.h"

#include <QtGui/QStandardItemModel>

#include <utility>
#include <vector>

class QCompleter;
class QLineEdit;
class QModelIndex;
class QVBoxLayout;

namespace qn {

// One entry per row of the tool table, in the table's order: the command's
// icon and shown text, its tooltip, the search phrase (role 256) and the
// command identifier (role 257).  An entry follows the enabled state of its
// command's action from the action's first change on.
//
// The search field is the tool search (Mac/MacMFC/Controls/ToolSearch.h: qn::CToolSearchModel,
// the 165 palette tools by search phrase with their icons, made once by the main window and handed to
// each new status bar through a hook it installs; qn::CToolSearchWidget, a line edit whose completer
// lists the tools whose phrase holds the typed text and triggers the chosen one's command, the only
// road to the Text, Lyric, Guitar chord and Rehearsal marks tools, which no palette bar or selector
// page carries; the program test picks Text and Lyric there and types a text and two syllables:
// docs/screenshots/text-and-lyrics-typed.png)
class CToolSearchModel : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int kSearchPhraseRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit CToolSearchModel(QObject* parent = nullptr);
    ~CToolSearchModel() override;

    // The tool table: command identifier and search phrase of each row,
    // built once per process on the first model.
    static const std::vector<std::pair<unsigned int, QString>>& ToolTable();
};

// The search field: a line edit whose completer lists the model's entries
// whose phrase contains the typed text; choosing one triggers its command.
class CToolSearchWidget : public QNQtFormWidget
{
    Q_OBJECT
public:
    explicit CToolSearchWidget(QWidget* parent = nullptr);
    ~CToolSearchWidget() override;

    // The first call makes the completer; later ones only exchange its model.
    void SetModel(CToolSearchModel* model);
    // Updates the completion from the text and, while the field is shown,
    // opens the popup with the first match current.
    void Complete();
    // Runs the command of an entry of the completer's completion model.
    void Activate(const QModelIndex& index);

    // Text the program gives (a search carried over to another window's bar)
    // filters the list but does not open it: typing does.
    void SetText(const QString& text);
    QString GetText() const;
    void SelectAll();

    QLineEdit* GetLineEdit() const;
    QCompleter* GetCompleter() const { return m_pCompleter; }

    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // After every activation of an entry that carried a command identifier.
    void Activated();

private:
    QLineEdit* m_pLineEdit = nullptr;
    QCompleter* m_pCompleter = nullptr;
    bool m_bSettingText = false;
};

} // namespace qn

namespace Ui {

class CToolSearchWidget
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QLineEdit* lineEdit = nullptr;

    void setupUi(QWidget* widget);
};

} // namespace Ui
