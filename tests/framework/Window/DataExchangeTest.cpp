#include "Mac/MacMFC/Controls/Button.h"
#include "Mac/MacMFC/Controls/DataExchange.h"
#include "Mac/MacMFC/Core/Exceptions.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtRadioButtonG.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

enum
{
    kEdit = 10,
    kLabel = 11,
    kGroupBox = 12,
    kPush = 13,
    kCheck = 14,
    kRadio = 15,
    kGroupRadio = 16,
    kCombo = 17,
    kEditCombo = 18,
    kSlider = 19,
    kScroll = 20,
    kList = 21,
    kMissing = 99
};

// A window whose exchange is the function given, over a form holding one
// control of each kind.
class ExchangeForm : public ::testing::Test
{
protected:
    class ExchangeWnd : public CWnd
    {
    public:
        void DoDataExchange(CDataExchange* pDX) override { exchange(pDX); }
        std::function<void(CDataExchange*)> exchange;
    };

    ExchangeForm()
        : m_answerer([this](const ModalRequest& request) -> QVariant {
              messages.push_back(request.text.toStdString());
              types.push_back(request.type);
              return 1;
          })
    {
        edit = Tag(new QLineEdit(&form), kEdit);
        label = Tag(new QLabel(&form), kLabel);
        groupBox = Tag(new QGroupBox(&form), kGroupBox);
        push = Tag(new QPushButton(&form), kPush);
        check = Tag(new QCheckBox(&form), kCheck);
        radio = Tag(new QRadioButton(&form), kRadio);
        for (auto*& button : grouped) {
            button = new QNQtRadioButtonG(&form);
            buttonGroup.addButton(button);
        }
        Tag(grouped[0], kGroupRadio);
        combo = Tag(new QComboBox(&form), kCombo);
        combo->addItems({"alpha", "beta", "gamma"});
        slider = Tag(new QSlider(&form), kSlider);
        slider->setRange(0, 100);
        scroll = Tag(new QScrollBar(&form), kScroll);
        scroll->setRange(0, 100);
        list = Tag(new QListWidget(&form), kList);
        list->addItems({"apple", "banana", "blueberry"});
        wnd.Attach(&form);
    }
    ~ExchangeForm() override { wnd.Detach(); }

    template <typename W>
    W* Tag(W* widget, int id)
    {
        CWnd::SetControlID(widget, id, 0);
        return widget;
    }

    // Runs one exchange; the result of UpdateData.
    int Run(bool save, std::function<void(CDataExchange*)> exchange)
    {
        wnd.exchange = std::move(exchange);
        return wnd.UpdateData(save ? 1 : 0);
    }

    QWidget form;
    QButtonGroup buttonGroup;
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    QGroupBox* groupBox = nullptr;
    QPushButton* push = nullptr;
    QCheckBox* check = nullptr;
    QRadioButton* radio = nullptr;
    QNQtRadioButtonG* grouped[3] = {};
    QComboBox* combo = nullptr;
    QSlider* slider = nullptr;
    QScrollBar* scroll = nullptr;
    QListWidget* list = nullptr;
    ExchangeWnd wnd;
    std::vector<std::string> messages;
    std::vector<unsigned int> types;

private:
    ScopedModalAnswerer m_answerer;
};

// ---------------------------------------------------------------------------
// Integers

struct IntegerCase
{
    const char* text;
    bool ok;
    long long expected;     // when ok
    const char* message;    // when not
};

template <typename T>
void RunIntegerCases(ExchangeForm* fixture, QLineEdit* edit, std::vector<std::string>* messages,
                     const std::function<int(bool, std::function<void(CDataExchange*)>)>& run,
                     const std::vector<IntegerCase>& cases)
{
    (void)fixture;
    for (const IntegerCase& c : cases) {
        SCOPED_TRACE(c.text);
        messages->clear();
        T member = static_cast<T>(77);
        edit->setText(QString::fromUtf8(c.text));
        const int result = run(true, [&](CDataExchange* pDX) { DDX_Text(pDX, kEdit, member); });
        EXPECT_EQ(result, c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(static_cast<long long>(member), c.expected);
            EXPECT_TRUE(messages->empty());
        } else {
            EXPECT_EQ(member, static_cast<T>(77)) << "a failed save leaves the member";
            ASSERT_EQ(messages->size(), 1u);
            EXPECT_EQ((*messages)[0], c.message);
        }
    }
}

