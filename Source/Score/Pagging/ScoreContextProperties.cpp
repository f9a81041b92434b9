// The editing context's symbol property commands: the arrow tool's click
// opens the dialog of the symbol, staff marker or multi-measure rest under
// the mouse; the view's staff-properties and master-percussion-map commands
// open the staff dialogs.  Each dialog is run through the host; its result
// goes to the symbol (or every symbol of its kind) as one undo step, and
// where the dialog offers it to the user's defaults in the global
// properties.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Core/Logging.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/ExpressionChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Operations/ScoreDocumentLink.h"
#include "Undo/ScoreOperator.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/GrandStaffPartners.h"
#include "Score/Pagging/MinimalizeReformating.h"
#include "Score/Pagging/PropertyDefaults.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/DynamicCommonChunk.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/RelativeDynamicChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/SpanningSettings.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Spanning/TupletChunk.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/ScoreTwinLink.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qn {

namespace {

constexpr int kDialogOK = 1;
constexpr int kDialogCancel = 2;
// Document property: dynamics go to the active staff only (no copy in the
// other staff of a grand staff).
constexpr unsigned kDynamicsActiveStaffOnly = 8388;
// Document property: the staff dialog keeps the line breaks.
constexpr unsigned kKeepLayoutOnStaffChange = 8251;
// The progress message of the staff tasks.
constexpr unsigned kProcessingMessage = 268;
// The loudest MIDI velocity a dynamic may play.
constexpr int kMaxVelocity = 127;
constexpr int kSlurFactoryEnd = 25;
constexpr int kSlurOptionBit = 0x80;
constexpr int kSlurValueMask = 0x7F;
constexpr int kTrillValueMask = 0x3F;
// Breves and whole notes (durations 1 and 2) have no stem.
constexpr int kLongestStemless = 2;
// Key signature kinds and the dialog's index of no accidentals.
constexpr unsigned char kFlatKey = 32;
constexpr unsigned char kSharpKey = 128;
constexpr int kNoAccidentalIndex = 7;
// Line distances of a tablature and of a melody staff made from one.
constexpr int kTablatureLineDistance = 914;
constexpr int kMelodyLineDistance = 457;
constexpr int kAllSystems = 0x7FFFFFFF;
// Staff kinds of the staff dialog, and its custom-tuning tablature kind.
constexpr int kKindMelody = 0;
constexpr int kKindPercussion = 1;
constexpr int kKindTablature = 2;
constexpr int kTablatureCustomTuning = 4;
constexpr int kTablatureOnlyForm = 1;

// String identifiers of the value dialogs' texts.
constexpr unsigned kSlurTitle = 61480;
constexpr unsigned kSlurEndLabel = 61479;
constexpr unsigned kSlurApplyToAll = 61481;
constexpr unsigned kOptionNone = 63507;
constexpr unsigned kCrescendoStartLabel = 61448;
constexpr unsigned kCrescendoEndLabel = 61449;
constexpr unsigned kDynamicTitle = 61459;
constexpr unsigned kDynamicEndLabel = 61461;
constexpr unsigned kDynamicApplyToAll = 61460;
constexpr unsigned kAccelerandoStartLabel = 61466;
constexpr unsigned kAccelerandoEndLabel = 61465;
constexpr unsigned kAccelerandoApplyToAll = 61462;
constexpr unsigned kTempoTitle = 61456;
constexpr unsigned kTempoEndLabel = 61455;
constexpr unsigned kTempoApplyToAll = 61458;
constexpr unsigned kTempoBackToDefault = 63508;

// The crescendo and hairpin dialogs of the two sub-types.
constexpr CScoreContext::CrescendoPropertiesData kCrescendoData[2] = {
    {1028, 1029, 70, 130, 61451, 61453},
    {1024, 1023, 130, 70, 61452, 61454},
};
constexpr CScoreContext::CrescendoPropertiesData kHairpinData[2] = {
    {1028, 1029, 70, 130, 61447, 61450},
    {1024, 1023, 130, 70, 61447, 61450},
};

// The hit piece of a crescendo or hairpin and the dialog row of its
// sub-type; null, with the warning logged, for another sub-type.
CDynamicCommonChunk* LoudnessPiece(CStaffRect* rect, const CScoreContext::CrescendoPropertiesData (&rows)[2],
                                   const char* wrongSubtype, const CScoreContext::CrescendoPropertiesData*& row)
{
    auto* piece = rect != nullptr ? dynamic_cast<CDynamicCommonChunk*>(rect->GetChunk()) : nullptr;
    const CLongChunkData* data = piece != nullptr ? piece->GetLongChunkData() : nullptr;
    if (data == nullptr)
        return nullptr;
    const LongChunkSubType subType = data->GetSubType();
    if (subType != kLongChunkCrescendo && subType != kLongChunkDecrescendo) {
        QN_LOG(Warning) << wrongSubtype;
        return nullptr;
    }
    row = &rows[subType - 1];
    return piece;
}

// The accelerando kinds: title, range, factory values, the two properties
// and which value the sliders keep above the other.
struct AccelerandoDialogRow
{
    LongChunkSubType subType;
    unsigned title;
    int minimum;
    int maximum;
    int factoryStart;
    int factoryEnd;
    unsigned startProperty;
    unsigned endProperty;
    bool rising;
};
constexpr AccelerandoDialogRow kAccelerandoRows[] = {
    {CAccelerandoChunkData::kAccelerando, 61463, 100, 400, 100, 150, kAccelerandoStartProperty,
     kAccelerandoEndProperty, true},
    {CAccelerandoChunkData::kDecelerando, 61464, 15, 100, 100, 35, kDecelerandoStartProperty,
     kDecelerandoEndProperty, false},
    {CAccelerandoChunkData::kRitardando, 63009, 15, 100, 100, 50, kRitenutoStartProperty, kRitenutoEndProperty,
     false},
};

const AccelerandoDialogRow* FindAccelerandoRow(LongChunkSubType subType)
{
    for (const AccelerandoDialogRow& row : kAccelerandoRows)
        if (row.subType == subType)
            return &row;
    return nullptr;
}

// The stem dialog's pages: the stem parameter, the default property and
// the articulation that carries the page's value.
struct StemPageRow
{
    int page;
    StemParamType parameter;
    unsigned property;
};
constexpr StemPageRow kStemPages[] = {
    {StemPropValues::kFermata, kStemParamFermataValue, kFermataProperty},
    {StemPropValues::kAccents, kStemParamAccentPercent, kAccentProperty},
    {StemPropValues::kStaccato, kStemParamStaccatoPercent, kStaccatoProperty},
    {StemPropValues::kTenuto, kStemParamTenutoPercent, kTenutoProperty},
};

// The ornament accidental choices of the stem dialog (list index 1 sharp,
// 2 flat, 3 natural) and back.
constexpr int kOrnamentAccidentals[] = {0, 0x80, 0x20, 0x08};

int AccidentalChoice(int accidental)
{
    for (int i = 1; i < 4; ++i)
        if (accidental == kOrnamentAccidentals[i])
            return i;
    return 0;
}

int ChoiceAccidental(int choice)
{
    return choice >= 1 && choice <= 3 ? kOrnamentAccidentals[choice] : 0;
}

CEMFPalettes& Palettes()
{
    return *CEMFPalettes::GetInstance();
}

bool DynamicsForBothStaves(const CScore* score)
{
    const IPropertiesOwner* properties = score != nullptr ? score->GetDocProperties() : nullptr;
    return properties == nullptr || !properties->GetPropertyValue_bool(kDynamicsActiveStaffOnly);
}

CString Text(unsigned id)
{
    return CString::LoadString_(id);
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

CMeasure* FirstVisibleOrFirst(const CStaff* staff)
{
    if (staff == nullptr)
        return nullptr;
    const CSystemManager* manager = staff->GetSystemManager();
    const int systems = manager != nullptr ? static_cast<int>(manager->GetNumOfSystems()) : 0;
    for (int i = 0; i < systems; ++i)
        if (CMeasure* measure = staff->GetMeasure(i); measure != nullptr && measure->IsVisible())
            return measure;
    return staff->GetMeasure(0);
}

// The staff's measure that gives its kind: the laid-out staff's first
// measure, else its first visible measure, else its first measure.
CMeasure* KindMeasure(const CStaffPropRect& rect)
{
    if (rect.m_pENFStaff != nullptr)
        if (CMeasure* shown = rect.m_pENFStaff->GetFirstMeasure())
            return shown;
    if (rect.m_pStaff == nullptr)
        return nullptr;
    return FirstVisibleOrFirst(rect.m_pStaff);
}


} // namespace

// The rectangle and dialog of a staff task, kept while its worker runs.
struct CScoreContext::StaffTask
{
    CStaff* staff = nullptr;
    CENFStaff* shown = nullptr;
    CENFSystem* line = nullptr;
    StaffPropValues values;
    bool wasTablature = false;
    DrumSetValues drums;
    CStaff* reference = nullptr;
};

namespace {

int __ScoreContext_StaffProperties(CProgressInterface* progress, void* context)
{
    static_cast<CScoreContext*>(context)->_StaffPropertiesProc(progress);
    return 0;
}

int __ScoreContext_MasterPercussionMap(CProgressInterface* progress, void* context)
{
    static_cast<CScoreContext*>(context)->_MasterPercussionMapProc(progress);
    return 0;
}

} // namespace

// --- The click -------------------------------------------------------------------

bool CScoreContext::PropertiesButtonClick(CPointEx& pt)
{
    RecordCommand("PropertiesButtonClick(" + std::to_string(pt.GetDevicePoint().x) + ", " +
                  std::to_string(pt.GetDevicePoint().y) + ")");
    if (m_pScore == nullptr || IsBusy())
        return false;
    Revalidate(false);
    CStaffRect* rect = m_pCurRect;
    if (rect == nullptr && m_pCurrentSystem != nullptr) {
        if (CStaffPropRect* marker = m_pCurrentSystem->FindPropStaffRect(pt)) {
            StaffProperties(marker, false);
            return true;
        }
    }
    CChunk* hit = rect != nullptr ? rect->GetChunk() : nullptr;
    const bool accepts =
        hit != nullptr &&
        rect->IsOperationRealizable(Palettes().GetModeWord() & CEMFPalettes::kEditModeMask,
                                    Palettes().GetActiveCommand(), 0);
    if (accepts) {
        void (CScoreContext::*command)() = nullptr;
        switch (hit->GetType()) {
        case CAccelerandoChunkData::kPieceType: command = &CScoreContext::AccelerandoProperties; break;
        case CArpeggioChunk::kType: command = &CScoreContext::ArpeggioProperties; break;
        case CBarlineChunk::kType: command = &CScoreContext::BarlineProperties; break;
        case CCrescendoChunkData::kPieceType: command = &CScoreContext::CrescendoProperties; break;
        case CDynaSymbolChunk::kType: command = &CScoreContext::DynaSymbolProperties; break;
        case CHairpinChunkData::kPieceType: command = &CScoreContext::HairpinProperties; break;
        case CKeySignatureChunk::kType: command = &CScoreContext::KeySignatureProperties; break;
        case CClefChunk::kType: command = &CScoreContext::ClefProperties; break;
        case CTextChunk::kType: command = &CScoreContext::TextProperties; break;
        case CNoteChunk::kType:
        case CRestChunk::kType: command = &CScoreContext::NoteProperties; break;
        case CProgramChangeChunk::kType: command = &CScoreContext::MidiProperties; break;
        case CSlurChunkData::kPieceType: command = &CScoreContext::SlurProperties; break;
        case CTempoMarkChunk::kType: command = &CScoreContext::TempoMarkProperties; break;
        case CTempoSymbolChunk::kType: command = &CScoreContext::TempoSymbolProperties; break;
        case CTimeSignatureChunk::kType: command = &CScoreContext::TimeSignatureProperties; break;
        case CTrillChunkData::kPieceType: command = &CScoreContext::TrillProperties; break;
        case CTupletChunkData::kPieceType: command = &CScoreContext::TupletProperties; break;
        default: break;
        }
        if (command != nullptr) {
            (this->*command)();
            return true;
        }
        if (hit->GetType() == CExpressionChunk::kType)
            InsertExpression(0, 0, static_cast<CExpressionChunk*>(hit));
    } else if (m_pCurrentStaff != nullptr) {
        // Off every symbol: the multi-measure rest of the line under the
        // click, when the click lies on the staff.
        CScoreDC& dc = GetPagesDC();
        dc.SetCurrentStaff(m_pCurrentStaff);
        const int pitch = dc.GetStaffPitchNumber(pt.GetDevicePoint().y, false, CScoreDC::kSelectorOwn) & 0xFFFF;
        CMeasure* measure = m_pCurrentStaff->FindMeasureOnLines(pt.GetLogicalPoint().x, pitch);
        CSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
        if (system != nullptr && system->GetMultiRest() > 0)
            MultiMeasureRestProperties(system);
    }
    Revalidate(false);
    CSystem* first = m_pCurrentSystem != nullptr ? m_pCurrentSystem->GetFirstSystem() : nullptr;
    if (first != nullptr && first->GetSystemManager() != nullptr)
        first->GetSystemManager()->UpdateBeginningTempo();
    if (m_bTempoShown && m_pCurrentSystem != nullptr)
        m_pCurrentSystem->CreateRectangles(false);
    return false;
}

void CScoreContext::AfterPropertyChange(bool timePositions)
{
    if (timePositions)
        if (CPart* part = GetCurrentPart())
            if (CSystemManager* manager = part->GetSystemManager())
                manager->SetupTimePositions();
    // The hit rectangle belongs to the old layout.
    m_pCurRect = nullptr;
    Repaginate();
    Revalidate(false);
}

// --- The value dialog's commands ---------------------------------------------------

void CScoreContext::SlurProperties()
{
    auto* piece = m_pCurRect != nullptr ? dynamic_cast<CLongChunk*>(m_pCurRect->GetChunk()) : nullptr;
    auto* slur = piece != nullptr ? dynamic_cast<CSlurChunkData*>(piece->GetLongChunkData()) : nullptr;
    if (slur == nullptr || m_pHost == nullptr)
        return;
    const int stored = GetIntSetting(kSlurExtensionSetting, true, kSlurFactoryEnd);
    DynaChunkPropValues d;
    d.title = Text(kSlurTitle);
    d.endLabel = Text(kSlurEndLabel);
    d.applyToAllText = Text(kSlurApplyToAll);
    d.optionText = Text(kOptionNone);
    d.percentSignsShown = true;
    d.applyToAll = true;
    d.hideStartRow = true;
    d.hideOption = false;
    d.sliderMinimum = 10;
    d.sliderMaximum = 50;
    d.factoryEnd = kSlurFactoryEnd;
    d.endValue = slur->GetExtendDurationValue();
    d.option = slur->IsExtendDurationOff();
    d.defaultEnd = stored & kSlurValueMask;
    d.defaultOption = (stored & kSlurOptionBit) != 0;
    if (m_pHost->EditDynaChunkProperties(d) == kDialogCancel)
        return;
    const int value = std::abs(d.endValue);
    if (d.resetPressed)
        SetIntSetting(kSlurExtensionSetting, true, kSlurFactoryEnd);
    if (d.setAsDefault)
        SetIntSetting(kSlurExtensionSetting, true, value | (d.option ? kSlurOptionBit : 0));
    CScopedScoreAction action(m_pOperator, kCaptionSlurProperties);
    if (d.applyToAll)
        ChangeAllSlursProp(value, !d.option);
    else
        slur->ChangeExtendDurationValue(m_pOperator, value, !d.option);
}

void CScoreContext::CrescendoProperties()
{
    const CrescendoPropertiesData* row = nullptr;
    if (CDynamicCommonChunk* piece = LoudnessPiece(m_pCurRect, kCrescendoData, "Wrong crescendo subtype", row))
        CommonCrescendoProperties(piece, *row);
}

void CScoreContext::HairpinProperties()
{
    const CrescendoPropertiesData* row = nullptr;
    if (CDynamicCommonChunk* piece = LoudnessPiece(m_pCurRect, kHairpinData, "Wrong hairpin subtype", row))
        CommonCrescendoProperties(piece, *row);
}

void CScoreContext::CommonCrescendoProperties(CDynamicCommonChunk* piece, const CrescendoPropertiesData& data)
{
    auto* span = piece != nullptr ? dynamic_cast<CRelativeDynamicChunkData*>(piece->GetLongChunkData()) : nullptr;
    if (span == nullptr || m_pHost == nullptr)
        return;
    const bool word = span->GetType() == CCrescendoChunkData::kType;
    const unsigned startProperty = static_cast<unsigned>(data.startProperty);
    const unsigned endProperty = static_cast<unsigned>(data.endProperty);
    DynaChunkPropValues d;
    d.title = Text(static_cast<unsigned>(data.title));
    d.applyToAllText = Text(static_cast<unsigned>(data.applyToAllText));
    d.startLabel = Text(kCrescendoStartLabel);
    d.endLabel = Text(kCrescendoEndLabel);
    d.percentSignsShown = true;
    d.applyToAll = false;
    d.sliderMinimum = 10;
    d.sliderMaximum = 200;
    d.factoryStart = data.factoryStart;
    d.factoryEnd = data.factoryEnd;
    d.keepEndAboveStart = data.factoryStart < data.factoryEnd;
    d.keepStartAboveEnd = !d.keepEndAboveStart;
    d.textFieldShown = word;
    if (word)
        d.text = span->GetUncommonName();
    d.startValue = span->GetBeginPermill() / 10;
    d.endValue = span->GetEndPermill() / 10;
    d.defaultStart = GetIntSetting(startProperty, false, data.factoryStart);
    d.defaultEnd = GetIntSetting(endProperty, false, data.factoryEnd);
    if (m_pHost->EditDynaChunkProperties(d) == kDialogCancel)
        return;
    if (d.resetPressed) {
        SetIntSetting(startProperty, false, data.factoryStart);
        SetIntSetting(endProperty, false, data.factoryEnd);
    }
    if (d.setAsDefault) {
        // The properties hold percent; a new span takes them x 10.
        SetIntSetting(startProperty, false, d.startValue);
        SetIntSetting(endProperty, false, d.endValue);
    }
    const int begin = d.startValue * 10;
    const int end = d.endValue * 10;
    {
        CScopedScoreAction action(m_pOperator, kCaptionDynamicsProperties);
        if (word)
            span->SetUncommonName(m_pOperator, Trimmed(d.text));
        if (!d.applyToAll) {
            // The copy in the other staff is found while both still agree.
            CChunk* partner = DynamicsForBothStaves(m_pScore) ? FindRelatedDynamicChunkInGrandStaff(piece) : nullptr;
            auto* partnerPiece = dynamic_cast<CDynamicCommonChunk*>(partner);
            auto* partnerSpan = partnerPiece != nullptr
                                    ? dynamic_cast<CRelativeDynamicChunkData*>(partnerPiece->GetLongChunkData())
                                    : nullptr;
            span->ChangeBeginEndPermill(m_pOperator, begin, end);
            if (partnerSpan != nullptr)
                partnerSpan->ChangeBeginEndPermill(m_pOperator, begin, end);
        } else if (word) {
            ChangeAllCrescendosProp(begin, end, span->GetSubType());
        } else {
            ChangeAllHarpinsProp(begin, end, span->GetSubType());
        }
    }
    AfterPropertyChange(false);
}

void CScoreContext::DynaSymbolProperties()
{
    auto* mark = m_pCurRect != nullptr ? dynamic_cast<CDynaSymbolChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (mark == nullptr || m_pHost == nullptr)
        return;
    const int type = mark->GetKind();
    const auto typeByte = static_cast<unsigned char>(type);
    DynaChunkPropValues d;
    d.title = Text(kDynamicTitle);
    d.endLabel = Text(kDynamicEndLabel);
    d.applyToAllText = Text(kDynamicApplyToAll);
    d.hideStartRow = true;
    d.applyToAll = true;
    d.sliderMinimum = 10;
    d.sliderMaximum = kMaxVelocity;
    d.textFieldShown = true;
    d.text = mark->GetUncommonName();
    d.endValue = std::min(mark->GetVolume(), kMaxVelocity);
    // A default above the loudest velocity (the preference page allows
    // more) is shown as the loudest.
    d.defaultEnd = std::min(type >= 0 && type < 16 ? GetProfileDynaVal(typeByte) : 85, kMaxVelocity);
    d.factoryEnd = std::min(GetDefaultDynaVal(typeByte), kMaxVelocity);
    if (m_pHost->EditDynaChunkProperties(d) == kDialogCancel)
        return;
    const int volume = std::clamp(d.endValue, 0, kMaxVelocity);
    {
        CScopedScoreAction action(m_pOperator, kCaptionDynamicSymbolProperties);
        mark->SetUncommonName(m_pOperator, Trimmed(d.text));
        if (d.setAsDefault)
            SetProfileDynaVal(typeByte, static_cast<unsigned char>(volume));
        else if (d.resetPressed)
            SetProfileDynaVal(typeByte, static_cast<unsigned char>(std::clamp(d.defaultEnd, 0, kMaxVelocity)));
        if (d.applyToAll) {
            ChangeAllDynamicSymbolsVolumes(volume, type);
        } else {
            // The copy in the other staff is found while it still agrees.
            auto* partner = DynamicsForBothStaves(m_pScore)
                                ? dynamic_cast<CDynaSymbolChunk*>(FindRelatedDynaSymbolChunkInGrandStaff(mark))
                                : nullptr;
            mark->ChangeVolume(m_pOperator, volume);
            if (partner != nullptr)
                partner->ChangeVolume(m_pOperator, volume);
        }
    }
    AfterPropertyChange(false);
}

void CScoreContext::AccelerandoProperties()
{
    auto* piece = m_pCurRect != nullptr ? dynamic_cast<CLongChunk*>(m_pCurRect->GetChunk()) : nullptr;
    auto* line = piece != nullptr ? dynamic_cast<CAccelerandoChunkData*>(piece->GetLongChunkData()) : nullptr;
    const AccelerandoDialogRow* row = line != nullptr ? FindAccelerandoRow(line->GetSubType()) : nullptr;
    if (row == nullptr || m_pHost == nullptr)
        return;
    DynaChunkPropValues d;
    d.title = Text(row->title);
    d.startLabel = Text(kAccelerandoStartLabel);
    d.endLabel = Text(kAccelerandoEndLabel);
    d.applyToAllText = Text(kAccelerandoApplyToAll);
    d.percentSignsShown = true;
    d.applyToAll = false;
    d.textFieldShown = true;
    d.text = line->GetUncommonName();
    d.sliderMinimum = row->minimum;
    d.sliderMaximum = row->maximum;
    d.factoryStart = row->factoryStart;
    d.factoryEnd = row->factoryEnd;
    d.keepEndAboveStart = row->rising;
    d.keepStartAboveEnd = !row->rising;
    d.startValue = line->GetBeginValue();
    d.endValue = line->GetEndValue();
    d.defaultStart = GetIntSetting(row->startProperty, true, row->factoryStart);
    d.defaultEnd = GetIntSetting(row->endProperty, true, row->factoryEnd);
    if (m_pHost->EditDynaChunkProperties(d) == kDialogCancel)
        return;
    if (d.resetPressed) {
        SetIntSetting(row->startProperty, true, row->factoryStart);
        SetIntSetting(row->endProperty, true, row->factoryEnd);
    }
    if (d.setAsDefault) {
        SetIntSetting(row->startProperty, true, d.startValue);
        SetIntSetting(row->endProperty, true, d.endValue);
    }
    {
        CScopedScoreAction action(m_pOperator, kCaptionAccelerandoProperties);
        line->SetUncommonName(m_pOperator, Trimmed(d.text));
        if (d.applyToAll)
            ChangeAllAccelDescelValues(d.startValue, d.endValue, line->GetSubType());
        else
            line->ChangeBeginEndValues(m_pOperator, d.startValue, d.endValue);
    }
    AfterPropertyChange(false);
}

void CScoreContext::TempoSymbolProperties()
{
    auto* word = m_pCurRect != nullptr ? dynamic_cast<CTempoSymbolChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (word == nullptr || m_pHost == nullptr)
        return;
    const int type = word->GetKind();
    const auto typeByte = static_cast<unsigned char>(type);
    const int scoreTempo = m_pScore->GetDefaultTempoBPM();
    const bool aTempo = type == CTempoSymbolChunk::kLastKind;
    DynaChunkPropValues d;
    d.title = Text(kTempoTitle);
    d.endLabel = Text(kTempoEndLabel);
    d.applyToAllText = Text(kTempoApplyToAll);
    d.optionText = Text(kTempoBackToDefault);
    d.hideStartRow = true;
    d.hideOption = false;
    d.sliderMinimum = 20;
    d.sliderMaximum = 400;
    d.applyToAll = true;
    d.textFieldShown = true;
    d.text = word->GetUncommonName();
    d.endValue = word->GetTempoValue();
    if (d.endValue == 0) {
        d.endValue = scoreTempo;
        d.option = true;
    }
    d.defaultEnd = GetProfileTempoVal(typeByte);
    if (d.defaultEnd == 0) {
        d.defaultEnd = scoreTempo;
        d.defaultOption = true;
    }
    d.factoryEnd = aTempo ? scoreTempo : GetDefaultTempoVal(typeByte);
    d.factoryOption = aTempo;
    if (m_pHost->EditDynaChunkProperties(d) == kDialogCancel)
        return;
    const int value = d.option ? 0 : d.endValue;
    {
        CScopedScoreAction action(m_pOperator, kCaptionTempoProperties);
        word->SetUncommonName(m_pOperator, Trimmed(d.text));
        if (d.setAsDefault)
            SetProfileTempoVal(typeByte, static_cast<unsigned short>(value));
        else if (d.resetPressed)
            SetProfileTempoVal(typeByte, static_cast<unsigned short>(d.defaultOption ? 0 : d.defaultEnd));
        if (d.applyToAll)
            ChangeAllTempos(value, type);
        else
            word->ChangeValue(m_pOperator, value);
    }
    AfterPropertyChange(false);
}

// --- The other symbol dialogs ----------------------------------------------------------

void CScoreContext::TrillProperties()
{
    auto* piece = m_pCurRect != nullptr ? dynamic_cast<CLongChunk*>(m_pCurRect->GetChunk()) : nullptr;
    auto* trill = piece != nullptr ? dynamic_cast<CTrillChunkData*>(piece->GetLongChunkData()) : nullptr;
    if (trill == nullptr || m_pHost == nullptr)
        return;
    TrillPropValues d;
    d.value = trill->GetValue() & kTrillValueMask;
    d.initialValue = d.value;
    if (m_pHost->EditTrillProperties(d) == kDialogCancel)
        return;
    const int value = d.value & kTrillValueMask;
    CScopedScoreAction action(m_pOperator, kCaptionTrillProperties);
    if (d.applyToAll)
        ChangeAllTrillsProp(value);
    else
        trill->ChangeValue(m_pOperator, value);
}

void CScoreContext::TempoMarkProperties()
{
    auto* mark = m_pCurRect != nullptr ? dynamic_cast<CTempoMarkChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (mark == nullptr || !mark->IsShown() || m_pHost == nullptr)
        return;
    int unit = 0;
    int dots = 0;
    int value = 0;
    mark->GetData(unit, dots, value);
    if (m_pHost->EditTempoMark(unit, dots, value) == kDialogCancel)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionTempoMarkProperties);
    mark->ChangeData(m_pOperator, unit, dots, value);
}

