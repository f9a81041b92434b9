// Saving and loading whole scores in the structure and operation tests.
#pragma once

#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Undo/UndoManager.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qn::test {

// The complete score file of the score.
inline std::vector<char> SaveBytes(const CScore& score, bool copyMode = false)
{
    CENFSaver saver{CString()};
    score.Save(saver, copyMode);
    return WrittenBytes(saver);
}

// Where two byte strings first differ ("same" when they do not), for
// failure messages.
inline std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) {
            // The bytes around it, in hex, on both sides.
            std::string text = "first difference at byte " + std::to_string(i) + ":";
            const std::size_t from = i >= 12 ? i - 12 : 0;
            for (const std::vector<char>* side : {&a, &b}) {
                text += "\n ";
                for (std::size_t j = from; j < std::min(side->size(), i + 12); ++j) {
                    static const char kDigits[] = "0123456789abcdef";
                    const auto byte = static_cast<unsigned char>((*side)[j]);
                    text += ' ';
                    text += kDigits[byte >> 4];
                    text += kDigits[byte & 15];
                }
            }
            return text;
        }
    return a.size() == b.size() ? "same" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// The grid of every part: one measure per cell linked back to its system
// and staff, staff indexes and system positions in order, one barline
// shared by neighbouring systems, bar numbers from the first-bar property.
inline void ExpectSoundGrid(const CScore& score)
{
    std::set<const void*> seen;
    for (int p = 0; p < score.GetPartCount(); ++p) {
        SCOPED_TRACE("part " + std::to_string(p));
        const CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        ASSERT_NE(manager, nullptr);
        const int staves = manager->GetNumOfStaffs();
        const auto systems = static_cast<int>(manager->GetNumOfSystems());
        for (int j = 0; j < staves; ++j) {
            const CStaff* staff = manager->GetStaffRef(j);
            ASSERT_NE(staff, nullptr);
            EXPECT_EQ(staff->GetIndex(), j);
            EXPECT_EQ(staff->GetSystemManager(), manager);
            EXPECT_EQ(staff->GetNumOfMeasures(), systems);
        }
        const IPropertiesOwner* properties = manager->GetDocProperties();
        int number = properties != nullptr ? properties->GetPropertyValue_int(8242) : 0;
        for (int i = 0; i < systems; ++i) {
            SCOPED_TRACE("system " + std::to_string(i));
            const CSystem* system = manager->GetSystemRef(static_cast<unsigned long>(i));
            ASSERT_NE(system, nullptr);
            EXPECT_EQ(system->GetPosition(), i);
            EXPECT_EQ(system->GetSystemManager(), manager);
            ASSERT_EQ(system->GetNumOfMeasures(), staves);
            const CBarlineChunk* begin = system->GetBegBarline();
            const CBarlineChunk* end = system->GetEndBarline();
            ASSERT_NE(begin, nullptr);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(begin->GetSystemAfter(), system);
            EXPECT_EQ(end->GetSystemBefore(), system);
            const CSystem* previous = i > 0 ? manager->GetSystemRef(static_cast<unsigned long>(i - 1)) : nullptr;
            const CSystem* next = manager->GetSystemRef(static_cast<unsigned long>(i + 1));
            EXPECT_EQ(begin->GetSystemBefore(), previous);
            EXPECT_EQ(end->GetSystemAfter(), next);
            if (previous != nullptr) {
                EXPECT_EQ(begin, previous->GetEndBarline());
            }
            if (i == 0) {
                EXPECT_EQ(begin->GetNumber(), number);
            }
            number += system->GetMultiRest() > 0 ? system->GetMultiRest() : 1;
            EXPECT_EQ(end->GetNumber(), number);
            EXPECT_TRUE(seen.insert(end).second) << "a barline closes two systems";
            for (int j = 0; j < staves; ++j) {
                const CMeasure* measure = system->GetMeasureRef(j);
                ASSERT_NE(measure, nullptr) << "staff " << j;
                EXPECT_EQ(measure->GetSystem(), system);
                EXPECT_EQ(measure->GetStaff(), manager->GetStaffRef(j));
                EXPECT_EQ(manager->GetStaffRef(j)->GetMeasure(i), measure);
                EXPECT_TRUE(seen.insert(measure).second) << "a measure in two cells";
                // A measure's chunks go along it: a load sorts them, so an
                // edit that leaves them out of order does not load back.
                int previousPos = INT_MIN;
                for (const CMeasureChunk* chunk : measure->GetChunks()) {
                    EXPECT_GE(chunk->GetLogicalPos(), previousPos)
                        << "staff " << j << ": chunk " << chunk->GetID() << " out of order";
                    previousPos = chunk->GetLogicalPos();
                }
            }
        }
    }
}