#define QN_RUN(T, cases)                                                                                   \
    RunIntegerCases<T>(this, edit, &messages,                                                             \
                       [this](bool save, std::function<void(CDataExchange*)> f) { return Run(save, f); }, \
                       cases)

TEST_F(ExchangeForm, IntegerTextIsParsedWithChecks)
{
    const char* integer = "Please enter an integer";
    QN_RUN(int, (std::vector<IntegerCase>{
                    {"-5", true, -5, nullptr},
                    {"", true, 0, nullptr},
                    {"0042", true, 42, nullptr},
                    {"2147483647", true, 2147483647, nullptr},
                    {"-2147483648", true, -2147483648LL, nullptr},
                    {"12a", false, 0, integer},
                    {"+5", false, 0, integer},
                    {" 5", false, 0, integer},
                    {"5-", false, 0, integer},
                    {"-", false, 0, integer},
                    {"3.0", false, 0, integer},
                    {"\xD9\xA3", false, 0, integer},
                    {"2147483648", false, 0, integer},
                    {"99999999999999999999999", false, 0, integer},
                }));
    QN_RUN(short, (std::vector<IntegerCase>{
                      {"32767", true, 32767, nullptr},
                      {"-32768", true, -32768, nullptr},
                      {"32768", false, 0, integer},
                  }));
    QN_RUN(long, (std::vector<IntegerCase>{
                     {"9223372036854775807", true, 9223372036854775807LL, nullptr},
                     {"9223372036854775808", false, 0, integer},
                 }));
}

TEST_F(ExchangeForm, UnsignedAndByteTextKeepTheirBitPatterns)
{
    // Neither has a text in the string table; the user reads a fallback.
    const char* unsignedMessage = "Please enter a positive integer";
    const char* byteMessage = "Please enter an integer between 0 and 255";
    QN_RUN(unsigned int, (std::vector<IntegerCase>{
                             {"-1", true, 4294967295LL, nullptr},
                             {"4294967295", true, 4294967295LL, nullptr},
                             {"4294967296", false, 0, unsignedMessage},
                             {"x", false, 0, unsignedMessage},
                         }));
    QN_RUN(unsigned char, (std::vector<IntegerCase>{
                              {"255", true, 255, nullptr},
                              {"-1", true, 255, nullptr},
                              {"300", false, 0, byteMessage},
                              {"256", false, 0, byteMessage},
                          }));
}

TEST_F(ExchangeForm, FailingSaveFocusesTheControlAndStopsTheExchange)
{
    form.show();
    QApplication::setActiveWindow(&form);
    int first = 1;
    int second = 2;
    int third = 3;
    edit->setText("12a");
    label->setText("8");
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) {
                  DDX_Text(pDX, kLabel, first);
                  DDX_Text(pDX, kEdit, second);
                  DDX_Text(pDX, kLabel, third);
              }),
              0);
    EXPECT_EQ(first, 8) << "exchanged before the failure";
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3) << "not reached";
    EXPECT_TRUE(edit->hasFocus());
    form.hide();
}

TEST_F(ExchangeForm, IntegersLoadAsDecimalText)
{
    int i = -5;
    unsigned int u = 4294967295u;
    unsigned char b = 255;
    short s = -32768;
    EXPECT_EQ(Run(false, [&](CDataExchange* pDX) {
                  DDX_Text(pDX, kEdit, i);
                  DDX_Text(pDX, kLabel, u);
                  DDX_Text(pDX, kPush, b);
                  DDX_Text(pDX, kGroupBox, s);
              }),
              1);
    EXPECT_EQ(edit->text(), "-5");
    EXPECT_EQ(label->text(), "4294967295");
    EXPECT_EQ(push->text(), "255");
    EXPECT_EQ(groupBox->title(), "-32768");
}

