// Saving and loading whole scores in the structure and operation tests.
#pragma once

#include "EnfRecordBytes.h"
#include "EnfTestSupport.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Quillatone4Doc.h"
#include "Score/Structure/Score.h"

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