// Runs the change, which must record one action, and checks undo and redo
// against whole saves: after undo the score saves as before the change,
// after redo as right after it.
inline void ExpectUndoAndRedo(const CScore& score, CUndoManager& undo, const std::function<void()>& change)
{
    const std::vector<char> before = SaveBytes(score);
    const unsigned int recorded = undo.GetUndoStackLength();
    change();
    const std::vector<char> after = SaveBytes(score);
    EXPECT_NE(after, before) << "the change changed nothing";
    EXPECT_EQ(undo.GetUndoStackLength(), recorded + 1);
    ExpectSoundGrid(score);
    ASSERT_TRUE(undo.Undo());
    const std::vector<char> undone = SaveBytes(score);
    EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
    ExpectSoundGrid(score);
    ASSERT_TRUE(undo.Redo());
    const std::vector<char> redone = SaveBytes(score);
    EXPECT_TRUE(redone == after) << "redo: " << FirstDifference(redone, after);
    ExpectSoundGrid(score);
}

// Runs the changes, each of which must record one action, then undoes them
// all and redoes them all, checking every step against whole saves: later
// actions name objects that undo deleted and re-created.
inline void ExpectUndoAndRedoChain(const CScore& score, CUndoManager& undo,
                                   const std::vector<std::function<void()>>& changes)
{
    std::vector<std::vector<char>> saves{SaveBytes(score)};
    for (const auto& change : changes) {
        const unsigned int recorded = undo.GetUndoStackLength();
        change();
        EXPECT_EQ(undo.GetUndoStackLength(), recorded + 1) << "action " << saves.size();
        saves.push_back(SaveBytes(score));
    }
    for (std::size_t step = changes.size(); step > 0; --step) {
        ASSERT_TRUE(undo.Undo()) << "undo of action " << step;
        const std::vector<char> undone = SaveBytes(score);
        EXPECT_TRUE(undone == saves[step - 1]) << "undo of action " << step << ": "
                                               << FirstDifference(undone, saves[step - 1]);
    }
    for (std::size_t step = 1; step <= changes.size(); ++step) {
        ASSERT_TRUE(undo.Redo()) << "redo of action " << step;
        const std::vector<char> redone = SaveBytes(score);
        EXPECT_TRUE(redone == saves[step]) << "redo of action " << step << ": " << FirstDifference(redone, saves[step]);
    }
    ExpectSoundGrid(score);
}

// Gives every staff its staff-name chunk, as a new score from a template
// has and as loading adds: an in-memory score without them does not load
// back to the same bytes.
inline void NameStaves(CScore& score)
{
    for (int p = 0; p < score.GetPartCount(); ++p)
        score.GetPart(p)->UpdateStaffNameChunks();
}

struct LoadResult
{
    bool loaded = false;
    std::vector<std::string> messages;  // texts of the message boxes shown
};

// Gives the document a new score built from the file's bytes.
inline LoadResult LoadScore(CQuillatone4Doc& doc, std::vector<char> bytes)
{
    LoadResult result;
    ScopedModalAnswerer answerer([&result](const ModalRequest& request) {
        result.messages.push_back(request.text.toStdString());
        return QVariant(1);
    });
    CSyncProgressScope sync;
    CENFLoader loader(std::move(bytes), &doc);
    auto* score = new CScore;
    doc.SetScore(score);
    result.loaded = score->CreateScore(&doc, loader);
    return result;
}

inline // The positions of the events of a measure, as "p p ...".
std::string EventPositions(const CMeasure* measure)
{
    std::string text;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CVerticalEventChunk::kType)
            text += (text.empty() ? "" : " ") + std::to_string(chunk->GetLogicalPos());
    return text;
}

} // namespace qn::test
