#include "vireo/TextSymbolRecognizer.h"

#include "vireo/Image.h"
#include "vireo/Nets.h"
#include "vireo/VerScanner.h"

#include <algorithm>

namespace vireo {

namespace {

using Record = TextSymbolRecognizer::Record;

SymbolType TypeOf(const Record& r)
{
    return r->candidates.empty() ? None : r->candidates.front().type;
}

float ProbabilityOf(const Record& r)
{
    return r->candidates.empty() ? 0.0f : r->candidates.front().probability;
}

} // namespace

TextSymbolRecognizer::TextSymbolRecognizer(std::shared_ptr<Image> image, const Rect& area, const AllNet& net,
                                           const std::vector<std::shared_ptr<VerObject>>& objects,
                                           Records& output, unsigned int candidates, ProgressReporter* reporter)
    : RecogTask(std::move(image), reporter)
    , m_area(area)
    , m_net(net)
    , m_objects(objects)
    , m_output(output)
    , m_candidates(candidates)
{
}

bool TextSymbolRecognizer::run()
{
    std::list<Record> working;
    recognizeSymbols(working);
    std::list<TextLine> lines;
    splitIntoLines(working, lines);
    working.clear();
    validateSymbols(working, lines);
    const unsigned start = static_cast<unsigned>(m_output.size());
    m_output.insert(m_output.end(), working.begin(), working.end());
    joinSplittedSymbols(start);
    for (size_t i = start; i < m_output.size();) {
        const Rect& r = m_output[i]->rect;
        const SymbolType t = TypeOf(m_output[i]);
        if (r.width <= 4 && r.height <= 4 && t != Apostrophe && t != Comma && t != Dot && t != GraveAccent)
            m_output.erase(m_output.begin() + static_cast<long>(i));
        else
            ++i;
    }
    return true;
}

Record TextSymbolRecognizer::makeRecord(const Rect& box) const
{
    auto record = std::make_shared<ComplexSymbolData>();
    record->rect = box;
    record->candidates.assign(m_candidates, SymbolCandidate{});
    if (m_image)
        m_net.forward(*m_image, *record);
    return record;
}

void TextSymbolRecognizer::recognizeSymbols(std::list<Record>& working)
{
    for (const std::shared_ptr<VerObject>& object : m_objects) {
        if (!object || object->columns.empty())
            continue;
        Rect r;
        object->findMinimumBoundingRectangle(r);
        if (r.x > m_area.x && r.y > m_area.y && r.x + r.width - 1 < m_area.x + m_area.width - 1
            && r.y + r.height - 1 < m_area.y + m_area.height - 1)
            working.push_back(makeRecord(r));
    }
}

// ---------------------------------------------------------------------------
// Text lines

TextSymbolRecognizer::TextLine::TextLine(const Record& first)
{
    const Rect& r = first->rect;
    const SymbolType t = TypeOf(first);
    const int top = r.y;
    const int bottom = r.y + r.height;
    const int mid = (top + bottom) / 2;
    const bool up = SymbolTypeQuery::hasAscender(t);
    const bool down = SymbolTypeQuery::hasDescender(t);
    if (up && !down) {
        ascenderLine = top;
        meanLine = mid;
        baseLine = bottom;
        descenderLine = 2 * bottom - mid;
    } else if (!up && down) {
        ascenderLine = 2 * top - mid;
        meanLine = top;
        baseLine = mid;
        descenderLine = bottom;
    } else if (!up && !down) {
        ascenderLine = top - r.height;
        meanLine = top;
        baseLine = bottom;
        descenderLine = bottom + r.height;
    } else {
        ascenderLine = top;
        meanLine = top + r.height / 3;
        baseLine = 2 * meanLine - top;
        descenderLine = bottom;
    }
    left = r.x;
    right = r.x + r.width;
    maxWidth = r.width;
    symbols.push_back(first);
}

void TextSymbolRecognizer::TextLine::insert(const Record& symbol)
{
    auto at = std::find_if(symbols.begin(), symbols.end(), [&](const Record& s) { return s->rect.x > symbol->rect.x; });
    symbols.insert(at, symbol);
}

bool TextSymbolRecognizer::TextLine::addGoodSymbol(const Record& symbol)
{
    const Rect& r = symbol->rect;
    const SymbolType t = TypeOf(symbol);
    const int top = r.y;
    const int bottom = r.y + r.height;
    const bool up = SymbolTypeQuery::hasAscender(t);
    const bool down = SymbolTypeQuery::hasDescender(t);
    const bool topFits = up ? top < meanLine : (ascenderLine < top && top < baseLine);
    const bool bottomFits = down ? bottom > baseLine : (meanLine < bottom && bottom < descenderLine);
    if (!topFits || !bottomFits)
        return false;
    insert(symbol);
    if (up)
        ascenderLine = std::min(ascenderLine, top);
    else if (meanLine != top)
        meanLine = (meanLine + top) / 2;
    if (down)
        descenderLine = std::max(descenderLine, bottom);
    else if (baseLine != bottom)
        baseLine = (baseLine + bottom) / 2;
    left = std::min(left, r.x);
    if (r.x + r.width - 1 >= right)
        right = r.x + r.width;
    maxWidth = std::max(maxWidth, r.width);
    return true;
}

bool TextSymbolRecognizer::TextLine::addBadSymbol(const Record& symbol)
{
    const Rect& r = symbol->rect;
    if (!(r.x - maxWidth < right && left < r.x + maxWidth + r.width && r.y < descenderLine
          && r.y + r.height - 1 >= ascenderLine))
        return false;
    insert(symbol);
    left = std::min(left, r.x);
    if (r.x + r.width - 1 >= right)
        right = r.x + r.width;
    return true;
}

void TextSymbolRecognizer::TextLine::validateSymbols()
{
    for (auto it = symbols.begin(); it != symbols.end();) {
        if (validateSymbol(it))
            ++it;
        else
            it = symbols.erase(it);
    }
}

bool TextSymbolRecognizer::TextLine::validateSymbol(std::list<Record>::iterator position) const
{
    if (SymbolTypeQuery::isLetter(TypeOf(*position)) || SymbolTypeQuery::isDigit(TypeOf(*position)))
        return true;
    return !joinSymbols(position);
}

bool TextSymbolRecognizer::TextLine::joinSymbols(std::list<Record>::iterator position) const
{
    const Rect& s = (*position)->rect;
    const auto contains = [&](const Rect& n) {
        return n.x <= s.x && n.y <= s.y && n.x + n.width >= s.x + s.width && n.y + n.height >= s.y + s.height;
    };
    const auto apart = [&](const Rect& n) { return s.x >= n.x + n.width || n.x >= s.x + s.width; };
    for (auto it = position; it != symbols.begin();) {
        --it;
        if (apart((*it)->rect))
            break;
        if (contains((*it)->rect))
            return true;
    }
    for (auto it = std::next(position); it != symbols.end(); ++it) {
        if (apart((*it)->rect))
            break;
        if (contains((*it)->rect))
            return true;
    }
    return false;
}

void TextSymbolRecognizer::splitIntoLines(const std::list<Record>& working, std::list<TextLine>& lines)
{
    std::vector<Record> aside;
    for (const Record& symbol : working) {
        if (ProbabilityOf(symbol) > 0.95f && SymbolTypeQuery::isAlphanumeric(TypeOf(symbol))) {
            bool taken = false;
            for (TextLine& line : lines)
                if (line.addGoodSymbol(symbol)) {
                    taken = true;
                    break;
                }
            if (!taken)
                lines.emplace_back(symbol);
        } else {
            aside.push_back(symbol);
        }
    }
    for (const Record& symbol : aside)
        for (TextLine& line : lines)
            if (line.addBadSymbol(symbol))
                break;
}

void TextSymbolRecognizer::validateSymbols(std::list<Record>& working, std::list<TextLine>& lines)
{
    for (TextLine& line : lines) {
        line.validateSymbols();
        working.insert(working.end(), line.symbols.begin(), line.symbols.end());
    }
}

// ---------------------------------------------------------------------------
// Joining of split characters

bool TextSymbolRecognizer::compareRectsX(const Record& a, const Record& b)
{
    return a->rect.x < b->rect.x || (a->rect.x == b->rect.x && a->rect.y < b->rect.y);
}

Record TextSymbolRecognizer::unite(std::initializer_list<unsigned int> positions) const
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool first = true;
    for (unsigned p : positions) {
        const Rect& r = m_output[p]->rect;
        if (first) {
            x0 = r.x;
            y0 = r.y;
            x1 = r.x + r.width;
            y1 = r.y + r.height;
            first = false;
        } else {
            x0 = std::min(x0, r.x);
            y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.width);
            y1 = std::max(y1, r.y + r.height);
        }
    }
    return makeRecord(Rect{x0, y0, x1 - x0, y1 - y0});
}

