// Spanning symbols made over a selection (slurs, hairpins, tuplets, lines).
// Not built yet: each records its call.
#include "Score/Pagging/ScoreContext.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <string>

namespace qn {

namespace {

void Record(const std::string& name, int command)
{
    RecordStandInCall("CScoreContext::" + name + "(" + std::to_string(command) + ")");
}

} // namespace

void CScoreContext::InsertSlur(CSelection*, bool) { Record("InsertSlur", 16436); }
void CScoreContext::InsertArpeggio(CSelection*, bool) { Record("InsertArpeggio", 16556); }
void CScoreContext::InsertDynamicHarpin(CSelection*, int command, bool) { Record("InsertDynamicHarpin", command); }
void CScoreContext::InsertDynamic(CSelection*, int command, bool) { Record("InsertDynamic", command); }
void CScoreContext::InsertTempo(CSelection*, int command, bool) { Record("InsertTempo", command); }
void CScoreContext::InsertRythmicGroup(CSelection*, int command, int, int, bool) { Record("InsertRythmicGroup", command); }
void CScoreContext::InsertAll8(CSelection*, int command, bool) { Record("InsertAll8", command); }
void CScoreContext::InsertTrill(CSelection*, bool) { Record("InsertTrill", 16440); }
void CScoreContext::InsertLongPedal(CSelection*, int command, bool) { Record("InsertLongPedal", command); }

} // namespace qn
