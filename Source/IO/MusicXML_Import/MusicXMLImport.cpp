#include "IO/MusicXML_Import/MusicXMLImport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QXmlStreamReader>

namespace qn {

CMusicXMLImport::CMusicXMLImport(CScore* score, CProgressInterface* progress) : m_pScore(score), m_pProgress(progress) {}

CMusicXMLImport::~CMusicXMLImport() = default;

bool CMusicXMLImport::Import(CScoreOperator*, const CString& path)
{
    RecordStandInCall("CMusicXMLImport::Import");
    const QString name = QString::fromUtf8(path.GetString());
    const QFileInfo info(name);
    if (m_pScore == nullptr || !info.isFile() || info.size() > kMaxFileSize)
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return reader.name() == QLatin1String("score-partwise");
    }
    return false;
}

} // namespace qn
