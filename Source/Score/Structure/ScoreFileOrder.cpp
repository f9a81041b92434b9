// Identifiers in file order: a score built by an import is numbered the way
// a load of its own file numbers it, so that saving it, loading the file
// and saving again write the same bytes.
#include "Score/Records/ENFSaver.h"
#include "Score/Records/IDRecalculator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Structure/Score.h"

#include <set>
#include <vector>

namespace qn {

void CScore::RenumberInFileOrder(uint32_t counter)
{
    CScoreObjectList objects;
    AddToList(objects);
    unsigned duplicate = 0;
    if (objects.FindDuplicateID(duplicate))
        return;
    CScoreObject::IDMap byId;
    objects.CreateMap(byId);

    // The record order, from a save into memory.
    std::vector<unsigned> recordIds;
    CENFSaver saver{CString()};
    saver.ListRecordIDs(&recordIds);
    Save(saver, false);
    saver.ListRecordIDs(nullptr);

    CScoreObjectList ordered;
    std::set<const CScoreObject*> placed;
    for (unsigned id : recordIds) {
        CScoreObject* found = byId.Find(id);
        // A record of no listed object, or a second record of one, would
        // keep an identifier the renumbering may hand out again.
        if (found == nullptr || !placed.insert(found).second)
            return;
        ordered.Add(found);
    }
    for (CScoreObject* object : objects)
        if (placed.count(object) == 0)
            ordered.Add(object);

    CScoreIdGenerator& generator = GetIDGenerator();
    generator.m_nLastID = counter;
    const CIDRecalculator renumber(&generator);
    renumber(ordered);
}

} // namespace qn
