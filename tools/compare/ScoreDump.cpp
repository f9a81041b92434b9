// Writes what the program makes of score files, so that two builds can be
// compared byte for byte: for each file given (MusicXML by its .xml,
// .musicxml extension, anything else read as a score file) the score is
// opened as the program opens it (import or load, then the page layout),
// saved, loaded from that save and saved again.  Into the output folder go,
// per input name N:
//   N.first.enf   the save after the open,
//   N.second.enf  the save after loading the first save,
//   N.played.mid  the MIDI file the twin plays when the first save is opened
//                 as the program opens a score file,
//   N.state.txt   the derived values of both opened scores (stem heights,
//                 offsets, head sides, accidental columns, positions, beam
//                 pieces) and a hash of each page drawn at two zooms.
// An input "piano:N" stands for the generated piano piece of N measures
// (the benchmarks' score), written into the output folder first.
// Usage: qn_score_dump OUTPUT_FOLDER INPUT...
#include "../../tests/support/GeneratedMusicXML.h"

#include <QtWidgets/QWidget>

#include "IO/MusicXML_Import/ScoreFromMusicXML.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Records/ScoreObjectList.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Files/MidiFileWriter.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Spanning/LongChunk.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qn;

std::vector<char> Save(const CScore& score)
{
    CENFSaver saver{CString()};
    score.Save(saver, false);
    return std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength());
}

bool Load(CQuillatone4Doc& doc, std::vector<char> bytes)
{
    const CSyncProgressScope sync;
    CENFLoader loader(std::move(bytes), &doc);
    auto* score = new CScore;
    doc.SetScore(score);
    return score->CreateScore(&doc, loader);
}

bool Import(CQuillatone4Doc& doc, const QString& path)
{
    const CSyncProgressScope sync;
    auto* score = new CScore;
    doc.SetScore(score);
    return CreateScoreFromMusicXML(score, &doc, CString(QFile::encodeName(path).constData()));
}

std::string Code(uint32_t type)
{
    std::string code(4, ' ');
    for (int i = 0; i < 4; ++i)
        code[static_cast<std::size_t>(i)] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
    return code;
}

// The values the open derives from the saved ones, object by object.
void DumpObjects(CScore& score, std::ostream& out)
{
    CScoreObjectList list;
    score.AddToList(list);
    for (CScoreObject* object : list) {
        if (object == nullptr)
            continue;
        out << Code(object->GetType()) << ' ' << object->GetID();
        if (auto* chunk = dynamic_cast<CMeasureChunk*>(object))
            out << " pos " << chunk->GetLogicalPos() << ' ' << chunk->GetCurrentPos();
        if (auto* duration = dynamic_cast<CDurationChunk*>(object))
            out << " shift " << duration->GetShift() << " at " << duration->GetCurrentPos(-1) << " ends "
                << duration->GetUpEnd(false) << ' ' << duration->GetDownEnd(false) << " stem "
                << duration->GetStemHeight();
        if (auto* stem = dynamic_cast<CStemChunk*>(object)) {
            out << " beam " << stem->GetBeamHeight() << " second " << (stem->HasSecondColumn() ? 1 : 0) << " sides";
            for (int band = 0; band < 3; ++band)
                out << ' ' << stem->GetLeftHighest(band) << ',' << stem->GetLeftLowest(band) << ','
                    << stem->GetRightHighest(band) << ',' << stem->GetRightLowest(band);
        }
        if (auto* note = dynamic_cast<CNoteChunk*>(object))
            out << " left " << (note->IsOnLeftSide() ? 1 : 0) << " acc " << note->GetAccidentalShift() << ' '
                << note->GetMusicAccidental() << " offset " << note->GetDrawingOffsetLeft();
        if (auto* piece = dynamic_cast<CLongChunk*>(object))
            out << " piece " << piece->GetBeginX() << ' ' << piece->GetEndX() << ' ' << piece->GetPrevLength() << ' '
                << piece->GetNextLength();
        if (auto* measure = dynamic_cast<CMeasure*>(object))
            out << " width " << measure->GetCurrentWidth();
        out << '\n';
    }
}