void TextSymbolRecognizer::joinSplittedSymbols(unsigned int start)
{
    if (start >= m_output.size())
        return;
    std::sort(m_output.begin() + start, m_output.end(), compareRectsX);
    for (unsigned d = start; d < m_output.size();) {
        unsigned e = 0;
        unsigned f = 0;
        Record joined = findSymbolsToJoin(start, d, e, f);
        if (!joined || e == f || e >= m_output.size() || f >= m_output.size()) {
            ++d;
            continue;
        }
        m_output[e] = joined;
        m_output.erase(m_output.begin() + f);
        if (e != d)
            ++d;
    }
    for (unsigned c = start; c < m_output.size(); ++c) {
        if (!(ProbabilityOf(m_output[c]) > 0.4f))
            continue;
        if (tryJoinSplitted_quotationMark(start, c) || tryJoinSplitted_colon(start, c)
            || tryJoinSplitted_semicolon(start, c))
            continue;
        tryJoinSplitted_lettersWithUmlauts(start, c);
        tryJoinSplitted_exclamationMark(start, c);
    }
}

Record TextSymbolRecognizer::findSymbolsToJoin(unsigned int start, unsigned int i, unsigned int& e,
                                               unsigned int& f) const
{
    if (m_output[i]->rect.height > 5) {
        unsigned partner = 0;
        if (Record v = findSymbolToJoinVertical(start, i, partner)) {
            e = i;
            f = partner;
            return v;
        }
    }
    unsigned d = 0;
    Record h = findSymbolToJoinHorizontal(i, d);
    if (!h)
        return nullptr;
    unsigned idx = 0;
    unsigned f2 = 0;
    Record t = findSymbolsToJoin(start, d, idx, f2);
    e = i;
    f = d;
    // A partner whose own best join leads back to this entry adds nothing.
    if (!t || idx != d || f2 == i)
        return h;
    if (ProbabilityOf(m_output[i]) < 0.1f && ProbabilityOf(m_output[f2]) > 0.5f && ProbabilityOf(h) > 0.5f)
        return h;
    Record triple = unite({i, d, f2});
    if (TypeOf(triple) == TypeOf(h)
        || (TypeOf(triple) == LowerM && TypeOf(h) == LowerN && ProbabilityOf(triple) > 0.96f && TypeOf(t) == LowerU)) {
        f = f2;
        return triple;
    }
    if (ProbabilityOf(m_output[i]) + ProbabilityOf(t) > ProbabilityOf(h) + ProbabilityOf(m_output[f2])) {
        e = idx;
        f = f2;
        return t;
    }
    return h;
}