// ---------------------------------------------------------------------------
// Reals

TEST_F(ExchangeForm, RealTextAcceptsPointOrCommaAndNothingElse)
{
    const struct
    {
        const char* text;
        bool ok;
        double expected;
    } cases[] = {
        {"3.75", true, 3.75}, {"3,75", true, 3.75}, {"-0.5", true, -0.5}, {"", true, 0.0},
        {".5", true, 0.5},    {"1e5", false, 0},    {"1.2.3", false, 0},  {"1,2.3", false, 0},
        {"-", false, 0},      {",", false, 0},      {"+1", false, 0},     {" 1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        double value = 9.0;
        edit->setText(c.text);
        EXPECT_EQ(Run(true, [&](CDataExchange* pDX) { DDX_Text(pDX, kEdit, value); }), c.ok ? 1 : 0);
        EXPECT_DOUBLE_EQ(value, c.ok ? c.expected : 9.0);
        EXPECT_EQ(messages, c.ok ? std::vector<std::string>{} : std::vector<std::string>{"Please enter an real value"});
    }
}

TEST_F(ExchangeForm, RealsOutsideTheirTypeFail)
{
    const std::string huge = "1" + std::string(400, '0');
    double d = 1.0;
    edit->setText(QString::fromStdString(huge));
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) { DDX_Text(pDX, kEdit, d); }), 0);
    EXPECT_DOUBLE_EQ(d, 1.0);

    float f = 1.0f;
    edit->setText(QString::fromStdString("4" + std::string(39, '0')));
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) { DDX_Text(pDX, kEdit, f); }), 0);
    EXPECT_FLOAT_EQ(f, 1.0f);
    edit->setText("2.5");
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) { DDX_Text(pDX, kEdit, f); }), 1);
    EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST_F(ExchangeForm, RealsLoadWithTwoDecimals)
{
    double d = 3.14159;
    float f = -2.0f;
    Run(false, [&](CDataExchange* pDX) {
        DDX_Text(pDX, kEdit, d);
        DDX_Text(pDX, kLabel, f);
    });
    EXPECT_EQ(edit->text(), "3.14");
    EXPECT_EQ(label->text(), "-2.00");
}

// ---------------------------------------------------------------------------
// Validation

