#include "vireo/DocData.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace vireo::docdata {

namespace {

const char* const kNotesToClefs[] = {
    "note_0", "note_1", "note_2_up", "note_2_down", "note_4_up", "note_4_down", "note_8_up", "note_8_down",
    "note_16_up", "note_16_down", "note_32_up", "note_32_down", "note_64_up", "note_64_down", "note_128_up",
    "note_128_down", "rest_1", "rest_2", "rest_4", "rest_8", "rest_16", "rest_32", "rest_64", "rest_128",
    "acc_sharp", "acc_flat", "acc_natural", "acc_double_flat", "acc_double_sharp",
    // 100
    "time_signature_common", "time_signature_cut", "time_signature_22", "time_signature_24",
    "time_signature_34", "time_signature_44", "time_signature_38", "time_signature_68", "dynamic_cresc",
    "dynamic_decresc", "dynamic_f", "dynamic_ff", "dynamic_fff", "dynamic_ffff", "dynamic_fp", "dynamic_mf",
    "dynamic_mp", "dynamic_p", "dynamic_pp", "dynamic_ppp", "dynamic_pppp", "dynamic_sf", "dynamic_sfz",
    "clef_treble", "clef_bass", "clef_alto", "clef_neutral", "note_grace", "artic_marcato", "artic_martellato",
    "artic_mordent", "artic_mordent_lower", "artic_tenuto", "artic_trill", "artic_turn", "barline_coda",
    "other_dot", "time_signature_12", "time_signature_58", "time_signature_78", "time_signature_98",
    "time_signature_128", "clef_bass_segment", "other_pedal_down", "other_pedal_up", "time_signature_54",
    "time_signature_64", "time_signature_74",
    // 148
    "tempo_accel", "tempo_decel", "tempo_rit", "tempo_a_tempo", "tempo_lento", "tempo_largo", "tempo_adagio",
    "tempo_andante", "tempo_allegro", "tempo_allegretto", "tempo_presto", "tempo_prestissimo", "dynamic_dim",
    "time_signature_21", "time_signature_41", "segno", "note_beam", "note_multihead_up", "note_multihead_down",
    "rest_multimeasure", "tuplet_1", "tuplet_2", "tuplet_3", "tuplet_4", "note_dot", "note_double_dot",
    "artic_down_bow", "artic_up_bow", "artic_fermata_down", "artic_fermata_up", "artic_staccato_down",
    "artic_staccato_up", "artic_tenuto_down", "artic_tenuto_up", "other_arpeggio", "barline_double",
    "barline_double_repeat", "barline_ending", "barline_left_repeat", "barline_right_repeat", "barline_single",
    "other_breath", "barline_repeat_measure", "other_guitar_chord",
    // 192
    "tremolo_", "tremolo_2_down", "tremolo_2_up", "tremolo_4_down", "tremolo_4_up", "tremolo_8_down",
    "tremolo_8_up", "tremolo_16_down", "tremolo_16_up", "tremolo_beam_2_down", "tremolo_beam_2_up",
    "tremolo_beam_3_down", "tremolo_beam_3_up", "note_grace_down", "other_slur", "time_signature_32",
    "note_multihead_whole", "other_arpeggio_up", "tremolo_2_2_up", "tremolo_2_2_down", "tremolo_4_2_up",
    "tremolo_4_2_down", "tremolo_4_1_up", "tremolo_4_1_down", "artic_staccato_stem_up",
    "artic_staccato_stem_down", "artic_tenuto_stem_up", "artic_tenuto_stem_down", "tremolo_beam_4_down",
    "tremolo_beam_4_up", "other_slur_down", "dynamic_crescendo_hairpin", "dynamic_decrescendo_hairpin",
};
constexpr int kNotesToClefsFirst = 71;

const char* const kOthers[] = {
    // 241
    "time_signature_42", "other_exclamation_mark", "other_quotation_marks", "other_number_sign",
    "other_dollar", "other_percent", "other_ampersant", "other_comma", "other_left_parethesis",
    "other_right_parenthesis", "other_asterisk", "other_plus", "other_minus", "other_slash", "other_colon",
    "other_semicolon", "other_less", "other_equality", "other_greater", "other_question_mark", "other_at_sign",
    "other_left_bracket", "other_backslash", "other_right_bracket", "other_caret", "other_underscore",
    "other_stray", "other_curly_bracket_left", "other_vertical_bar", "other_curly_bracket_right", "other_tilde",
    "other_trash", "notehead_whole_note", "notehead_half_note", "notehead_solid_note",
};
constexpr int kOthersFirst = 241;

const char* const kRestParts[] = {
    // 291
    "other_stem_middle", "rest_1_and_2", "rest_8_reversed", "rest_4_different", "rest_4_upper_part",
    "rest_4_lower_part", "rest_8_upper_part", "rest_8_lower_part",
};
constexpr int kRestPartsFirst = 291;

static_assert(kNotesToClefsFirst + sizeof kNotesToClefs / sizeof *kNotesToClefs == 225, "names 71 to 224");
static_assert(kOthersFirst + sizeof kOthers / sizeof *kOthers == 276, "names 241 to 275");
static_assert(kRestPartsFirst + sizeof kRestParts / sizeof *kRestParts == 299, "names 291 to 298");

const char* const kGermanLetters[] = {"letter_german_a", "letter_german_b", "letter_german_o", "letter_german_u"};
const char* const kRestValues[] = {"1", "2", "4", "8", "16", "32", "64", "128"};

void CheckAngles(const Page& a, const Page& b)
{
    // A NaN angle equals nothing, so it always fails.
    if (!(a.rotationAngle == b.rotationAngle))
        throw std::runtime_error("Pages has different rotation angles");
}

template <class Matches>
void RemoveEvery(std::list<Symbol>& symbols, Matches matches)
{
    for (auto it = symbols.begin(); it != symbols.end();)
        it = matches(*it) ? symbols.erase(it) : std::next(it);
}

} // namespace

