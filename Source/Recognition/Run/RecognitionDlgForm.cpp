// The recognition dialog's form: a row of the tabs (the page preview and the
// options), the list of entries and the column of buttons.
#include "Recognition/Run/RecognitionDlg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace Ui {

namespace {

QString RecognitionText(const char* text)
{
    return QCoreApplication::translate("CRecognitionDlg", text);
}

// Room before a check box that belongs to the one above it.
constexpr int kIndent = 20;
// The smaller check boxes' point size against the dialog's.
constexpr double kSmallFont = 0.9;

} // namespace

void CRecognitionDlg::setupUi(QWidget* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("CRecognitionDlg"));
    dialog->resize(760, 440);
    dialog->setWindowTitle(RecognitionText("Begin Recognition"));
    horizontalLayout = new QHBoxLayout(dialog);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    tabWidget = new QTabWidget(dialog);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tab_2 = new QWidget;
    tab_2->setObjectName(QStringLiteral("tab_2"));
    previewLayout = new QVBoxLayout(tab_2);
    previewLabel = new QLabel(tab_2);
    previewLabel->setObjectName(QStringLiteral("previewLabel"));
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setMinimumSize(240, 320);
    previewLayout->addWidget(previewLabel);

    tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    optionsLayout = new QVBoxLayout(tab);
    optionsLayout->setObjectName(QStringLiteral("optionsLayout"));
    QFont small = dialog->font();
    small.setPointSizeF(small.pointSizeF() * kSmallFont);
    const auto check = [&](const char* name, const char* text, bool indented, bool smaller) {
        auto* box = new QCheckBox(RecognitionText(text), tab);
        box->setObjectName(QString::fromLatin1(name));
        if (smaller)
            box->setFont(small);
        if (indented) {
            auto* line = new QHBoxLayout;
            line->addSpacing(kIndent);
            line->addWidget(box);
            optionsLayout->addLayout(line);
        } else {
            optionsLayout->addWidget(box);
        }
        return box;
    };
    {
        auto* line = new QHBoxLayout;
        textCheckBox = new QCheckBox(RecognitionText("Text"), tab);
        textCheckBox->setObjectName(QStringLiteral("textCheckBox"));
        dictionaryComboBox = new QComboBox(tab);
        dictionaryComboBox->setObjectName(QStringLiteral("dictionaryComboBox"));
        dictionaryComboBox->addItems({RecognitionText("English Dictionary"), RecognitionText("German Dictionary"),
                                      RecognitionText("No Dictionary")});
        line->addWidget(textCheckBox);
        line->addWidget(dictionaryComboBox);
        line->addStretch();
        optionsLayout->addLayout(line);
    }
    lyricsCheckBox = check("lyricsCheckBox", "Recognize lyrics outside systems", true, true);
    suppressChordCheckBox = check("suppressChordCheckBox", "Suppress Chord Symbols", true, true);
    suppressLyricsCheckBox = check("suppressLyricsCheckBox", "Suppress Lyrics", true, true);
    checkSupressFingerings = check("checkSupressFingerings", "Supress Fingerings", true, true);
    tupletsCheckBox = check("tupletsCheckBox", "Tuplets", false, false);
    tripletsCheckBox = check("tripletsCheckBox", "Limit to Triplets", true, true);
    pedalsCheckBox = check("pedalsCheckBox", "Pedals", false, false);
    bowingsCheckBox = check("bowingsCheckBox", "Bowings", false, false);
    hymnalFontsCheckBox = check("hymnalFontsCheckBox", "Hymnal Fonts", false, false);
    ossiasCheckBox = check("ossiasCheckBox", "Ossias", false, false);
    nonstandardStaffCheckBox = check("nonstandardStaffCheckBox",
                                     "Recognize tablature, percussion\nand/or split systems (coda fragments)", false,
                                     false);
    convert4StaffToPercCheckBox = check("convert4StaffToPercCheckBox", "Convert 4-line staff to percussion", true, true);

    comboLayout = new QGridLayout;
    comboLayout->setObjectName(QStringLiteral("comboLayout"));
    const auto row = [&](int at, QLabel*& label, const char* labelName, const char* text, QComboBox*& combo,
                         const char* comboName, const QStringList& items, int index) {
        label = new QLabel(RecognitionText(text), tab);
        label->setObjectName(QString::fromLatin1(labelName));
        combo = new QComboBox(tab);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->addItems(items);
        combo->setCurrentIndex(index);
        comboLayout->addWidget(label, at, 0);
        comboLayout->addWidget(combo, at, 1);
    };
    row(0, label, "label", "Join Offset Voices", voicesComboBox, "voicesComboBox",
        {RecognitionText("Exactly aligned"), RecognitionText("Within 1/8 of a notehead"),
         RecognitionText("Within 1/4 of a notehead"), RecognitionText("Within 1/2 of a notehead"),
         RecognitionText("Within 3/4 of a notehead")},
        1);
    row(1, label_2, "label_2", "Part Linking", linkingComboBox, "linkingComboBox",
        {RecognitionText("Add new parts to top"), RecognitionText("Add new parts to bottom")}, 0);
    row(2, fretboardLabel, "fretboardLabel", "Fretboard Strings", fretboardComboBox, "fretboardComboBox",
        {QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("5"), QStringLiteral("4")}, 2);
    row(3, ocrLabel, "ocrLabel", "OCR Engine", ocrComboBox, "ocrComboBox", {RecognitionText("Simple OCR")}, 0);
    ocrLabel->setVisible(false);
    ocrComboBox->setVisible(false);
    optionsLayout->addLayout(comboLayout);
    optionsLayout->addStretch();

    tabWidget->addTab(tab_2, RecognitionText("Preview"));
    tabWidget->addTab(tab, RecognitionText("Options"));
    tabWidget->setCurrentWidget(tab);
    horizontalLayout->addWidget(tabWidget);

    listWidget = new QListWidget(dialog);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listWidget->setMinimumWidth(260);
    horizontalLayout->addWidget(listWidget, 1);

    buttonColumn = new QVBoxLayout;
    buttonColumn->setObjectName(QStringLiteral("buttonColumn"));
    const auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(RecognitionText(text), dialog);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttonColumn->addWidget(b);
        return b;
    };
    addFilesButton = button("addFilesButton", "Add Files to List...");
    removeFilesButton = button("removeFilesButton", "Remove Files from List");
    moveUpButton = button("moveUpButton", "Move Up");
    moveDownButton = button("moveDownButton", "Move Down");
    saveAsButton = button("saveAsButton", "Save As...");
    groupToScorePartButton = button("groupToScorePartButton", "Group to Score-Part...");
    buttonColumn->addStretch();
    buttonBox = new QDialogButtonBox(Qt::Vertical, dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    beginButton = buttonBox->button(QDialogButtonBox::Ok);
    beginButton->setObjectName(QStringLiteral("beginButton"));
    beginButton->setText(RecognitionText("Begin Recognition"));
    beginButton->setDefault(true);
    buttonColumn->addWidget(buttonBox);
    horizontalLayout->addLayout(buttonColumn);
}

} // namespace Ui