namespace {

bool VerticalNeighbour(const Rect& t, const Rect& s)
{
    const int hs = s.height;
    const int above = s.y - (t.y + t.height - 1);
    const int below = t.y - (s.y + hs - 1);
    return (above >= 1 && above <= hs - 1) || (below >= 1 && below <= hs - 1);
}

bool OneOf(SymbolType t, std::initializer_list<SymbolType> types)
{
    return std::find(types.begin(), types.end(), t) != types.end();
}

} // namespace

Record TextSymbolRecognizer::findSymbolToJoinVertical(unsigned int start, unsigned int i, unsigned int& partner) const
{
    const Rect s = m_output[i]->rect;
    const SymbolType type = TypeOf(m_output[i]);
    const float probability = ProbabilityOf(m_output[i]);
    const unsigned size = static_cast<unsigned>(m_output.size());
    if (probability < 0.01f
        || OneOf(type, {RightParenthesis, Comma, Digit1, UpperI, UpperJ, Backslash, RightBracket, GraveAccent, LowerL,
                        LowerT, VerticalBar})) {
        unsigned from = i + 1;
        if (i > start && m_output[i - 1]->rect.x >= s.x - 9) {
            from = i - 1;
            while (from > start && m_output[from - 1]->rect.x >= s.x - 9)
                --from;
        }
        for (unsigned j = from; j < size && m_output[j]->rect.x <= s.x + s.width - 1; ++j) {
            if (j == i || !VerticalNeighbour(m_output[j]->rect, s))
                continue;
            Record u = unite({i, j});
            if (ProbabilityOf(u) > 0.21f && (TypeOf(u) == LowerI || TypeOf(u) == LowerJ)) {
                partner = j;
                return u;
            }
        }
    }
    if (probability < 0.01f || type == LowerM) {
        for (unsigned j = i + 1; j < size && m_output[j]->rect.x <= s.x + s.width - 1; ++j) {
            if (!VerticalNeighbour(m_output[j]->rect, s))
                continue;
            Record u = unite({i, j});
            if (ProbabilityOf(u) > 0.46f && TypeOf(u) == LowerG) {
                partner = j;
                return u;
            }
        }
    }
    return nullptr;
}