TEST_F(ExchangeForm, RangeFailuresNameTheBoundsOnSaveOnly)
{
    const struct
    {
        const char* name;
        std::function<void(CDataExchange*)> validate;
        const char* message;
    } cases[] = {
        {"int", [](CDataExchange* pDX) { DDV_MinMaxInt(pDX, 11, 1, 10); },
         "Please enter an integer between 1 and 10."},
        {"negative", [](CDataExchange* pDX) { DDV_MinMaxInt(pDX, -11, -10, -1); },
         "Please enter an integer between -10 and -1."},
        {"short", [](CDataExchange* pDX) { DDV_MinMaxShort(pDX, 0, 1, 10); },
         "Please enter an integer between 1 and 10."},
        {"unsigned", [](CDataExchange* pDX) { DDV_MinMaxUInt(pDX, 5u, 10u, 4000000000u); },
         "Please enter an integer between 10 and 4000000000."},
        {"ulonglong", [](CDataExchange* pDX) { DDV_MinMaxULongLong(pDX, 1, 2, 18446744073709551615ull); },
         "Please enter an integer between 2 and 18446744073709551615."},
        {"byte", [](CDataExchange* pDX) { DDV_MinMaxByte(pDX, 200, 0, 100); },
         "Please enter an integer between 0 and 100."},
        {"double", [](CDataExchange* pDX) { DDV_MinMaxDouble(pDX, 3.0, 0.5, 2.5); },
         "Please enter an real value beetween 0.5 and 2.5"},
        {"float", [](CDataExchange* pDX) { DDV_MinMaxFloat(pDX, -1.0f, 0.125f, 1e6f); },
         "Please enter an real value beetween 0.125 and 1e+06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        types.clear();
        EXPECT_EQ(Run(false, c.validate), 1);
        EXPECT_TRUE(messages.empty()) << "loading reports nothing";
        EXPECT_EQ(Run(true, c.validate), 0);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(types, std::vector<unsigned int>{0x30});
    }
    EXPECT_EQ(Run(true, [](CDataExchange* pDX) { DDV_MinMaxInt(pDX, 10, 1, 10); }), 1);
}

TEST_F(ExchangeForm, MaxCharsCountsAsTheEditDoes)
{
    CString text;
    edit->setText(QString(65, QLatin1Char('x')));
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) {
                  DDX_Text(pDX, kEdit, text);
                  DDV_MaxChars(pDX, text, 64);
              }),
              0);
    EXPECT_EQ(messages, std::vector<std::string>{"Please enter text shorter than 64 characters"});
    EXPECT_EQ(types, std::vector<unsigned int>{0x30});

    // 64 accented letters are 128 bytes of UTF-8, and fit the edit's limit of 64.
    messages.clear();
    edit->setText(QString(64, QChar(0xE9)));
    EXPECT_EQ(Run(true, [&](CDataExchange* pDX) {
                  DDX_Text(pDX, kEdit, text);
                  DDV_MaxChars(pDX, text, 64);
              }),
              1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(text.GetLength(), 128);
    EXPECT_EQ(edit->maxLength(), 32767) << "a string exchange leaves the edit unlimited";

    char buffer[8] = "keep";
    Run(false, [&](CDataExchange* pDX) {
        pDX->m_idLastControl = kEdit;
        DDX_Text(pDX, kEdit, buffer, sizeof buffer);
        DDV_MaxChars(pDX, text, 64);
    });
    EXPECT_STREQ(buffer, "keep") << "the buffer form writes nothing";
    EXPECT_EQ(edit->maxLength(), 64);
}

// ---------------------------------------------------------------------------
// Buttons, combo boxes, sliders, missing controls

TEST_F(ExchangeForm, CheckBoxStates)
{
    const struct
    {
        int member;
        Qt::CheckState state;
        int after;
    } loads[] = {{1, Qt::Checked, 1}, {0, Qt::Unchecked, 0}, {2, Qt::PartiallyChecked, 2},
                 {5, Qt::Unchecked, 0}, {-1, Qt::Unchecked, 0}};
    for (const auto& c : loads) {
        SCOPED_TRACE(c.member);
        int member = c.member;
        Run(false, [&](CDataExchange* pDX) { DDX_Check(pDX, kCheck, member); });
        EXPECT_EQ(check->checkState(), c.state);
        EXPECT_EQ(member, c.after);
        int saved = -7;
        Run(true, [&](CDataExchange* pDX) { DDX_Check(pDX, kCheck, saved); });
        EXPECT_EQ(saved, c.after);
    }
}

TEST_F(ExchangeForm, RadioButtonsSingleAndGrouped)
{
    int single = 1;
    int index = 2;
    Run(false, [&](CDataExchange* pDX) {
        DDX_Radio(pDX, kRadio, single);
        DDX_Radio(pDX, kGroupRadio, index);
    });
    EXPECT_TRUE(radio->isChecked());
    EXPECT_TRUE(grouped[2]->isChecked());

    index = -1;
    Run(false, [&](CDataExchange* pDX) { DDX_Radio(pDX, kGroupRadio, index); });
    EXPECT_TRUE(grouped[2]->isChecked()) << "a negative index changes nothing";

    grouped[0]->setChecked(true);
    radio->setChecked(false);
    Run(true, [&](CDataExchange* pDX) {
        DDX_Radio(pDX, kRadio, single);
        DDX_Radio(pDX, kGroupRadio, index);
    });
    EXPECT_EQ(single, 0);
    EXPECT_EQ(index, 0);
}

