// libFuzzer entry for the MusicXML import: the bytes as a MusicXML file
// imported into a new score without a document.  A hostile file may be
// refused or imported in part; it must not crash, hang or build without
// bounds.
#include "IO/MusicXML_Import/MusicXMLImport.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/SystemManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/qn-musicxml-fuzz-" + std::to_string(::getpid()) + ".xml";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;
    qn::CScore score;
    qn::CScoreOperator op(nullptr, nullptr, &score.GetIDGenerator());
    op.m_pOverrideScore = &score;
    qn::CMusicXMLImport importer(&score, nullptr);
    importer.Import(&op, qn::CString(path.c_str()));
    for (int i = 0; i < score.GetPartCount(); ++i) {
        const qn::CSystemManager* manager = score.GetPart(i)->GetSystemManager();
        if (manager->GetNumOfStaffs() > qn::CMusicXMLImport::kMaxStaves ||
            manager->GetNumOfSystems() > static_cast<unsigned long>(qn::CMusicXMLImport::kMaxSystems))
            __builtin_trap();
    }
    return 0;
}