namespace {

// The rule of the table of joined types: whether U, of probability p, may
// be the union of S and T.
bool TableRule(SymbolType u, float p, SymbolType S, float sp, SymbolType T, float tp)
{
    switch (u) {
    case QuotationMark: return S == Comma && T == Comma && p > 0.91f;
    case UpperD: return p > 0.91f && OneOf(S, {Digit1, UpperI, LowerL}) && T == RightParenthesis;
    case UpperO: return p > 0.87f && OneOf(S, {UpperL, LeftParenthesis}) && T == RightParenthesis;
    case LowerD: return S == LeftParenthesis && T == RightCurlyBracket && p > 0.79f;
    case LowerE: return p > 0.25f && OneOf(S, {UpperC, LeftParenthesis}) && OneOf(T, {UpperA, Greater});
    case LowerH: return p > 0.63f && OneOf(S, {UpperI, LowerL, RightCurlyBracket}) && OneOf(T, {LowerT, LowerL});
    case LowerM: return S == LowerN && p > 0.92f && OneOf(T, {LowerL, Digit1});
    case LowerN:
        return p > 0.68f && (sp < 0.01f || OneOf(S, {UpperI, LowerL, LowerR}))
            && (tp < 0.01f || OneOf(T, {LowerL, Digit1}));
    case LowerT: return S == VerticalBar && p > 0.48f && T == Dot;
    case LowerU: return p > 0.21f && OneOf(S, {LowerL, UpperI}) && T == LowerL;
    case LowerW:
        return (p > 0.93f && OneOf(S, {UpperM, Slash}) && T == LowerR)
            || (p > 0.91f && OneOf(S, {Digit1, UpperI, LowerL}) && T == RightParenthesis);
    case LowerY: return S == Backslash && T == Comma && p > 0.59f;
    default: return false;
    }
}

} // namespace

