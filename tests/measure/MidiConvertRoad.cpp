// MIDI files taken through Edit > Convert MIDI to ENF... without a screen,
// to measure the conversion (scripts/midi-to-notation-measure runs it;
// built beside the tests, not run by ctest): each file opens as a MIDI
// document, the "MIDI To ENF" dialog runs on its real form and is ended
// with OK on the values it opens with, the conversion the command runs
// makes the new score, and the score is exported as MusicXML.
//
// QN_MIDI_LIST  a text file of lines "IN.mid<TAB>OUT.musicxml"
//
// One line a file is printed: the output, then "ok" or "failed" and what
// went wrong.
#include "../app/DialogScript.h"
#include "App/Document/MidiScoreConversion.h"
#include "App/Document/Quillatone4Doc.h"
#include "IO/MusicXML_Export/ENFtoMusicXML.h"
#include "Dialogs/MidiEvents/Midi2ScoreDialog.h"
#include "Mac/MacMFC/Controls/SyncProgressScope.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ModalSeam.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <iostream>
#include <memory>

namespace qn {
namespace {

// Converts one file with the dialog's opening values; empty when done,
// else what went wrong.
QString ConvertAndExport(const QString& midi, const QString& xml)
{
    QFile::remove(xml);
    CQuillatone4Doc source;
    {
        ScopedModalAnswerer quiet([](const ModalRequest&) { return QVariant(IDOK); });
        if (!source.OnOpenDocument(QFile::encodeName(midi).constData()) || source.GetMidi() == nullptr)
            return QStringLiteral("the MIDI file did not open");
    }
    CMidi2ScoreDialog dialog(source.GetMidi());
    dialog.m_nSystemsPerPageCount = CMidiScoreConversion::kSystemsPerPageChoices;
    if (test::RunScriptedDialog(dialog, [](CDialog* d) { test::PressButton(d, QDialogButtonBox::Ok); }) != IDOK)
        return QStringLiteral("the dialog did not end with OK");
    std::unique_ptr<CQuillatone4Doc> made;
    CMidiScoreConversion conversion(source.GetMidi(), CMidiScoreConversion::OptionsOf(dialog));
    conversion.SetNewFileCommand([&] {
        made = std::make_unique<CQuillatone4Doc>();
        if (!made->OnNewDocument())
            made.reset();
    });
    if (conversion.Run() == nullptr || made == nullptr || made->GetScore() == nullptr)
        return QStringLiteral("the conversion made no score");
    CSyncProgressScope sync;
    CENFtoMusicXML exporter(made->GetScore(), CString(QFile::encodeName(xml).constData()));
    if (!exporter.Export(nullptr, 0) || !QFileInfo::exists(xml))
        return QStringLiteral("the MusicXML export failed");
    return {};
}

TEST(MidiConvertRoad, ConvertsEachFileAndExportsItAsMusicXml)
{
    const QString list = QString::fromLocal8Bit(qgetenv("QN_MIDI_LIST"));
    ASSERT_FALSE(list.isEmpty()) << "set QN_MIDI_LIST";
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << list.toStdString();
    QTextStream lines(&file);
    int failed = 0;
    while (!lines.atEnd()) {
        const QStringList fields = lines.readLine().split('\t');
        if (fields.size() < 2)
            continue;
        const QString failure = ConvertAndExport(fields[0], fields[1]);
        failed += failure.isEmpty() ? 0 : 1;
        std::cout << fields[1].toStdString() << '\t' << (failure.isEmpty() ? "ok" : "failed") << '\t'
                  << failure.toStdString() << std::endl;
    }
    EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace qn