void CScoreContext::ArpeggioProperties()
{
    auto* arpeggio = m_pCurRect != nullptr ? dynamic_cast<CArpeggioChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (arpeggio == nullptr || m_pHost == nullptr)
        return;
    ArpeggioPropValues d;
    d.value = arpeggio->GetSpread();
    if (m_pHost->EditArpeggioProperties(d) == kDialogCancel)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionArpeggioProperties);
        if (d.applyToAll)
            m_pScore->ChangeAllArpeggioProperties(m_pOperator, static_cast<unsigned char>(d.value & 0xFF));
        else
            arpeggio->SetDurationProperty(m_pOperator, d.value & 0xFF);
        if (d.setAsDefault)
            SetIntSetting(kArpeggioDurationProperty, true, d.value);
    }
    AfterPropertyChange(false);
}

void CScoreContext::NoteProperties()
{
    CChunk* hit = m_pCurRect != nullptr ? m_pCurRect->GetChunk() : nullptr;
    auto* note = dynamic_cast<CNoteChunk*>(hit);
    auto* rest = dynamic_cast<CRestChunk*>(hit);
    CStemChunk* stem = note != nullptr ? note->GetStem() : nullptr;
    CDurationChunk* symbol = rest != nullptr ? static_cast<CDurationChunk*>(rest) : stem;
    if (symbol == nullptr || m_pHost == nullptr)
        return;
    StemPropValues d;
    d.isRest = rest != nullptr;
    d.durationIndex = static_cast<int>(symbol->GetDuration()) - 1;
    d.dots = symbol->GetNumDots();
    if (stem != nullptr) {
        d.editNotehead = static_cast<int>(stem->GetDuration()) > kLongestStemless;
        d.notehead = note->GetNoteHeadType();
        d.halfBeamIndex = stem->GetParam(kStemParamPartialBeam) != 0 ? 1 : 0;
        d.halfBeamOffered = stem->GetDuration() >= kEighth;
        d.halfBeamEnabled = stem->HasBeam();
        const CStemArticulation& marks = stem->GetArticulation();
        d.carries[StemPropValues::kStaccato] = marks.GetByte(CStemArticulation::kStaccato) != 0;
        d.carries[StemPropValues::kTenuto] = marks.GetByte(CStemArticulation::kTenuto) != 0;
        d.carries[StemPropValues::kAccents] = marks.GetByte(CStemArticulation::kAccent) != 0 ||
                                              marks.GetByte(CStemArticulation::kSoftAccent) != 0;
        d.hasTurn = marks.GetByte(CStemArticulation::kTurn) != 0;
        d.hasMordent = marks.GetByte(CStemArticulation::kMordent) != 0 ||
                       marks.GetByte(CStemArticulation::kInvertedMordent) != 0;
        d.ornament = marks.GetByte(CStemArticulation::kMordent) != 0           ? StemPropValues::kMordent
                     : marks.GetByte(CStemArticulation::kInvertedMordent) != 0 ? StemPropValues::kInvertedMordent
                     : d.hasTurn                                               ? StemPropValues::kTurn
                                                                               : StemPropValues::kNoOrnament;
        d.noteSelected = note->IsSelected();
        d.turnAccidental = AccidentalChoice(marks.GetByte(CStemArticulation::kUpperAccidental));
        d.mordentAccidental = AccidentalChoice(marks.GetByte(CStemArticulation::kLowerAccidental));
    }
    d.carries[StemPropValues::kFermata] = symbol->GetFermata() != 0;
    for (const StemPageRow& page : kStemPages)
        d.parameters[static_cast<std::size_t>(page.page)] = symbol->GetParam(page.parameter);
    if (m_pHost->EditStemProperties(d) == kDialogCancel)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        if (stem != nullptr && d.editNotehead) {
            CMeasure* measure = stem->GetParentMeasure();
            if (d.wholeStaff && measure != nullptr && measure->GetStaff() != nullptr)
                measure->GetStaff()->MassSetNoteheads(m_pOperator, note, d.notehead);
            else
                note->SetNotehead(m_pOperator, d.notehead);
            if (d.selection)
                if (CPart* part = GetCurrentPart())
                    part->GetSystemManager()->SetNoteheadsInSelected(m_pOperator, d.notehead);
        }
        if (stem != nullptr)
            stem->SetProperty(m_pOperator, kStemParamPartialBeam, d.halfBeamIndex != 0 ? 1 : 0);
        const auto duration = static_cast<ENF_DURATION>(std::clamp(d.durationIndex + 1, 1, 10));
        if (duration != symbol->GetDuration())
            symbol->SetDuration(m_pOperator, duration);
        symbol->ChangeDots(m_pOperator, std::clamp(d.dots, 0, 6), false);
        for (const StemPageRow& page : kStemPages) {
            const auto i = static_cast<std::size_t>(page.page);
            // Each page only for a symbol that carries its marking; a rest
            // has only the fermata.
            const bool fermata = page.page == StemPropValues::kFermata;
            if (!fermata && stem == nullptr)
                continue;
            if (fermata ? symbol->GetFermata() == 0 : !d.carries[i])
                continue;
            const int value = d.parameters[i] & 0xFF;
            if (d.applyToAll[i])
                m_pScore->ChangeAllStemsProperty(m_pOperator, page.parameter, value, true, fermata);
            else
                symbol->SetProperty(m_pOperator, page.parameter, value);
            if (d.setAsDefault[i])
                SetIntSetting(page.property, true, value);
        }
        if (stem != nullptr && (d.hasTurn || d.hasMordent)) {
            CStemArticulation marks = stem->GetArticulation();
            marks.SetByte(CStemArticulation::kUpperAccidental, ChoiceAccidental(d.turnAccidental));
            marks.SetByte(CStemArticulation::kLowerAccidental, ChoiceAccidental(d.mordentAccidental));
            stem->SetArticulation(m_pOperator, marks);
        }
        AfterEntry(symbol->GetParentMeasure(), true);
    }
    AfterPropertyChange(false);
}

