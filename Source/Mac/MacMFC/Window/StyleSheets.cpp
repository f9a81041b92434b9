#include "Mac/MacMFC/Window/StyleSheets.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "UIResources/BitmapTable.h"

namespace qn {

namespace {

QString PathOf(unsigned id)
{
    return QString::fromUtf8(g_BitmapList.GetBitmapPath(id));
}

// One rule of a template with %1 the state or sub-control suffix and %2 the
// image path.
QString Entry(const QString& rule, const char* suffix, unsigned id)
{
    return rule.arg(QString::fromLatin1(suffix), PathOf(id));
}

// The same, for a rule written only when its image is given.
QString OptionalEntry(const QString& rule, const char* suffix, unsigned id)
{
    return id == 0 ? QString() : Entry(rule, suffix, id);
}

// A rule with a third placeholder for extra declarations.
QString PartEntry(const QString& rule, const char* suffix, unsigned id, const QString& extra = QString())
{
    return rule.arg(QString::fromLatin1(suffix), PathOf(id), extra);
}

// The handle's image size filled into a size template.
QString HandleSize(const char* sizeRule, unsigned handle)
{
    const CBitmap bitmap(handle, CBitmap::kBitmapResource);
    const CSize size = bitmap.GetSize();
    return QString::fromLatin1(sizeRule).arg(size.cx).arg(size.cy);
}

// The shared shape of scroll bars and sliders: the first part, the handle
// with its size, and two end parts that are hidden when they have no image.
struct BarRules
{
    QString part;
    QString hidden;
    const char* sizeRule;
    const char* firstSuffix;
    const char* addSuffix;
    const char* subSuffix;
};

QString EndPart(const BarRules& rules, const char* suffix, unsigned id)
{
    if (id == 0)
        return rules.hidden.arg(QString::fromLatin1(suffix));
    return PartEntry(rules.part, suffix, id);
}

QString BarStyleSheet(const BarRules& rules, unsigned first, unsigned handle, unsigned add, unsigned sub)
{
    QString sheet = PartEntry(rules.part, rules.firstSuffix, first);
    if (handle != 0)
        sheet += PartEntry(rules.part, "::handle", handle, HandleSize(rules.sizeRule, handle));
    sheet += EndPart(rules, rules.addSuffix, add);
    sheet += EndPart(rules, rules.subSuffix, sub);
    return sheet;
}

BarRules ScrollBarRules(const char* orientation)
{
    const QString name = QString::fromLatin1(orientation);
    return {QStringLiteral("QScrollBar%1:") + name + QStringLiteral(" { background: url(%2) top center no-repeat; %3 }\n"),
            QStringLiteral("QScrollBar%1:") + name + QStringLiteral(" { width: 0px; height: 0px; }\n"),
            "min-width: %1; min-height: %2;", "", "::add-line", "::sub-line"};
}

BarRules SliderRules(const char* orientation, const char* dimension)
{
    const QString name = QString::fromLatin1(orientation);
    return {QStringLiteral("QSlider%1:") + name + QStringLiteral(" { image: url(%2) top center no-repeat; %3 }\n"),
            QStringLiteral("QSlider%1:") + name + QStringLiteral(" { ") + QString::fromLatin1(dimension)
                + QStringLiteral(": 0px; }\n"),
            "width: %1; height: %2;", "::groove", "::add-page", "::sub-page"};
}

// The checked image stands for the pressed state as well.
QString StateEntries(const QString& rule, unsigned checked, unsigned hover, unsigned disabled)
{
    return OptionalEntry(rule, ":hover", hover) + OptionalEntry(rule, ":checked", checked)
           + OptionalEntry(rule, ":pressed", checked) + OptionalEntry(rule, ":disabled", disabled);
}

} // namespace

QString QToolButtonEmptyStyleSheet()
{
    return QStringLiteral("QToolButton { border: none; }");
}

QString QToolButtonStyleSheet(unsigned normal, unsigned checked, unsigned hover, unsigned disabled)
{
    const QString rule = QStringLiteral("QToolButton%1 { border: none; image: url(%2) top center no-repeat;}\n");
    return Entry(rule, "", normal) + StateEntries(rule, checked, hover, disabled);
}

QString QScrollBarVerticalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine)
{
    return BarStyleSheet(ScrollBarRules("vertical"), background, handle, addLine, subLine);
}

QString QScrollBarHorizontalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine)
{
    return BarStyleSheet(ScrollBarRules("horizontal"), background, handle, addLine, subLine);
}

QString QSliderHorizontalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage)
{
    return BarStyleSheet(SliderRules("horizontal", "width"), groove, handle, addPage, subPage);
}

QString QSliderVerticalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage)
{
    return BarStyleSheet(SliderRules("vertical", "height"), groove, handle, addPage, subPage);
}

QString QSliderStyleSheet(unsigned groove, unsigned handle, unsigned checked, unsigned hover, unsigned disabled)
{
    // The state suffixes bring their own colon.
    const QString rule = QStringLiteral("QSlider::handle:horizontal%1 { border: none; image: url(%2)}\n");
    return QSliderHorizontalStyleSheet(groove, handle, 0, 0) + StateEntries(rule, checked, hover, disabled);
}

QString QCheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled)
{
    const QString rule = QStringLiteral("QCheckBox::indicator%1 { image: url(%2); subcontrol-position: center; }");
    return Entry(rule, ":unchecked", unchecked) + OptionalEntry(rule, ":hover", hover)
           + OptionalEntry(rule, ":checked", checked) + OptionalEntry(rule, ":disabled", disabled);
}

QString QLabelStyleSheet(unsigned image)
{
    return QStringLiteral("QLabel { image: url(%1) top center no-repeat; }").arg(PathOf(image));
}

QString QTabBarStyleSheet(unsigned normal, unsigned hover)
{
    const QString rule = QStringLiteral("QTabBar::close-button%1 {  border: none; image: url(%2) top center no-repeat; }");
    return Entry(rule, "", normal) + OptionalEntry(rule, ":hover", hover);
}

} // namespace qn