Record TextSymbolRecognizer::findSymbolToJoinHorizontal(unsigned int i, unsigned int& partner) const
{
    const Record& sRecord = m_output[i];
    const Rect s = sRecord->rect;
    const SymbolType S = TypeOf(sRecord);
    const float sp = ProbabilityOf(sRecord);
    for (unsigned j = i + 1; j < m_output.size(); ++j) {
        const Record& tRecord = m_output[j];
        const Rect t = tRecord->rect;
        const SymbolType T = TypeOf(tRecord);
        const float tp = ProbabilityOf(tRecord);
        if (t.x - (s.x + s.width - 1) > 5)
            return nullptr;
        if (!(t.y <= s.y + s.height - 1 && t.y + t.height - 1 >= s.y))
            continue;
        if (t.x >= s.x && t.y >= s.y && t.x + t.width <= s.x + s.width && t.y + t.height <= s.y + s.height) {
            if ((t.width <= 4 && t.height <= 4) || sp > tp || T == Dot || T == Greater) {
                partner = j;
                return sRecord;
            }
            continue;
        }
        if (s.x >= t.x && s.y >= t.y && s.x + s.width <= t.x + t.width && s.y + s.height <= t.y + t.height) {
            if ((s.width <= 4 && s.height <= 4) || tp > sp || S == Dot) {
                partner = j;
                return tRecord;
            }
            continue;
        }
        const int x0 = std::min(s.x, t.x);
        const int y0 = std::min(s.y, t.y);
        const int w = std::max(s.x + s.width, t.x + t.width) - x0;
        const int h = std::max(s.y + s.height, t.y + t.height) - y0;
        if (h < 6 || w < 6)
            continue;
        Record u = makeRecord(Rect{x0, y0, w, h});
        const SymbolType U = TypeOf(u);
        const float up = ProbabilityOf(u);
        const bool plainKind = SymbolTypeQuery::isAlphanumeric(U) && U != LowerM && U != LowerW;
        const bool accepted =
            (plainKind
             && ((U == S && up >= sp && tp < 0.99f) || (U == T && up >= tp && sp < 0.99f)
                 || (up >= sp && up >= tp && sp < 0.67f && tp < 0.67f)))
            || (T == Dot && U == S && up > sp) || (S == Dot && U == T && up > tp) || TableRule(U, up, S, sp, T, tp);
        if (accepted) {
            partner = j;
            return u;
        }
    }
    return nullptr;
}

void TextSymbolRecognizer::remove(unsigned int position, unsigned int& c)
{
    m_output.erase(m_output.begin() + position);
    if (position < c)
        --c;
}

namespace {

// Widens the extent (a, n) by a partner's (pa, pn).
void Extend(int& a, int& n, int pa, int pn)
{
    if (pa < a) {
        a = pa;
        n = std::max(n, pn);
    } else if (pa + pn - 1 > a + n - 1) {
        n = pa + pn - a;
    }
}

} // namespace

bool TextSymbolRecognizer::tryJoinSplitted_quotationMark(unsigned int start, unsigned int& c)
{
    const Record current = m_output[c];
    const std::initializer_list<SymbolType> types = {Apostrophe, Comma, GraveAccent};
    if (ProbabilityOf(current) < 0.9f || !OneOf(TypeOf(current), types))
        return false;
    Rect& r = current->rect;
    for (unsigned j = start; j < m_output.size(); ++j) {
        if (j == c)
            continue;
        const Record& p = m_output[j];
        const Rect& q = p->rect;
        if (ProbabilityOf(p) < 0.75f || !OneOf(TypeOf(p), types))
            continue;
        if (!(q.x >= r.x + r.width - 1 && q.x <= r.x + 2 * r.width - 1 && q.y >= r.y - r.height / 2
              && q.y + q.height - 1 <= r.y + r.height + r.height / 2 - 1))
            continue;
        current->candidates.front().type = QuotationMark;
        r.width = q.x + q.width - r.x;
        Extend(r.y, r.height, q.y, q.height);
        remove(j, c);
        return true;
    }
    return false;
}