void CScoreContext::KeySignatureProperties()
{
    auto* key = m_pCurRect != nullptr ? dynamic_cast<CKeySignatureChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (key == nullptr || m_pHost == nullptr)
        return;
    KeySignaturePropValues d;
    const int count = key->GetAccidentalCount();
    d.index = key->GetAccidentalKind() == kFlatKey ? kNoAccidentalIndex - count : kNoAccidentalIndex + count;
    d.check = !key->GetShowChange();
    if (m_pHost->EditKeySignatureProperties(d) == kDialogCancel)
        return;
    const int index = std::clamp(d.index, 0, 2 * kNoAccidentalIndex);
    const int chosenCount = std::abs(index - kNoAccidentalIndex);
    const unsigned char chosenKind = index < kNoAccidentalIndex ? kFlatKey : kSharpKey;
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        key->Set(m_pOperator, chosenCount, chosenKind, !d.check);
        // The other hands of a grand staff take the key where it starts, as
        // the key tool gives it to them.
        CMeasure* start = key->GetMeasures().empty() ? nullptr : key->GetMeasures().front();
        for (CMeasure* partner : KeyMeasuresOf(start)) {
            if (partner == nullptr || partner == start)
                continue;
            CKeySignatureChunk* other = partner->GetKeySignature();
            if (other == nullptr || !other->IsFirst(partner))
                other = CKeySignatureChunk::InsertKeySignature(m_pOperator, m_pOperator->GetNewID(), partner);
            if (other != nullptr)
                other->Set(m_pOperator, chosenCount, chosenKind, !d.check);
        }
    }
    AfterPropertyChange(true);
}

