// The program's built-in instrument templates: the default voices of a new
// score, as a template text in English and in German.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLocale>

#include <array>
#include <cstdint>
#include <functional>

namespace qn {

struct InstrumentTemplateRow
{
    const char* name;
    const char* shortName;
    const char* germanName;
    const char* germanShortName;
    int16_t program;
    int16_t transpose;
    uint32_t color; // 0x00BBGGRR
};

constexpr int kBuiltInTemplateCount = 69;
const std::array<InstrumentTemplateRow, kBuiltInTemplateCount>& BuiltInInstrumentTemplates();

namespace Resources {

// The built-in template text of the selected interface language (German for
// German, English for every other language), a fresh copy on every call.
QByteArray getInstempDat();
QByteArray getInstempDat(QLocale::Language language);

// Where getInstempDat() learns the selected interface language: the program
// installs its language manager's choice at start.  None installed (or an
// empty function) reads as no language chosen, which is English.
void SetInterfaceLanguageSource(std::function<QLocale::Language()> source);

} // namespace Resources
} // namespace qn
