// Saving and loading whole scores in the structure and operation tests.
#pragma once

#include "EnfRecordBytes.h"
#include "IO/ENFLoader.h"
#include "IO/ENFSaver.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Quillatone4Doc.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qn::test {

// The complete score file of the score.
inline std::vector<char> SaveBytes(const CScore& score, bool copyMode = false)
{
    CENFSaver saver{CString()};
    score.Save(saver, copyMode);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

// Where two byte strings first differ ("same" when they do not), for
// failure messages.
inline std::string FirstDifference(const std::vector<char>& a, const std::vector<char>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i);
    return a.size() == b.size() ? "same" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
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
    ASSERT_TRUE(undo.Undo());
    const std::vector<char> undone = SaveBytes(score);
    EXPECT_TRUE(undone == before) << "undo: " << FirstDifference(undone, before);
    ASSERT_TRUE(undo.Redo());
    const std::vector<char> redone = SaveBytes(score);
    EXPECT_TRUE(redone == after) << "redo: " << FirstDifference(redone, after);
}

// Runs progress workers on the calling thread for the lifetime of a scope.
class SyncProgress
{
public:
    SyncProgress() : m_old(CProgressInterface::sWorkSyncAndDontShowProgress.exchange(true)) {}
    ~SyncProgress() { CProgressInterface::sWorkSyncAndDontShowProgress = m_old; }
    SyncProgress(const SyncProgress&) = delete;
    SyncProgress& operator=(const SyncProgress&) = delete;

private:
    bool m_old;
};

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
    SyncProgress sync;
    CENFLoader loader(std::move(bytes), &doc);
    auto* score = new CScore;
    doc.SetScore(score);
    result.loaded = score->CreateScore(&doc, loader);
    return result;
}

} // namespace qn::test
