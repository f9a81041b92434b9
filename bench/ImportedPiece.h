// The generated piano piece (grand staff, slurs, ties, dynamics, hairpins)
// of a number of measures, or any MusicXML text, in a document of its own,
// imported as opening the file does: the benchmarks of pasting and of the
// score clipboard start from it.
#pragma once

#include "../tests/support/GeneratedMusicXML.h"

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "App/Document/Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>

namespace qn::bench {

// The document of the MusicXML text, imported as opening its file does;
// null when the import failed.
inline std::unique_ptr<CQuillatone4Doc> ImportedText(const std::string& xml)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0)
        return nullptr;
    file.close();
    const CSyncProgressScope sync;
    auto doc = std::make_unique<CQuillatone4Doc>();
    auto* score = new CScore;
    doc->SetScore(score);
    if (!CreateScoreFromMusicXML(score, doc.get(), CString(path.toUtf8().constData())))
        return nullptr;
    return doc;
}

// Null when the import failed.
inline std::unique_ptr<CQuillatone4Doc> ImportedPiece(int measures)
{
    return ImportedText(test::PianoPiece(measures));
}

} // namespace qn::bench
