#include "UIResources/StringTable.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QTranslator>

namespace qn {
namespace {

// Answers one fixed text for every string of the table.
class FixedTranslator : public QTranslator
{
public:
    explicit FixedTranslator(QString text) : m_text(std::move(text)) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char*, const char*, int) const override
    {
        return QByteArray(context) == "StringTable" ? m_text : QString();
    }

private:
    QString m_text;
};

TEST(StringTable, KnownAndUnknownEntries)
{
    EXPECT_EQ(GetMFCString(61699), QStringLiteral("Save changes to %1?"));
    EXPECT_EQ(GetMFCString(24700), QStringLiteral(" A4 (210x297 mm)"));
    EXPECT_TRUE(GetMFCString(61505).isEmpty());
    EXPECT_TRUE(GetMFCString(61872).isEmpty());
}

TEST(StringTable, TranslationsAreUsedOnlyWithTheSameConversions)
{
    struct Case
    {
        const char* translation;
        bool used;
    };
    // 61858 "File was not found" has no conversions.
    const Case cases[] = {{"Datei nicht gefunden", true}, {"Datei %s nicht gefunden", false},
                          {"Datei %n", false}, {"100%% sicher", true}};
    for (const Case& c : cases) {
        FixedTranslator translator(QString::fromUtf8(c.translation));
        QCoreApplication::installTranslator(&translator);
        const QString text = GetMFCString(61858);
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(text, c.used ? QString::fromUtf8(c.translation) : QStringLiteral("File was not found"))
            << c.translation;
    }
}

TEST(StringTable, ConversionComparison)
{
    EXPECT_TRUE(HasSameConversions("%d of %s", "%5d von %-10s"));
    EXPECT_TRUE(HasSameConversions("%ld items", "%ld Stück"));
    EXPECT_FALSE(HasSameConversions("%d of %s", "%s von %d"));
    EXPECT_FALSE(HasSameConversions("%d", "%ld"));
    EXPECT_FALSE(HasSameConversions("%d", "%d%n"));
    EXPECT_TRUE(HasSameConversions("%1 was not found.", "%1 nicht gefunden."));
}

} // namespace
} // namespace qn
