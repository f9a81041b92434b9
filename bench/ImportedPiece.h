// The generated piano piece (grand staff, slurs, ties, dynamics, hairpins)
// of a number of measures in a document of its own, imported as opening
// the file does: the benchmarks of pasting and of the score clipboard
// start from it.
#pragma once

#include "../tests/support/GeneratedMusicXML.h"

#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Quillatone4Doc.h"
#include "Score/Structure/Score.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>

namespace qn::bench {

// Null when the import failed.
inline std::unique_ptr<CQuillatone4Doc> ImportedPiece(int measures)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece.xml"));
    QFile file(path);
    const std::string xml = test::PianoPiece(measures);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0)
        return nullptr;
    file.close();
    const CSyncProgressScope sync;
    auto doc = std::make_unique<CQuillatone4Doc>();
    auto* score = new CScore;
    doc->SetScore(score);
    if (!score->CreateScoreFromMusicXML(doc.get(), CString(path.toUtf8().constData())))
        return nullptr;
    return doc;
}

} // namespace qn::bench