void CScoreContext::ClefProperties()
{
    auto* clef = m_pCurRect != nullptr ? dynamic_cast<CClefChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (clef == nullptr || m_pHost == nullptr)
        return;
    if (m_pHost->EditTransposition(clef->GetMeasure(), clef->GetClefType()))
        AfterPropertyChange(true);
}

void CScoreContext::TextProperties()
{
    auto* text = m_pCurRect != nullptr ? dynamic_cast<CTextChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (text == nullptr || text->GetType() != CTextChunk::kType || m_pHost == nullptr)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        const int style = m_pHost->EditTextStyle(text->GetData().GetStyle(), false);
        if (style >= 0)
            text->SetTextStyle(m_pOperator, style);
    }
    AfterPropertyChange(false);
}

void CScoreContext::Transpose()
{
    RecordCommand("Transpose");
    if (m_pScore == nullptr || m_pHost == nullptr || IsBusy())
        return;
    Revalidate(false);
    if (m_pHost->EditTransposition(nullptr, 0))
        AfterPropertyChange(true);
}

void CScoreContext::TimeSignatureProperties()
{
    auto* time = m_pCurRect != nullptr ? dynamic_cast<CTimeSignatureChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (time == nullptr || m_pHost == nullptr)
        return;
    TimeSignaturePropValues d;
    // The common-time and cut-time signs keep their denominator 0.
    d.numerator = time->GetNumerator();
    d.denominator = time->GetDenominator();
    d.check = !time->GetShowChange();
    if (m_pHost->EditTimeSignatureProperties(d) == kDialogCancel)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        time->SetNumDenom(m_pOperator, d.numerator, d.denominator, !d.check);
    }
    AfterPropertyChange(true);
}

