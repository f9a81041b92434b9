// The whole road of opening a score file, over arbitrary bytes: the bytes
// are written to a file and opened into a new document as the program opens
// it (reading, connecting, the clean-up of a damaged file, the messages);
// an opened score is saved to memory and that save must open again.  Shared
// by the libFuzzer target and the mutation test.  Needs an application
// object (a QCoreApplication is enough).
#pragma once

#include "ReaderDrivers.h"

#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace qn::fuzz {

// Opens the bytes as a score file.  Broken when the program shows no
// message for a file it refuses, more than one message, a message for a
// file it opens, or saves a score that it cannot open again.
inline Outcome DriveENFDocument(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qn-enf-document-" + std::to_string(::getpid()) + ".enf";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return Outcome::refused;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return Outcome::refused;

    // The question about page images that are not where the file says is
    // part of opening a score with images: it is answered (open without
    // them) and is no message.
    int messages = 0;
    ScopedModalAnswerer answerer([&messages](const ModalRequest& request) {
        if (request.kind == ModalRequest::Kind::Dialog &&
            request.text == QLatin1String("CImageAssociateNotFoundDlg"))
            return QVariant(IDCANCEL);
        ++messages;
        return QVariant(1);
    });
    CSyncProgressScope sync;
    std::vector<char> saved;
    {
        CQuillatone4Doc doc;
        if (!doc.OnOpenDocument(path.c_str()))
            return messages == 1 ? Outcome::refused : Outcome::broken;
        if (messages != 0 || doc.GetScore() == nullptr)
            return Outcome::broken;
        CENFSaver saver{CString()};
        doc.GetScore()->Save(saver, false);
        saved.assign(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
    }
    // What the program saved, it opens.
    CQuillatone4Doc again;
    CENFLoader loader(std::move(saved), &again);
    auto* score = new CScore;
    again.SetScore(score);
    return score->CreateScore(&again, loader) && messages == 0 ? Outcome::read : Outcome::broken;
}

} // namespace qn::fuzz
