// Identifiers in file order: a score built by an import is numbered the way
// a load of its own file numbers it, so that saving it, loading the file
// and saving again write the same bytes.
#include "Score/Records/ENFSaver.h"
#include "Score/Records/IDRecalculator.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Structure/Score.h"

#include <algorithm>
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

    // The record order, from a save into memory that keeps no record once
    // it is written.
    std::vector<unsigned> recordIds;
    CENFSaver saver{CString()};
    saver.ListRecordIDs(&recordIds, false);
    Save(saver, false);
    saver.ListRecordIDs(nullptr);

    CScoreObjectList ordered;
    // The objects with a record, sorted to be looked up (a vector: a score
    // of many objects is numbered without a tree node for each).
    std::vector<const CScoreObject*> placed;
    placed.reserve(recordIds.size());
    for (unsigned id : recordIds) {
        CScoreObject* found = byId.Find(id);
        // A record of no listed object would keep an identifier the
        // renumbering may hand out again.
        if (found == nullptr)
            return;
        ordered.Add(found);
        placed.push_back(found);
    }
    std::sort(placed.begin(), placed.end());
    // Nor may an object have a second record.
    if (std::adjacent_find(placed.begin(), placed.end()) != placed.end())
        return;
    for (CScoreObject* object : objects)
        if (!std::binary_search(placed.begin(), placed.end(), object))
            ordered.Add(object);

    CScoreIdGenerator& generator = GetIDGenerator();
    generator.m_nLastID = counter;
    const CIDRecalculator renumber(&generator);
    renumber(ordered);
}

} // namespace qn