void CScoreContext::TupletProperties()
{
    auto* piece = m_pCurRect != nullptr ? dynamic_cast<CTupletChunk*>(m_pCurRect->GetChunk()) : nullptr;
    CTupletChunkData* tuplet = piece != nullptr ? piece->GetTupletData() : nullptr;
    if (tuplet == nullptr || m_pHost == nullptr)
        return;
    TupletPropValues d;
    d.first = tuplet->GetActual();
    d.second = tuplet->GetNormal();
    d.singleNumber = tuplet->GetText().Find(':') < 0;
    d.hidden = tuplet->IsHidden();
    if (m_pHost->EditTupletProperties(d) != kDialogOK)
        return;
    const int first = std::max(d.first, 1);
    const int second = std::max(d.second, 1);
    CString text;
    if (d.singleNumber)
        text.Format("%i", first);
    else
        text.Format("%i:%i", first, second);
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        tuplet->SetData(m_pOperator, first, second, text);
        CStaff* staff = m_pCurrentStaff != nullptr ? m_pCurrentStaff->GetStaff() : nullptr;
        if (d.subsequent == 1 && staff != nullptr)
            staff->SetupSubsequentTupletsVisibility(m_pOperator, first, second, tuplet, d.hidden);
        else
            tuplet->SetHidden(m_pOperator, d.hidden);
        if (d.allTuplets == 1)
            m_pScore->ChangeAllTupletsText(m_pOperator, first, second, text);
    }
    AfterPropertyChange(true);
}

