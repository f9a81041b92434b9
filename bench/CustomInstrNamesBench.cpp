// The user's custom instrument and drum names at start: a file naming all
// 128 programs and 128 drum keys read and applied.  Start-up keeps its
// 300 ms figure while this stays well below 5 ms.
#include "QtBenchMain.h"

#include "MIDI/Model/MidiInstruments.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

void BM_ReadAFullCustomNamesFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("names.txt");
    {
        QByteArray text = "[InstrumentNames]\n";
        for (int key = 0; key < 128; ++key)
            text += "  " + QByteArray::number(key) + " = Custom instrument name " + QByteArray::number(key) + "  \n";
        text += "[DrumNames]\n";
        for (int key = 0; key < 128; ++key)
            text += QByteArray::number(key) + "=Custom drum name " + QByteArray::number(key) + "\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            state.SkipWithError("cannot write the names file");
            return;
        }
    }
    const QByteArray name = QFile::encodeName(path);
    for (auto _ : state) {
        const bool read = qn::CMidiInstruments::LoadInstrNames(name.constData());
        benchmark::DoNotOptimize(read);
    }
    if (qn::CMidiInstruments::GetDrumName(127, qn::kDrumCustom) != qn::CString("Custom drum name 127"))
        state.SkipWithError("the names were not applied");
}
BENCHMARK(BM_ReadAFullCustomNamesFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