TEST_F(ExchangeForm, LoadingRaisesNoSignals)
{
    QSignalSpy edited(edit, &QLineEdit::textChanged);
    QSignalSpy toggled(check, &QCheckBox::stateChanged);
    QSignalSpy groupToggled(grouped[1], &QRadioButton::toggled);
    QSignalSpy comboChanged(combo, qOverload<int>(&QComboBox::currentIndexChanged));
    QSignalSpy slid(slider, &QSlider::valueChanged);
    CString text("new");
    int checked = 1;
    int index = 1;
    int comboIndex = 2;
    int position = 40;
    Run(false, [&](CDataExchange* pDX) {
        DDX_Text(pDX, kEdit, text);
        DDX_Check(pDX, kCheck, checked);
        DDX_Radio(pDX, kGroupRadio, index);
        DDX_CBIndex(pDX, kCombo, comboIndex);
        DDX_Slider(pDX, kSlider, position);
    });
    EXPECT_EQ(edit->text(), "new");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(slider->value(), 40);
    for (QSignalSpy* spy : {&edited, &toggled, &groupToggled, &comboChanged, &slid})
        EXPECT_EQ(spy->count(), 0);
    EXPECT_FALSE(edit->signalsBlocked());
}

TEST_F(ExchangeForm, ComboSliderAndScrollValues)
{
    CString text("beta");
    int index = 7;
    int position = 25;
    Run(false, [&](CDataExchange* pDX) {
        DDX_CBString(pDX, kCombo, text);
        DDX_Scroll(pDX, kScroll, position);
    });
    EXPECT_EQ(combo->currentText(), "beta");
    EXPECT_EQ(scroll->value(), 25);
    // Loading selects as the combo box's SetCurSel does: an index at or past
    // the count, or below -1, leaves the selection; -1 clears it.
    ASSERT_EQ(combo->count(), 3);
    for (const int outside : {7, 3, -2}) {
        index = outside;
        Run(false, [&](CDataExchange* pDX) { DDX_CBIndex(pDX, kCombo, index); });
        EXPECT_EQ(combo->currentIndex(), 1) << outside;
    }
    index = -1;
    Run(false, [&](CDataExchange* pDX) { DDX_CBIndex(pDX, kCombo, index); });
    EXPECT_EQ(combo->currentIndex(), -1);

    combo->setCurrentIndex(2);
    slider->setValue(60);
    scroll->setValue(70);
    int sliderValue = 0;
    int scrollValue = 0;
    Run(true, [&](CDataExchange* pDX) {
        DDX_CBString(pDX, kCombo, text);
        DDX_CBIndex(pDX, kCombo, index);
        DDX_Slider(pDX, kSlider, sliderValue);
        DDX_Scroll(pDX, kScroll, scrollValue);
    });
    EXPECT_STREQ(text, "gamma");
    EXPECT_EQ(index, 2);
    EXPECT_EQ(sliderValue, 60);
    EXPECT_EQ(scrollValue, 70);
}

TEST_F(ExchangeForm, StringToEachTextKind)
{
    CString text("T");
    Run(false, [&](CDataExchange* pDX) {
        DDX_Text(pDX, kLabel, text);
        DDX_Text(pDX, kGroupBox, text);
        DDX_Text(pDX, kPush, text);
    });
    EXPECT_EQ(label->text(), "T");
    EXPECT_EQ(groupBox->title(), "T");
    EXPECT_EQ(push->text(), "T");

    label->setText("from label");
    CString fromLabel;
    CString fromGroup("kept");
    Run(true, [&](CDataExchange* pDX) {
        DDX_Text(pDX, kLabel, fromLabel);
        DDX_Text(pDX, kGroupBox, fromGroup);
    });
    EXPECT_STREQ(fromLabel, "from label");
    EXPECT_STREQ(fromGroup, "kept") << "group boxes and buttons are not saved";
}