bool TextSymbolRecognizer::tryJoinSplitted_colon(unsigned int start, unsigned int& c)
{
    const Record current = m_output[c];
    if (ProbabilityOf(current) < 0.9f || TypeOf(current) != Dot)
        return false;
    Rect& r = current->rect;
    const auto columnsFit = [&](const Rect& q) {
        return q.x >= r.x - r.width / 2 && q.x + q.width - 1 <= r.x + r.width + r.width / 2 - 1;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (unsigned j = start; j < m_output.size(); ++j) {
            if (j == c)
                continue;
            const Record& p = m_output[j];
            const Rect q = p->rect;
            if (ProbabilityOf(p) < 0.75f || TypeOf(p) != Dot || !columnsFit(q))
                continue;
            const bool below = q.y > r.y + r.height - 1 && q.y <= r.y + 3 * r.height - 1;
            const bool above = q.y + q.height - 1 < r.y && q.y + q.height - 1 >= r.y - 2 * r.height;
            if (pass == 0 ? !below : !above)
                continue;
            current->candidates.front().type = Colon;
            Extend(r.x, r.width, q.x, q.width);
            if (pass == 0) {
                r.height = q.y + q.height - r.y;
            } else {
                const int bottom = r.y + r.height;
                r.y = q.y;
                r.height = bottom - r.y;
            }
            remove(j, c);
            return true;
        }
    return false;
}

bool TextSymbolRecognizer::tryJoinSplitted_semicolon(unsigned int start, unsigned int& c)
{
    const Record current = m_output[c];
    if (ProbabilityOf(current) < 0.9f || TypeOf(current) != Dot)
        return false;
    Rect& r = current->rect;
    for (unsigned j = start; j < m_output.size(); ++j) {
        if (j == c)
            continue;
        const Record& p = m_output[j];
        const Rect q = p->rect;
        if (ProbabilityOf(p) < 0.75f || !OneOf(TypeOf(p), {Apostrophe, Comma, GraveAccent}))
            continue;
        if (!(q.x >= r.x - r.width / 2 && q.x + q.width - 1 <= r.x + r.width + r.width / 2 - 1
              && q.y > r.y + r.height - 1 && q.y <= r.y + 3 * r.height - 1))
            continue;
        current->candidates.front().type = Semicolon;
        Extend(r.x, r.width, q.x, q.width);
        r.height = q.y + q.height - r.y;
        remove(j, c);
        return true;
    }
    return false;
}

bool TextSymbolRecognizer::tryJoinSplitted_exclamationMark(unsigned int start, unsigned int& c)
{
    const Record current = m_output[c];
    if (ProbabilityOf(current) < 0.9f || !OneOf(TypeOf(current), {UpperI, LowerL, VerticalBar, Digit1}))
        return false;
    Rect& r = current->rect;
    const int lowest = static_cast<int>(static_cast<float>(r.height) * 0.5f + static_cast<float>(r.y + r.height - 1));
    for (unsigned j = start; j < m_output.size(); ++j) {
        if (j == c)
            continue;
        const Record& p = m_output[j];
        const Rect q = p->rect;
        if (ProbabilityOf(p) < 0.75f || TypeOf(p) != Dot)
            continue;
        if (!(q.x >= r.x - 1 && q.x + q.width - 1 <= r.x + r.width && q.y > r.y + r.height - 1 && q.y <= lowest))
            continue;
        current->candidates.front().type = ExclamationMark;
        Extend(r.x, r.width, q.x, q.width);
        r.height = q.y + q.height - r.y;
        remove(j, c);
        return true;
    }
    return false;
}

bool TextSymbolRecognizer::tryJoinSplitted_lettersWithUmlauts(unsigned int start, unsigned int& c)
{
    const Record current = m_output[c];
    if (ProbabilityOf(current) < 0.9f || !OneOf(TypeOf(current), {UpperA, UpperO, UpperU, LowerA, LowerO, LowerU}))
        return false;
    Rect& r = current->rect;
    std::vector<unsigned> partners;
    for (unsigned j = start; j < m_output.size() && partners.size() < 2; ++j) {
        if (j == c)
            continue;
        const Record& p = m_output[j];
        const Rect& q = p->rect;
        if (!(ProbabilityOf(p) > 0.75f) || !OneOf(TypeOf(p), {Apostrophe, Comma, Dot, GraveAccent}))
            continue;
        const int qBottom = q.y + q.height - 1;
        if (q.x >= r.x && q.x + q.width - 1 <= r.x + r.width - 1 && qBottom >= r.y - r.height / 2 && qBottom <= r.y)
            partners.push_back(j);
    }
    if (partners.size() < 2)
        return false;
    current->candidates.front().flags |= SymbolCandidate::Umlaut;
    const int bottom = r.y + r.height;
    r.y = std::min(m_output[partners[0]]->rect.y, m_output[partners[1]]->rect.y);
    r.height = bottom - r.y;
    remove(partners[1], c);
    remove(partners[0], c);
    return false;
}

} // namespace vireo