void CScoreContext::MultiMeasureRestProperties(CSystem* system)
{
    if (system == nullptr || m_pHost == nullptr)
        return;
    int count = system->GetMultiRest();
    if (m_pHost->EditMultiMeasureRest(count) != kDialogOK)
        return;
    CScopedScoreAction action(m_pOperator, kCaptionProperties);
    system->SetMultiRest(m_pOperator, std::max(count, 0));
}

void CScoreContext::BarlineProperties()
{
    auto* barline = m_pCurRect != nullptr ? dynamic_cast<CBarlineChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (barline == nullptr || m_pHost == nullptr)
        return;
    CSystem* after = barline->GetSystemAfter();
    const IPropertiesOwner* properties = m_pScore->GetDocProperties();
    BarlinePropValues d;
    if (after != nullptr)
        d.lockIndex = after->LockToTimeSignature() ? 0 : 1;
    d.lockEnabled = after != nullptr && (properties == nullptr || properties->GetPropertyValue_int(8321) != 1);
    // The split makes a line break at the barline: not offered at the
    // start or end of a drawn line.
    d.splitEnabled = (m_pCurRect->m_nFlags & (CMeasure::kRectLineStart | CMeasure::kRectLineEnd)) == 0 &&
                     m_pCurrentSystem != nullptr && after != nullptr;
    const int type = barline->GetBarlineType();
    d.leftRepeat = (type == 4 || type == 6 || type == 7 || type == 8) ? 1 : 0;
    const int property2 = barline->GetProperty(2);
    d.property2Index = property2 == 1 || property2 == 2 ? property2 : 0;
    d.hidden = barline->GetProperty(1) != 0;
    d.property3Index = std::max(barline->GetProperty(3) - 2, 0);
    if (m_pHost->EditBarlineProperties(d) == kDialogCancel)
        return;
    {
        CScopedScoreAction action(m_pOperator, kCaptionProperties);
        if (after != nullptr && d.lockEnabled)
            after->SetFavouriteSystemParam(m_pOperator, 5, d.lockIndex != 0 ? 0 : 1);
        barline->SetProperty(m_pOperator, 2, std::clamp(d.property2Index, 0, 2));
        barline->SetProperty(m_pOperator, 1, d.hidden ? 1 : 0);
        barline->SetProperty(m_pOperator, 3, d.property3Index + 2);
        if (d.split && d.splitEnabled) {
            // The barline's x in the line: the widths of the line's systems
            // before it.
            int x = 0;
            CSystem* system = m_pCurrentSystem->GetFirstSystem();
            for (int i = 0; i < m_pCurrentSystem->GetNumOfSystems() && system != nullptr && system != after; ++i) {
                x += system->GetFavouriteWidth();
                system = system->GetNextSystem();
            }
            m_pCurrentSystem->SplitSystem(m_pOperator, barline, x);
        }
    }
    AfterPropertyChange(true);
}