TEST_F(ExchangeForm, MissingControlsChangeNothing)
{
    CString text("member");
    int number = 5;
    double real = 2.5;
    int checked = 1;
    edit->setText("form");
    for (bool save : {false, true}) {
        EXPECT_EQ(Run(save,
                      [&](CDataExchange* pDX) {
                          DDX_Text(pDX, kMissing, text);
                          DDX_Text(pDX, kMissing, number);
                          DDX_Text(pDX, kMissing, real);
                          DDX_Check(pDX, kMissing, checked);
                          DDV_MaxChars(pDX, text, 1);
                      }),
                  1);
    }
    EXPECT_STREQ(text, "member");
    EXPECT_EQ(number, 5);
    EXPECT_DOUBLE_EQ(real, 2.5);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(edit->text(), "form");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExchangeForm, ListAndComboItemsThatAreNotThereReportFailure)
{
    CString value("blue");
    int index = 0;
    EXPECT_TRUE(Run(false, [&](CDataExchange* pDX) { EXPECT_TRUE(DDX_LBString(pDX, kList, value)); }));
    EXPECT_EQ(list->currentRow(), 2) << "the first item starting with the text";
    value = "BANANA";
    Run(false, [&](CDataExchange* pDX) { EXPECT_TRUE(DDX_LBStringExact(pDX, kList, value)); });
    EXPECT_EQ(list->currentRow(), 1);
    value = "cherry";
    Run(false, [&](CDataExchange* pDX) {
        EXPECT_FALSE(DDX_LBString(pDX, kList, value));
        EXPECT_FALSE(DDX_LBStringExact(pDX, kList, value));
        EXPECT_FALSE(DDX_CBStringExact(pDX, kCombo, value));
        EXPECT_FALSE(DDX_LBString(pDX, kMissing, value));
    });
    EXPECT_EQ(list->currentRow(), 1) << "the selection stays";

    list->setCurrentRow(-1);
    CString saved("kept");
    Run(true, [&](CDataExchange* pDX) {
        EXPECT_FALSE(DDX_LBString(pDX, kList, saved)) << "no current item";
        EXPECT_TRUE(DDX_LBIndex(pDX, kList, index));
        EXPECT_FALSE(DDX_LBIndex(pDX, kMissing, index));
    });
    EXPECT_STREQ(saved, "kept") << "no empty value is saved";
    EXPECT_EQ(index, -1);

    list->setCurrentRow(0);
    Run(true, [&](CDataExchange* pDX) { EXPECT_TRUE(DDX_LBString(pDX, kList, saved)); });
    EXPECT_STREQ(saved, "apple");

    value = "Gamma";
    Run(false, [&](CDataExchange* pDX) { EXPECT_TRUE(DDX_CBStringExact(pDX, kCombo, value)); });
    EXPECT_EQ(combo->currentIndex(), 2);
}

TEST_F(ExchangeForm, ControlObjectsBindByExactKind)
{
    CButton asButton;
    CButton asCheckBox;
    asCheckBox.SetControlKind(kControlKindCheckBox);
    Run(false, [&](CDataExchange* pDX) {
        DDX_Control(pDX, kCheck, asButton);
        DDX_Control(pDX, kCheck, asCheckBox);
        EXPECT_EQ(pDX->m_idLastControl, kCheck);
    });
    EXPECT_EQ(asButton.GetSafeHwnd(), nullptr) << "a check box is not found as a push button";
    EXPECT_EQ(asCheckBox.GetSafeHwnd(), check);
    EXPECT_EQ(CWnd::FromHandle(check), &asCheckBox);
    EXPECT_EQ(asCheckBox.GetParent(), &wnd);
    EXPECT_EQ(wnd.GetDlgItem(kCheck), &asCheckBox);
    asCheckBox.SetCheck(1);
    EXPECT_TRUE(check->isChecked());
}

} // namespace
} // namespace qn