// Every page of every part drawn at the zoom, one hash a page.
void DumpPages(CScore& score, double zoom, std::ostream& out)
{
    for (int p = 0; p < score.GetPartCount(); ++p) {
        CPart* part = score.GetPart(p);
        CScoreDC dc;
        dc.SetZoom(zoom);
        dc.BeginCalculations(kViewVertical);
        for (int i = 0; i < part->GetNumberOfPages(); ++i)
            part->GetPage(i)->CalculateSelf(&dc);
        dc.FinishCalculations();
        for (int i = 0; i < part->GetNumberOfPages(); ++i) {
            part->GetPage(i)->CalculateStaffs(&dc);
            part->GetPage(i)->CreateRectangles();
        }
        for (int i = 0; i < part->GetNumberOfPages(); ++i) {
            CENFPage* page = part->GetPage(i);
            const CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
            out << "page " << p << ' ' << i << ' ' << rect.left << ' ' << rect.top << ' ' << rect.Width() << ' '
                << rect.Height();
            if (rect.Width() <= 0 || rect.Height() <= 0 || rect.Width() > 20000 || rect.Height() > 20000) {
                out << " not drawn\n";
                continue;
            }
            QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.translate(-rect.left, -rect.top);
                CDC device;
                device.Attach(&painter);
                dc.BeginPainting(&device, false, false);
                page->Draw(&dc, nullptr, nullptr);
                dc.EndPainting();
                device.Detach();
            }
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int y = 0; y < image.height(); ++y)
                hash.addData(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
            out << ' ' << hash.result().toHex().constData() << '\n';
        }
    }
}

void DumpScore(CScore& score, std::ostream& out)
{
    DumpObjects(score, out);
    DumpPages(score, 1.0, out);
    DumpPages(score, 3.0, out);
}

bool WriteBytes(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
}

bool ReadBytes(const QString& path, std::vector<char>& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    bytes.assign(all.begin(), all.end());
    return true;
}

// One input; false when a step failed (what was done is written anyway).
bool DumpFile(const QString& input, const QDir& output)
{
    const QFileInfo info(input);
    const QString name = info.fileName();
    std::ostringstream state;
    std::vector<char> first;
    bool ok = true;
    {
        CQuillatone4Doc doc;
        const QString suffix = info.suffix().toLower();
        bool opened = false;
        if (suffix == QStringLiteral("xml") || suffix == QStringLiteral("musicxml")) {
            state << "import\n";
            opened = Import(doc, input);
        } else {
            state << "load\n";
            std::vector<char> bytes;
            opened = ReadBytes(input, bytes) && Load(doc, std::move(bytes));
        }
        if (!opened || doc.GetScore() == nullptr) {
            state << "open failed\n";
            ok = false;
        } else {
            first = Save(*doc.GetScore());
            DumpScore(*doc.GetScore(), state);
        }
    }
    if (ok) {
        ok = WriteBytes(output.filePath(name + QStringLiteral(".first.enf")), first.data(), first.size());
        CQuillatone4Doc doc;
        state << "reload\n";
        if (!Load(doc, first) || doc.GetScore() == nullptr) {
            state << "reload failed\n";
            ok = false;
        } else {
            const std::vector<char> second = Save(*doc.GetScore());
            DumpScore(*doc.GetScore(), state);
            ok = WriteBytes(output.filePath(name + QStringLiteral(".second.enf")), second.data(), second.size()) && ok;
            state << "second save " << (second == first ? "same" : "differs") << '\n';
        }
    }
    if (ok) {
        // The first save opened as a file: the twin linked and played.
        const CSyncProgressScope sync;
        CQuillatone4Doc doc;
        const QString saved = output.filePath(name + QStringLiteral(".first.enf"));
        if (doc.OnOpenDocument(QFile::encodeName(saved).constData()) == 0 || doc.GetMidi() == nullptr) {
            state << "open as a file failed\n";
            ok = false;
        } else {
            const std::vector<unsigned char> played = CMidiFileWriter(doc.GetMidi()).WriteToMemory(0);
            ok = WriteBytes(output.filePath(name + QStringLiteral(".played.mid")),
                            reinterpret_cast<const char*>(played.data()), played.size());
        }
    }
    const std::string text = state.str();
    return WriteBytes(output.filePath(name + QStringLiteral(".state.txt")), text.data(), text.size()) && ok;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER INPUT...\n", argv[0]);
        return 2;
    }
    // Whatever asks the user is answered with its default; a dialog (the
    // question about a score's missing page images) is cancelled.
    const ScopedModalAnswerer answerer([](const ModalRequest& request) {
        return request.kind == ModalRequest::Kind::Dialog ? QVariant(IDCANCEL) : QVariant();
    });
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.exists() && !QDir().mkpath(output.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 2;
    }
    int failed = 0;
    for (int i = 2; i < argc; ++i) {
        QString input = QString::fromLocal8Bit(argv[i]);
        if (input.startsWith(QStringLiteral("piano:"))) {
            const int measures = input.mid(6).toInt();
            const std::string xml = test::PianoPiece(measures);
            input = output.filePath(QStringLiteral("piano-%1.xml").arg(measures));
            if (measures <= 0 || !WriteBytes(input, xml.data(), xml.size())) {
                std::fprintf(stderr, "%s: cannot write the piece\n", argv[i]);
                ++failed;
                continue;
            }
        }
        if (!DumpFile(input, output)) {
            std::fprintf(stderr, "%s: a step failed (see its state file)\n", argv[i]);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
