// Undoable changes of the tempo changes: a metronome mark's beat unit,
// dots, value and shown flag; a tempo word's value; a rubato mark's per
// mille.  Each keeps the old and the new values; its inverse exchanges them.
// A deletion records these as snapshots (new equal to old) before it, so
// that undoing it gives the re-created chunk its values back.
#pragma once

#include "Score/Operations/ScoreAtomOperation.h"

#include <cstdint>

namespace qn {

class CTempoMarkChunk;
class CTempoRubatoChunk;
class CTempoSymbolChunk;

class COpTempoMarkData : public CScoreAtomOperation
{
public:
    COpTempoMarkData(CTempoMarkChunk* mark, int unit, int dots, int value, bool shown);

    COperation* CreateInverted() override;
    // False when the mark is gone.
    bool Execute() override;

private:
    COpTempoMarkData() = default;

    int m_nNewUnit = 0;
    int m_nOldUnit = 0;
    int m_nNewDots = 0;
    int m_nOldDots = 0;
    int m_nNewValue = 0;
    int m_nOldValue = 0;
    bool m_bNewShown = true;
    bool m_bOldShown = true;
};

class COpChangeTempo : public CScoreAtomOperation
{
public:
    COpChangeTempo(CTempoSymbolChunk* symbol, int value);

    COperation* CreateInverted() override;
    // False when the word is gone.
    bool Execute() override;

private:
    COpChangeTempo() = default;

    int m_nOld = 0;
    int m_nNew = 0;
};

class COpTempoRubatoData : public CScoreAtomOperation
{
public:
    COpTempoRubatoData(CTempoRubatoChunk* mark, int perMille);
    // The mark named by its part, system, staff, measure and own identifier.
    COpTempoRubatoData(uint32_t part, uint32_t system, uint32_t staff, uint32_t measure, uint32_t mark, int perMille,
                       int oldPerMille);

    COperation* CreateInverted() override;
    // False when the mark is gone.
    bool Execute() override;

private:
    COpTempoRubatoData() = default;

    int m_nNew = 0;
    int m_nOld = 0;
};

} // namespace qn
