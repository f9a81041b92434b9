#include "Score/Chunks/DurationChunk.h"

#include "Score/Records/ENFNumbers.h"
#include "Score/Chunks/BeamChunk.h"
#include "Mac/MacMFC/Properties/GProperties.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Operations/DurationChunkOperations.h"
#include "Score/Operations/MeasureChunkOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Spanning/LongTremoloChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/ScoreTwinLink.h"

#include <algorithm>

namespace qn {

namespace {

// Hidden application settings: the fermata's lengthening percent and
// whether stems get a velocity-modulation twin.
constexpr unsigned kFermataPercentSetting = 1066;
constexpr int kDefaultFermataPercent = 50;
constexpr unsigned kVelocityAsModulationSetting = 1825;
constexpr int kDoubleWhole = 344064;  // the breve: value 1
constexpr int kDefaultLineDistance = 609;

signed char FermataValueSetting()
{
    return static_cast<signed char>(CGProperties::GetHiddenInt(kFermataPercentSetting, kDefaultFermataPercent));
}

// A stem's new value or dots move the later events of its measure: the
// measure is timed again and its MIDI twin plays the new times at once.
// The new length alone moves the end of a tempo line that ends on the
// event, when no time in the measure changed.
void RetimeAfterLengthChange(CDurationChunk* chunk)
{
    CMeasure* measure = chunk->GetParentMeasure();
    if (measure == nullptr)
        return;
    measure->SetupTimePositions(false);
    if (ScoreTwin().MeasureHasTwin(measure)) {
        measure->MarkTempoLineEndsForRecalculation();
        ScoreTwin().RecalculateMeasure(measure, true);
    }
}

// A tuplet scales lengths by normal / actual; a count of 0 or less counts as 1:1.
bool UsableCounts(const CTupletChunkData* tuplet)
{
    return tuplet != nullptr && tuplet->GetActual() > 0 && tuplet->GetNormal() > 0;
}

} // namespace

CDurationChunk::CDurationChunk(uint32_t type, uint32_t id, ENF_DURATION value, int dots)
    : CChunk(type, id), m_nDuration(value), m_nDots(dots), m_nFermataValue(FermataValueSetting())
{
}

CDurationChunk::~CDurationChunk()
{
    // Out of the beam's lists; the beam rebuilds its pieces later (this
    // chunk's measure may be going too).
    if (m_pBeamData != nullptr)
        m_pBeamData->ForgetStem(this);
    const std::vector<CTupletChunkData*> tuplets = m_tuplets.ToVector();
    m_tuplets.clear();
    for (CTupletChunkData* tuplet : tuplets)
        tuplet->DeassociateStem(this);
    if (m_pVe != nullptr)
        m_pVe->ForgetStem(this);
    // The twin's groups go with the chunk: the fermata's measures play
    // again without it.
    m_nFermata = 0;
    m_pTwins.reset();
}

int CDurationChunk::GetLogTimeDur(ENF_DURATION value, int dots)
{
    if (value < kBreve || value > k128th)
        return 0;
    const int plain = kDoubleWhole >> (value - 1);
    int length = plain;
    for (int dot = 1; dot <= std::clamp(dots, 0, kMaxDots); ++dot)
        length += plain >> dot;
    return length;
}

bool CDurationChunk::ValueFor(long long time, ENF_DURATION& value, int& dots)
{
    for (int v = kBreve; v <= k128th; ++v)
        for (int d = 0; d <= 2; ++d)
            if (GetLogTimeDur(static_cast<ENF_DURATION>(v), d) == time) {
                value = static_cast<ENF_DURATION>(v);
                dots = d;
                return true;
            }
    return false;
}

ENF_DURATION CDurationChunk::GetUsableDuration() const
{
    return static_cast<ENF_DURATION>(std::clamp(m_nDuration, static_cast<int>(kBreve), static_cast<int>(k128th)));
}

int CDurationChunk::GetUsableDots() const
{
    return std::clamp(m_nDots, 0, kMaxDots);
}

int CDurationChunk::GetLogTimeDur(bool whole) const
{
    long long length = GetLogTimeDur(GetUsableDuration(), GetUsableDots());
    for (const CTupletChunkData* tuplet : m_tuplets)
        if (UsableCounts(tuplet))
            length = length * tuplet->GetNormal() / tuplet->GetActual();
    if (IsInLongTremolo())
        length /= 2;
    if (GetGraceType() == kGraceAcciaccatura)
        return static_cast<int>(length * 6 / 15);
    if (whole)
        return static_cast<int>(length);
    const int shift = m_pVe != nullptr ? m_pVe->GetAppoggiaturaShift() : 0;
    return static_cast<int>(length - shift - m_nGraceShare);
}

int CDurationChunk::CalculateOptimalDurationDivision() const
{
    const int value = GetUsableDuration();
    long long divisions = value <= kQuarter ? 1 : (1LL << (value - kQuarter));
    divisions <<= GetUsableDots();
    for (const CTupletChunkData* tuplet : m_tuplets)
        if (UsableCounts(tuplet))
            divisions *= tuplet->GetActual();
    return static_cast<int>(divisions);
}

int CDurationChunk::CalculateMusicXMLDuration(int divisions) const
{
    const int value = GetUsableDuration();
    const long long plain = value <= kQuarter ? static_cast<long long>(divisions) << (kQuarter - value)
                                              : static_cast<long long>(divisions) >> (value - kQuarter);
    long long length = plain;
    for (int dot = 1; dot <= GetUsableDots(); ++dot)
        length += plain >> dot;
    for (const CTupletChunkData* tuplet : m_tuplets)
        if (UsableCounts(tuplet))
            length = length * tuplet->GetNormal() / tuplet->GetActual();
    if (IsInLongTremolo())
        length /= 2;
    return static_cast<int>(length);
}

bool CDurationChunk::GetTimeModification(int& actual, int& normal, ENF_DURATION& type) const
{
    bool any = false;
    long long actualProduct = 1;
    long long normalProduct = 1;
    for (const CTupletChunkData* tuplet : m_tuplets) {
        if (!UsableCounts(tuplet))
            continue;
        any = true;
        actualProduct *= tuplet->GetActual();
        normalProduct *= tuplet->GetNormal();
    }
    if (any) {
        if (IsInLongTremolo())
            actualProduct *= 2;
        actual = static_cast<int>(actualProduct);
        normal = static_cast<int>(normalProduct);
        type = kWhole;
        return true;
    }
    if (!IsInLongTremolo())
        return false;
    actual = 2;
    normal = 1;
    type = kWhole;
    return true;
}

void CDurationChunk::SetDurationDirect(ENF_DURATION value)
{
    m_nDuration = value;
    if (m_pVe != nullptr)
        m_pVe->ManageStemPositions();
    if (CDurationChunk* pair = GetTremoloPair(); pair != nullptr && pair->m_nDuration != value)
        pair->SetDurationDirect(value);
    RetimeAfterLengthChange(this);
}

void CDurationChunk::SetNumDotsDirect(int dots)
{
    m_nDots = dots;
    if (CDurationChunk* pair = GetTremoloPair(); pair != nullptr && pair->m_nDots != dots)
        pair->SetNumDotsDirect(dots);
    RetimeAfterLengthChange(this);
}

void CDurationChunk::SetFermataDirect(signed char kind)
{
    m_nFermata = kind;
    if (kind != 0) {
        RecalcMidiFermata();
        ScoreTwin().RecalculateMeasure(GetParentMeasure(), true);
    } else if (ScoreTwin().RemoveFermata(this)) {
        // The tempos it made went, and the measures it touched play again.
        ScoreTwin().RecalculateMeasure(GetParentMeasure(), true);
    }
}

void CDurationChunk::RecalcMidiFermata()
{
    ScoreTwin().ConvertFermata(this);
}

void CDurationChunk::SetFermataValueDirect(signed char value)
{
    m_nFermataValue = value;
    if (ScoreTwin().MarkFermata(this))
        ScoreTwin().RecalculateMeasure(GetParentMeasure(), true);
}

namespace {

// The chunk on its way out (see CDurationChunk::LeavingWhole).
thread_local const CDurationChunk* s_pLeavingWhole = nullptr;

} // namespace

CDurationChunk::LeavingWhole::LeavingWhole(const CDurationChunk* chunk) : m_pOuter(s_pLeavingWhole)
{
    s_pLeavingWhole = chunk;
}

CDurationChunk::LeavingWhole::~LeavingWhole()
{
    s_pLeavingWhole = m_pOuter;
}

bool CDurationChunk::LeavingWhole::Holds(const CDurationChunk* chunk)
{
    return chunk != nullptr && chunk == s_pLeavingWhole;
}

void CDurationChunk::SetDrawPriorityDirect(int priority)
{
    m_nDrawPriority = static_cast<unsigned char>(priority);
    if (m_pVe != nullptr && !LeavingWhole::Holds(this))
        m_pVe->ManageStemPositions();
}

void CDurationChunk::SetDuration(CScoreOperator* op, ENF_DURATION value)
{
    SetProperty(op, kStemParamDuration, value);
}

void CDurationChunk::ChangeDots(CScoreOperator* op, int n, bool relative)
{
    if (relative)
        n += m_nDots;
    n = std::clamp(n, 0, kMaxDots);
    if (!OperatorRecords(op)) {
        COpStemParamChg::DoIt(this, kStemParamDots, n);
        return;
    }
    op->BeginOperation(kCaptionChangeDots);
    op->ExecuteAtom(new COpStemParamChg(this, kStemParamDots, n));
    op->FinishOperation();
}

void CDurationChunk::SetDrawPriority(CScoreOperator* op, int priority)
{
    SetProperty(op, kStemParamDrawPriority, priority);
}

void CDurationChunk::SetFermata(CScoreOperator* op, signed char kind)
{
    SetProperty(op, kStemParamFermata, kind);
}

void CDurationChunk::SetProperty(CScoreOperator* op, StemParamType param, int value)
{
    if (!OperatorRecords(op)) {
        COpStemParamChg::DoIt(this, param, value);
        return;
    }
    op->ExecuteAtom(new COpStemParamChg(this, param, value));
}

void CDurationChunk::SetVoice(int voice)
{
    m_nVoice = voice;
    if (m_nDrawPriority == 0)
        m_nDrawPriority = static_cast<unsigned char>(voice + 1);
}

void CDurationChunk::SetPermanentVoice(CScoreOperator* op, int voice)
{
    if (voice == m_nPermanentVoice)
        return;
    if (!OperatorRecords(op)) {
        SetPermanentVoice(voice);
        return;
    }
    op->ExecuteAtom(new COpDurationChunkPermanentVoice(this, voice));
}

int CDurationChunk::LineDistanceFor(const CStaffRect* rect) const
{
    if (rect != nullptr && rect->GetLineDistance() > 0)
        return rect->GetLineDistance();
    const CMeasure* measure = GetParentMeasure();
    return measure != nullptr ? measure->GetLineDistance() : kDefaultLineDistance;
}

bool CDurationChunk::IsFirstInBeam() const
{
    return m_pBeamData != nullptr && m_pBeamData->GetFirstStem() == this;
}

bool CDurationChunk::SetBeam(CBeamChunkData* beam)
{
    if (beam == m_pBeamData)
        return false;
    // A rest is never beamed, and a beamed chunk leaves its beam first.
    if (beam != nullptr && (!CBeamChunkData::CanBeBeamed(this) || m_pBeamData != nullptr))
        return false;
    m_pBeamData = beam;
    if (beam == nullptr)
        m_pBeamPiece = nullptr;
    else
        beam->AssociateDirect(this);
    return true;
}

void CDurationChunk::GetLeftRightBeams(int& left, int& right, bool noPartial) const
{
    left = 0;
    right = 0;
    if (m_pBeamData == nullptr)
        return;
    auto lines = [](const CDurationChunk* chunk) {
        return chunk != nullptr ? std::max(0, static_cast<int>(chunk->GetUsableDuration()) - 4) : 0;
    };
    const CDurationChunk* previous = m_pBeamData->GetPrevStem(this);
    const CDurationChunk* next = m_pBeamData->GetNextStem(this);
    const int b = lines(this);
    const int c = lines(previous);
    const int d = lines(next);
    const bool partial = c < b && d < b;
    if (previous != nullptr)
        left = partial ? (m_nPartialBeamDirection != 0 || noPartial ? c : b) : std::min(c, b);
    if (next != nullptr)
        right = !partial ? std::min(d, b) : (m_nPartialBeamDirection == 1 && !noPartial ? b : d);
}

int CDurationChunk::GetLogicalPos() const
{
    return m_pVe != nullptr ? m_pVe->GetLogicalPos() : 0;
}

void CDurationChunk::ReassociateArticulationGroups()
{
    ScoreTwin().ReassociateDurationTwins(this);
}

int CDurationChunk::GetCurrentPos(int) const
{
    return m_pVe != nullptr ? m_pVe->GetCurrentPos() : 0;
}

int CDurationChunk::GetParam(StemParamType param) const
{
    switch (param) {
    case kStemParamDots:
        return m_nDots;
    case kStemParamDrawPriority:
        return m_nDrawPriority;
    case kStemParamDuration:
        return m_nDuration;
    case kStemParamFermata:
        return m_nFermata;
    case kStemParamFermataValue:
        return m_nFermataValue;
    default:
        return 0;
    }
}

void CDurationChunk::SetParamDirect(StemParamType param, int value)
{
    switch (param) {
    case kStemParamDots:
        SetNumDotsDirect(value);
        break;
    case kStemParamDrawPriority:
        SetDrawPriorityDirect(value);
        break;
    case kStemParamDuration:
        SetDurationDirect(static_cast<ENF_DURATION>(value));
        break;
    case kStemParamFermata:
        SetFermataDirect(static_cast<signed char>(value));
        break;
    case kStemParamFermataValue:
        SetFermataValueDirect(static_cast<signed char>(value));
        break;
    default:
        break;
    }
}

void CDurationChunk::DefaultVoice(CScoreOperator* op)
{
    if (m_nPermanentVoice == -1)
        return;
    if (!OperatorRecords(op)) {
        SetPermanentVoice(-1);
        return;
    }
    op->ExecuteAtom(new COpDurationChunkPermanentVoice(this, -1));
}

void CDurationChunk::SetHidden(CScoreOperator* op, bool hidden)
{
    if (!OperatorRecords(op)) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(CMeasureChunk::kCaptionVisibility);
    op->ExecuteAtom(new COpHideDurationChunk(this, hidden));
    op->FinishOperation();
}

void CDurationChunk::MoveAllLongSymbolEndsTo(CScoreOperator* op, int position, bool force, bool keepLater)
{
    CMeasure* measure = GetParentMeasure();
    for (CTupletChunkData* tuplet : m_tuplets.ToVector()) {
        CMeasureChunk* marker = tuplet->GetEndMarker();
        if (marker == nullptr || m_pVe == nullptr || !tuplet->IsLast(m_pVe))
            continue;
        if (marker->GetMeasure() == measure) {
            if (keepLater && marker->GetLogicalPos() >= position)
                continue;
        } else if (!force) {
            continue;
        }
        marker->MoveTo(op, measure, position);
    }
}

void CDurationChunk::MoveAllLongSymbolBegsTo(CScoreOperator* op, int position, bool force, bool keepEarlier)
{
    CMeasure* measure = GetParentMeasure();
    for (CTupletChunkData* tuplet : m_tuplets.ToVector()) {
        CMeasureChunk* marker = tuplet->GetBeginMarker();
        if (marker == nullptr || m_pVe == nullptr || !tuplet->IsFirst(m_pVe))
            continue;
        if (marker->GetMeasure() == measure) {
            const bool before = position < marker->GetLogicalPos();
            if (!before && (keepEarlier || tuplet->GetNumOfStems() < 2))
                continue;
        } else if (!force) {
            continue;
        }
        marker->MoveTo(op, measure, position);
    }
}

bool CDurationChunk::InsertSelfToVE(CVerticalEventChunk* event)
{
    if (event == nullptr)
        return false;
    if (m_pVe == event)
        return true;
    m_pVe = event;
    NoteSpansChanged();
    int voice = m_nVoice;
    if (!event->InsertStem(this, voice)) {
        m_pVe = nullptr;
        return false;
    }
    RecalcMidiVelocityAsMod();
    return true;
}

void CDurationChunk::RemoveSelf(bool destroy)
{
    if (m_pVe != nullptr)
        m_pVe->RemoveStem(this);
    m_pVe = nullptr;
    NoteSpansChanged();
    m_nVoice = -1;
    if (destroy)
        delete this;
}

void CDurationChunk::ChangeVe(CScoreOperator* op, CVerticalEventChunk* event)
{
    if (event == nullptr || event == m_pVe)
        return;
    // An event without a free slot cannot take the chunk: nothing moves.
    const int voice = event->FindFreeVoice();
    if (voice < 0)
        return;
    if (!OperatorRecords(op)) {
        COpDurationChunkChangeVe::DoIt(this, event, voice);
        return;
    }
    op->ExecuteAtom(new COpDurationChunkChangeVe(this, event, voice));
}

void CDurationChunk::ChangeVoice(CScoreOperator* op, int voice)
{
    if (voice == m_nVoice && voice == m_nPermanentVoice)
        return;
    if (voice != m_nVoice) {
        if (!OperatorRecords(op))
            COpDurationChunkVoice::DoIt(this, voice);
        else
            op->ExecuteAtom(new COpDurationChunkVoice(this, voice));
    }
    SetPermanentVoice(op, voice);
    if (m_pBeamData != nullptr)
        m_pBeamData->ChangeStemVoices(op, voice);
    for (CTupletChunkData* tuplet : m_tuplets.ToVector())
        if (!tuplet->GetStems().empty() && tuplet->GetStems().front() == this && tuplet->GetVoice() != voice)
            tuplet->ChangeVoice(op, voice);
    // A stem tied to another of its own event cannot share its voice:
    // taking it would swap the two back and forth without end.
    for (int side = 0; side < 2; ++side)
        if (CDurationChunk* tied = GetProperlyTiedStem(side); tied != nullptr && tied->GetVe() != GetVe())
            tied->ChangeVoice(op, voice);
}

void CDurationChunk::AssociateTuplet(CTupletChunkData* tuplet)
{
    if (tuplet == nullptr || std::find(m_tuplets.begin(), m_tuplets.end(), tuplet) != m_tuplets.end())
        return;
    m_tuplets.push_back(tuplet);
    tuplet->AssociateStem(this);
}

void CDurationChunk::DeassociateTuplet(CTupletChunkData* tuplet)
{
    const auto found = std::find(m_tuplets.begin(), m_tuplets.end(), tuplet);
    if (found == m_tuplets.end())
        return;
    m_tuplets.erase(found);
    tuplet->DeassociateStem(this);
}

CTupletChunkData* CDurationChunk::GetTuplet(int n) const
{
    return n >= 0 && n < GetTupletCount() ? m_tuplets[static_cast<std::size_t>(n)] : nullptr;
}

void CDurationChunk::NoteSpansChanged() const
{
    if (m_pBeamData != nullptr)
        m_pBeamData->NoteSpanChanged();
    for (CTupletChunkData* tuplet : m_tuplets)
        tuplet->NoteSpanChanged();
    if (CLongTremoloChunkData* tremolo = GetLongTremolo())
        tremolo->NoteSpanChanged();
}

CMeasure* CDurationChunk::GetParentMeasure() const
{
    return m_pVe != nullptr ? m_pVe->GetMeasure() : nullptr;
}

int CDurationChunk::GetTimePos() const
{
    return m_pVe != nullptr ? m_pVe->GetTimePos() : 0;
}

int CDurationChunk::GetTimePosNoGrace() const
{
    return m_pVe != nullptr ? m_pVe->GetTimePos() - m_pVe->GetAppoggiaturaShift() : 0;
}

CDynaSymbolChunk* CDurationChunk::GetDynamics() const
{
    return m_pVe != nullptr ? m_pVe->GetDyna() : nullptr;
}

IPropertiesOwner* CDurationChunk::GetDocProperties() const
{
    return m_pVe != nullptr ? m_pVe->GetDocProperties() : nullptr;
}

bool CDurationChunk::IsHighlighted() const
{
    return CChunk::IsHighlighted() || (m_pVe != nullptr && m_pVe->IsHighlighted());
}

void CDurationChunk::RecalcMidiVelocityAsMod()
{
    if (!CanHaveVelocityMod())
        return;
    ScoreTwin().ConvertVelocityAsMod(this, CGProperties::GetHiddenBool(kVelocityAsModulationSetting, false));
}

void CDurationChunk::RemoveAllArticulationGroups()
{
    ScoreTwin().RemoveArticulationGroups(this);
}

void CDurationChunk::RecalculateArticulationGroups()
{
    ScoreTwin().MarkMeasure(GetParentMeasure(), false);
}

void CDurationChunk::PrepareLoadData()
{
    CChunk::PrepareLoadData();
    PendingIDs()[0].resize(1, 0);
}

void CDurationChunk::SetVEID(uint32_t id)
{
    PrepareLoadData();
    PendingIDs()[0][0] = id;
}

uint32_t CDurationChunk::GetVEID_Load() const
{
    return !PendingIDs().empty() && !PendingIDs()[0].empty() ? PendingIDs()[0][0] : 0;
}

void CDurationChunk::Load(CENFLoader& loader)
{
    CChunk::Load(loader);
    PrepareLoadData();
    PendingIDs()[0][0] = GetENFNumber<uint32_t>(loader);
    m_nVoice = GetENFNumber<int8_t>(loader);
    m_nPermanentVoice = GetENFNumber<int8_t>(loader);
    m_nDuration = GetENFNumber<uint16_t>(loader);
    m_nDots = GetENFNumber<uint8_t>(loader);
    m_nDrawPriority = GetENFNumber<uint8_t>(loader);
    m_nFermata = GetENFNumber<int8_t>(loader);
    m_nFermataValue = GetENFNumber<int8_t>(loader);
    SetHiddenDirect(GetENFNumber<uint8_t>(loader) != 0);
    m_recogRect.Load(loader);
}

void CDurationChunk::ConnectSelfTo(CScoreObject* object)
{
    if (object == nullptr || object->GetType() != CVerticalEventChunk::kType || object->GetID() != GetVEID_Load())
        return;
    // Only the event that holds the chunk in a slot is its event: the event
    // fills its slots itself (and sets this link when it does).
    auto* event = static_cast<CVerticalEventChunk*>(object);
    if (event->FindStem(this) >= 0) {
        m_pVe = event;
        NoteSpansChanged();
    }
}

void CDurationChunk::SaveContents(CENFSaver& saver, bool copyMode)
{
    CChunk::SaveContents(saver, copyMode);
    PutENFNumber<uint32_t>(saver, m_pVe != nullptr ? m_pVe->GetID() : 0);
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nVoice));
    PutENFNumber<int8_t>(saver, static_cast<int8_t>(m_nPermanentVoice));
    PutENFNumber<uint16_t>(saver, static_cast<uint16_t>(m_nDuration));
    PutENFNumber<uint8_t>(saver, static_cast<uint8_t>(m_nDots));
    PutENFNumber<uint8_t>(saver, m_nDrawPriority);
    PutENFNumber<int8_t>(saver, m_nFermata);
    PutENFNumber<int8_t>(saver, m_nFermataValue);
    PutENFNumber<uint8_t>(saver, IsHidden() ? 1 : 0);
    m_recogRect.Save(saver);
}

} // namespace qn