void CScoreContext::MidiProperties()
{
    auto* chunk = m_pCurRect != nullptr ? dynamic_cast<CMidiChunk*>(m_pCurRect->GetChunk()) : nullptr;
    if (chunk == nullptr || m_pOperator == nullptr)
        return;
    m_pOperator->BeginOperation(kCaptionProperties);
    CMidi* midi = GetDocumentMidi(m_pOperator->m_pDocument);
    CMidiTrackEvent* event = ScoreTwin().EventTwin(chunk);
    if (m_pHost != nullptr && midi != nullptr && event != nullptr)
        m_pHost->EditMidiEvent(midi, event, m_pOperator, false);
    else
        m_pOperator->CancelOperation();
}

// --- Apply-to-all forwarders ---------------------------------------------------------

void CScoreContext::ChangeAllSlursProp(int value, bool on)
{
    m_pScore->ChangeAllSlurs(m_pOperator, value, on);
}

void CScoreContext::ChangeAllCrescendosProp(int begin, int end, LongChunkSubType subType)
{
    if (subType == kLongChunkCrescendo || subType == kLongChunkDecrescendo)
        m_pScore->ChangeAllCrescendos(m_pOperator, begin, end, subType);
}

void CScoreContext::ChangeAllHarpinsProp(int begin, int end, LongChunkSubType subType)
{
    if (subType == kLongChunkCrescendo || subType == kLongChunkDecrescendo)
        m_pScore->ChangeAllHearpins(m_pOperator, begin, end, subType);
}

void CScoreContext::ChangeAllDynamicSymbolsVolumes(int volume, int type)
{
    m_pScore->ChangeAllDynamicSymbolsVolumes(m_pOperator, std::clamp(volume, 0, kMaxVelocity), type);
}

void CScoreContext::ChangeAllTrillsProp(int value)
{
    m_pScore->ChangeAllTrillsProp(m_pOperator, value);
}

void CScoreContext::ChangeAllAccelDescelValues(int begin, int end, LongChunkSubType subType)
{
    if (FindAccelerandoRow(subType) != nullptr)
        m_pScore->ChangeAllAccelDescelValues(m_pOperator, begin, end, subType);
}

void CScoreContext::ChangeAllTempos(int value, int type)
{
    m_pScore->ChangeAllTempos(m_pOperator, value, type);
}

// --- Staff dialogs -----------------------------------------------------------------------

bool CScoreContext::RunContextTask(int (*entry)(CProgressInterface*, void*))
{
    if (IsBusy())
        return false;
    if (m_pHost != nullptr)
        m_pHost->SetContextTaskRunning(true);
    {
        CProgressInterface progress(entry, this, 0);
        progress.SetMessage(kProcessingMessage);
        progress.Run();
    }
    if (m_pHost != nullptr)
        m_pHost->SetContextTaskRunning(false);
    return true;
}

void CScoreContext::StaffProperties(const tagPOINT& point, bool tablatureOnly)
{
    RecordCommand("StaffProperties(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ", " +
                  (tablatureOnly ? "true" : "false") + ")");
    if (m_pScore == nullptr || IsBusy())
        return;
    CPointEx pt(CPoint(point.x, point.y), m_fZoom > 0.0 ? m_fZoom : 100.0);
    if (m_pHost != nullptr)
        m_pHost->ShowMousePosition(pt);
    if (FindActivePage(pt))
        m_nLayoutGeneration = 0;
    FindActiveOnPage(pt, false, 0);
    if (m_pCurrentStaff == nullptr)
        return;
    m_nMouseMode = 0;
    EraseShadowNote();
    Revalidate(false);
    CPart* part = GetCurrentPart();
    if (part == nullptr || m_pCurrentStaff == nullptr || m_pCurrentSystem == nullptr)
        return;
    part->UnhighlightAll();
    if (CStaffPropRect* marker = m_pCurrentSystem->FindPropStaffRect(m_pCurrentStaff->GetStaff()))
        StaffProperties(marker, tablatureOnly);
}

void CScoreContext::StaffProperties(CStaffPropRect* rect, bool tablatureOnly)
{
    if (rect == nullptr || rect->m_pStaff == nullptr || m_pHost == nullptr || m_pOperator == nullptr || IsBusy())
        return;
    auto task = std::make_shared<StaffTask>();
    task->staff = rect->m_pStaff;
    task->shown = rect->m_pENFStaff;
    task->line = rect->m_pSystem;
    StaffPropValues& d = task->values;
    CStaff* staff = rect->m_pStaff;
    d.hasLaidOutStaff = rect->m_pENFStaff != nullptr;
    d.show = d.hasLaidOutStaff;
    d.measuresPerSystem = 4;
    d.name = staff->GetName();
    d.drumSet = staff->GetDrumSet();
    CMeasure* measure = KindMeasure(*rect);
    task->wasTablature = staff->IsTabulature();
    if (staff->IsPercussionStaff() && measure != nullptr) {
        d.lines = measure->GetNumStaffLines();
        d.bottomPitch = measure->GetBottomLinePitch();
        d.typeValue = measure->GetFavouriteMeasureParam(CMeasure::kHiddenLines);
        d.kind = kKindPercussion;
    } else if (staff->IsTabulature() && measure != nullptr) {
        CClefChunk* clef = measure->GetBeginingClef();
        d.lines = measure->GetNumStaffLines();
        d.bottomPitch = measure->GetBottomLinePitch();
        d.typeValue = measure->GetFavouriteMeasureParam(CMeasure::kHiddenLines);
        d.kind = kKindTablature;
        d.tablatureKind = clef != nullptr && !clef->GetStringPitches().empty() ? kTablatureCustomTuning : 0;
        d.strings = measure->GetNumStaffLines();
        for (int string = d.strings - 1; string >= 0; --string)
            d.tuning.push_back(measure->GetMidiPitchForTabulature(string, 0));
    } else {
        d.kind = kKindMelody;
        d.tablatureKind = 0;
    }
    if (tablatureOnly) {
        d.staffTypeChoice = true;
        d.tablatureKind = kTablatureOnlyForm;
    }
    const int result = m_pHost->EditStaffProperties(d);
    if (result == kStaffDialogSpacing) {
        m_pHost->PostCommand(kSpacingCommand);
        return;
    }
    if (result != kDialogOK)
        return;
    m_pStaffTask = std::move(task);
    RunContextTask(&__ScoreContext_StaffProperties);
    m_pStaffTask.reset();
    Revalidate(false);
}