std::string Symbol::getName(int value)
{
    if (value < 0 || value >= kTypeCount)
        throw std::runtime_error("unknown index");
    if (value == 0)
        return "unknown";
    // Two runs of the same letters: 1 to 26 and 27 to 52.
    if (value <= 52)
        return std::string("letter_") + static_cast<char>('a' + (value - 1) % 26);
    if (value <= 60)
        return kGermanLetters[(value - 53) % 4];
    if (value <= 70)
        return "digit_" + std::to_string(value - 61);
    if (value <= 224)
        return kNotesToClefs[value - kNotesToClefsFirst];
    if (value <= 232)
        return std::string("rest_") + kRestValues[value - 225] + "_dot";
    if (value <= 240)
        return std::string("rest_") + kRestValues[value - 233] + "_double_dot";
    if (value <= 275)
        return kOthers[value - kOthersFirst];
    if (value <= 290)
        return "time_sign_number_" + std::to_string(value - 275);
    if (value <= 298)
        return kRestParts[value - kRestPartsFirst];
    return "flag_" + std::to_string(value - 298);
}

void Page::removeSymbol(const Symbol& s, bool anyType)
{
    RemoveEvery(symbols, [&](const Symbol& t) { return t.rect == s.rect && (anyType || t.type == s.type); });
}

Page& Page::operator+=(const Page& other)
{
    CheckAngles(*this, other);
    // Copied first, so that a page added to itself doubles once.
    std::list<Symbol> copies = other.symbols;
    symbols.splice(symbols.end(), copies);
    return *this;
}

Page& Page::operator-=(const Page& other)
{
    difference(other, false);
    return *this;
}

void Page::difference(const Page& other, bool anyType)
{
    CheckAngles(*this, other);
    // Taken from a copy: the other page may be this one.
    const std::list<Symbol> removals = other.symbols;
    for (const Symbol& s : removals)
        removeSymbol(s, anyType);
}

Page& DocData::getPage(unsigned int number)
{
    for (Page& p : pages)
        if (p.page == number)
            return p;
    pages.emplace_back();
    pages.back().page = number;
    return pages.back();
}

const Page* DocData::getPage(unsigned int number) const
{
    for (const Page& p : pages)
        if (p.page == number)
            return &p;
    return nullptr;
}

DocData& DocData::operator+=(const DocData& other)
{
    // A copy: the other document may be this one, whose page list grows.
    const std::list<Page> others = other.pages;
    for (const Page& q : others)
        getPage(q.page) += q;
    return *this;
}

DocData& DocData::operator-=(const DocData& other)
{
    difference(other, false);
    return *this;
}

void DocData::difference(const DocData& other, bool anyType)
{
    const std::list<Page> others = other.pages;
    for (const Page& q : others)
        getPage(q.page).difference(q, anyType);
}

void DocData::save(std::ofstream& out) const
{
    out << "version=" << kVersion << "\r\n";
    for (const Page& p : pages) {
        out << "page=" << p.page << " rotationPoint=(" << p.rotationPoint[0] << " " << p.rotationPoint[1]
            << ") rotationAngle=" << p.rotationAngle << "\r\n";
        for (const Symbol& s : p.symbols)
            out << s.rect.c0 << " " << s.rect.c1 << " " << s.rect.c2 << " " << s.rect.c3 << " "
                << static_cast<int32_t>(s.type) << "\r\n";
    }
}

void DocData::save(const char* path) const
{
    const std::string name(path);
    const std::string temporary = name + ".part" + std::to_string(::getpid());
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            save(out);
            out.flush();
            ok = static_cast<bool>(out);
        }
    }
    if (ok && std::rename(temporary.c_str(), name.c_str()) == 0)
        return;
    std::remove(temporary.c_str());
    throw std::runtime_error("Cannot write " + name);
}

void DocData::load(std::ifstream&) {}

void DocData::load(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("Cannot read ") + path);
    load(in);
}

std::string DocData::toMultiByte(const std::wstring& s)
{
    // Eight bytes per character and a zero after them, so the result always
    // ends inside the buffer.
    std::vector<char> buffer(s.size() * 8 + 1, '\0');
    const size_t n = std::wcstombs(buffer.data(), s.c_str(), buffer.size() - 1);
    if (n == static_cast<size_t>(-1))
        throw std::runtime_error("wide to multi byte string conversion failed");
    return std::string(buffer.data(), n);
}

} // namespace vireo::docdata