void CScoreContext::_StaffPropertiesProc(CProgressInterface* progress)
{
    StaffTask* task = m_pStaffTask.get();
    CStaff* staff = task != nullptr ? task->staff : nullptr;
    CSystemManager* manager = staff != nullptr ? staff->GetSystemManager() : nullptr;
    CPart* part = manager != nullptr ? manager->GetPart() : nullptr;
    if (part == nullptr || m_pScore == nullptr)
        return;
    const StaffPropValues& d = task->values;
    if (progress != nullptr)
        progress->BeginSubproces(6);
    auto step = [progress] {
        if (progress != nullptr)
            progress->Step(1);
    };
    const IPropertiesOwner* properties = m_pScore->GetDocProperties();
    std::unique_ptr<CMinimalizeReformating> reformat;
    if (properties != nullptr && properties->GetPropertyValue_bool(kKeepLayoutOnStaffChange)) {
        reformat = std::make_unique<CMinimalizeReformating>(progress, part);
        reformat->Prepare(false);
    }
    // The staves and systems of the dialog's scope.
    std::vector<CStaff*> staves;
    if (d.scope == 0) {
        for (int i = 0; i < manager->GetNumOfStaffs(); ++i)
            staves.push_back(manager->GetStaffRef(i));
    } else {
        staves.push_back(staff);
    }
    const int lastSystem = static_cast<int>(manager->GetNumOfSystems()) - 1;
    int first = 0;
    int last = lastSystem;
    const CSystem* lineFirst = task->line != nullptr ? task->line->GetFirstSystem() : nullptr;
    const CSystem* lineLast = task->line != nullptr ? task->line->GetLastSystem() : nullptr;
    if ((d.scope == 2 || d.scope == 3) && lineFirst != nullptr)
        first = static_cast<int>(manager->FindSystemPosition(lineFirst));
    if (d.scope == 3 && lineLast != nullptr)
        last = static_cast<int>(manager->FindSystemPosition(lineLast));
    step();

    m_pOperator->BeginOperation(kCaptionStaffProperties);
    if (d.lineDistanceChanged && task->shown != nullptr) {
        const int distance = task->shown->GetLineDistance();
        for (CStaff* each : staves)
            if (!each->IsOssia())
                each->SetLineDistance(m_pOperator, distance, first, last);
    }
    step();
    if (d.visibilityChanged) {
        if (d.show) {
            for (CStaff* each : staves)
                if (!each->IsOssia())
                    each->ShowMeasures(m_pOperator, first, last, true);
        } else if (d.scope == 1 || d.scope == 2) {
            const int from = d.scope == 1 ? 0 : first;
            for (int i = 0; i < static_cast<int>(part->GetPages().size()); ++i)
                if (CENFPage* page = part->GetPage(i))
                    page->RemoveAllENFStaffsForStaff(m_pOperator, staff, from);
        } else if (d.scope == 3 && task->shown != nullptr) {
            task->shown->Remove(m_pOperator);
        }
    }
    step();
    if (d.drumSetChanged)
        for (CStaff* each : staves) {
            each->SetDrumSet(m_pOperator, d.drumSet);
            each->SetupTimePositions();
        }
    step();
    if (d.typeChanged) {
        for (CStaff* each : staves) {
            if (d.kind == kKindTablature) {
                if (d.tablatureKind == kTablatureCustomTuning)
                    each->MakeTabulature(m_pOperator, d.strings, d.tuning, d.tablatureOption, progress);
                else
                    each->MakeTabulature(m_pOperator, d.lines, {}, d.tablatureOption, progress);
                each->SetLineDistance(m_pOperator, kTablatureLineDistance, 0, kAllSystems);
            } else if (d.kind == kKindPercussion) {
                if (!each->IsPercussionStaff())
                    each->MakePercussionStaff(m_pOperator, progress);
                each->SetNumOfStafflines(m_pOperator, first, last, d.lines, d.bottomPitch, d.typeValue);
            } else {
                const bool wasTablature = each->IsTabulature();
                each->MakeMelodyStaff(m_pOperator, progress);
                if (wasTablature)
                    each->SetLineDistance(m_pOperator, kMelodyLineDistance, 0, kAllSystems);
            }
        }
    }
    step();
    if (reformat != nullptr)
        reformat->Reformat(m_pOperator);
    if (d.measuresPerSystemChanged)
        part->SetNumMeasuresPerSystem(m_pOperator, first, last, d.measuresPerSystem);
    step();
    m_pScore->RearrangePages(part);
    m_pOperator->FinishOperation();
    m_pCurRect = nullptr;
    m_nLayoutGeneration = 0;
    if (progress != nullptr)
        progress->EndSubproces();
}

void CScoreContext::MasterPercussionMap()
{
    RecordCommand("MasterPercussionMap");
    if (m_pScore == nullptr || m_pHost == nullptr || m_pOperator == nullptr || IsBusy())
        return;
    Revalidate(false);
    CPart* part = GetCurrentPart();
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    CStaff* reference = nullptr;
    for (int i = 0; i < manager->GetNumOfStaffs() && reference == nullptr; ++i)
        if (manager->GetStaffRef(i)->IsPercussionStaff())
            reference = manager->GetStaffRef(i);
    CMeasure* measure = FirstVisibleOrFirst(reference);
    if (reference == nullptr || measure == nullptr)
        return;
    auto task = std::make_shared<StaffTask>();
    task->reference = reference;
    task->drums.drumSet = reference->GetDrumSet();
    task->drums.lines = measure->GetNumStaffLines() -
                        (measure->GetFavouriteMeasureParam(CMeasure::kHiddenLines) != 0 ? 1 : 0);
    if (m_pHost->EditDrumSet(task->drums) != kDialogOK)
        return;
    m_pStaffTask = std::move(task);
    RunContextTask(&__ScoreContext_MasterPercussionMap);
    m_pStaffTask.reset();
    Revalidate(false);
}

void CScoreContext::_MasterPercussionMapProc(CProgressInterface* progress)
{
    StaffTask* task = m_pStaffTask.get();
    CStaff* reference = task != nullptr ? task->reference : nullptr;
    CSystemManager* manager = reference != nullptr ? reference->GetSystemManager() : nullptr;
    if (manager == nullptr || m_pScore == nullptr)
        return;
    const CMeasure* model = reference->GetMeasure(0);
    const int systems = static_cast<int>(manager->GetNumOfSystems());
    if (progress != nullptr)
        progress->BeginSubproces(manager->GetNumOfStaffs());
    for (int i = 0; i < manager->GetNumOfStaffs(); ++i) {
        CStaff* staff = manager->GetStaffRef(i);
        if (staff->IsPercussionStaff()) {
            // One undo step per staff.
            m_pOperator->BeginOperation(kCaptionStaffProperties);
            const CMeasure* own = staff->GetMeasure(0);
            if (model != nullptr && own != nullptr && own->GetNumStaffLines() != model->GetNumStaffLines())
                staff->SetNumOfStafflines(m_pOperator, 0, systems - 1, model->GetNumStaffLines(),
                                          model->GetBottomLinePitch(),
                                          model->GetFavouriteMeasureParam(CMeasure::kHiddenLines));
            staff->SetDrumSet(m_pOperator, task->drums.drumSet);
            staff->SetupTimePositions();
            m_pScore->RearrangePages(manager->GetPart());
            m_pOperator->FinishOperation();
        }
        if (progress != nullptr)
            progress->Step(1);
    }
    m_pCurRect = nullptr;
    m_nLayoutGeneration = 0;
    if (progress != nullptr)
        progress->EndSubproces();
}

} // namespace qn
