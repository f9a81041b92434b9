// Playing a score as a user does in the real program: a score of known notes
// opened, Space pressed; the program's reports a second apart show the play
// time advancing and a note lit; the synthesizer of slot A, set to write
// its sound into a file with our sine sound font, sounds every pitch of
// the score at the score's times.
#include "../score/Chunks/ChunkTestSupport.h"
#include "../AppTestSupport.h"
#include "../ProgramRoad.h"

#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtGui/QImage>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace qn {
namespace {

constexpr unsigned kSlotASettings = 8364;
constexpr unsigned kSlotAFonts = 8363;

struct ExpectedNote
{
    double seconds;
    int pitch;
};

// One measure of eighth notes, each followed by an eighth rest, rising.
test::ChunkScore* WriteScore(const QString& path, std::vector<ExpectedNote>* expected)
{
    auto* s = new test::ChunkScore(4);
    s->AddClef(s->measure(0), 0);
    for (int k = 0; k < 4; ++k) {
        CStemChunk* stem = s->AddStem(s->AddEvent(s->measure(0), 1000 + 7000 * k), 0, kEighth);
        s->AddNote(stem, 0x8000 + 2 * k);
        s->AddRestTo(s->AddEvent(s->measure(0), 4500 + 7000 * k), 0, kEighth);
    }
    s->score().RearrangePages(&s->part());
    const std::vector<char> bytes = test::SaveBytes(s->score());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return s;
    // What the program will play: the score's MIDI twin.
    auto* midi = new CMidi;
    midi->CreateMidi(&s->doc);
    s->doc.SetMidi(midi);
    midi->SetNewCorrespondingScore(&s->score());
    for (int p = 0; p < midi->GetNumParts(); ++p) {
        CMidiPart* part = midi->GetPart(p);
        for (int t = 1; t < part->GetNumTracks(); ++t)
            for (const CMidiMeasure* m = part->GetTrack(t)->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
                for (int e = 0; e < m->GetNumEvents(); ++e)
                    if (const auto* note = dynamic_cast<const CMidiNote*>(m->GetEvent(e)))
                        expected->push_back({midi->GetMSTime(note->GetAbsTime()) / 1000.0, note->GetPitch()});
    }
    std::sort(expected->begin(), expected->end(),
              [](const ExpectedNote& a, const ExpectedNote& b) { return a.seconds < b.seconds; });
    return s;
}

struct Wave
{
    int rate = 0;
    std::vector<int> left;
};

// The first channel of a 16-bit PCM WAVE file, read to its end whatever
// its header's sizes say (a writer ended by its program leaves them open).
Wave ReadWave(const QString& path)
{
    Wave w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return w;
    const QByteArray b = file.readAll();
    const int fmt = b.indexOf("fmt ");
    const int data = b.indexOf("data");
    if (!b.startsWith("RIFF") || fmt < 0 || data < 0)
        return w;
    const auto u8 = [&b](int at) { return static_cast<int>(static_cast<unsigned char>(b[at])); };
    const int channels = u8(fmt + 10) | u8(fmt + 11) << 8;
    w.rate = u8(fmt + 12) | u8(fmt + 13) << 8 | u8(fmt + 14) << 16;
    const int bits = u8(fmt + 22) | u8(fmt + 23) << 8;
    if (bits != 16 || channels < 1)
        return w;
    for (int i = data + 8; i + 2 * channels <= b.size(); i += 2 * channels)
        w.left.push_back(static_cast<int16_t>(u8(i) | u8(i + 1) << 8));
    return w;
}

double Frequency(const Wave& w, double from, double to)
{
    std::vector<double> crossings;
    const auto first = static_cast<std::size_t>(std::max(0.0, from) * w.rate);
    const std::size_t last = std::min(w.left.size() - 1, static_cast<std::size_t>(to * w.rate));
    for (std::size_t i = first; i < last; ++i)
        if (w.left[i] <= 0 && w.left[i + 1] > 0)
            crossings.push_back(static_cast<double>(i) - w.left[i] / static_cast<double>(w.left[i + 1] - w.left[i]));
    if (crossings.size() < 2)
        return 0;
    return (crossings.size() - 1) / ((crossings.back() - crossings.front()) / w.rate);
}

double Onset(const Wave& w, double from, int peak)
{
    for (auto i = static_cast<std::size_t>(std::max(0.0, from) * w.rate); i < w.left.size(); ++i)
        if (std::abs(w.left[i]) * 10 >= peak)
            return static_cast<double>(i) / w.rate;
    return -1;
}

class PlaybackRoad : public test::ProgramRoad
{
protected:
    // Slot A's settings go back to what they were for the tests after.
    void SetUp() override
    {
        test::ProgramRoad::SetUp();
        m_settings = test::App()->GetHiddenPropertyValue_string(kSlotASettings);
        m_fonts = test::App()->GetHiddenPropertyValue_string(kSlotAFonts);
    }
    void TearDown() override
    {
        test::ProgramRoad::TearDown();
        test::App()->SetHiddenPropertyValue_string(kSlotASettings, m_settings);
        test::App()->SetHiddenPropertyValue_string(kSlotAFonts, m_fonts);
    }

    // The program opens the score at `scorePath`, slot A writing its sound
    // into `wav` with the sound font at `font`; Space plays it to its end.
    // With `lookWhilePlaying` two reports a second apart must show the
    // play time advancing and a note lit, and the window is grabbed while
    // a note is lit.  The program is closed at the end.
    void PlayThroughSlotA(const QString& scorePath, const QString& wav, const char* font, bool lookWhilePlaying)
    {
        test::App()->InitializeHiddenProperties();
        test::App()->SetHiddenPropertyValue_string(
            kSlotASettings, CString(("audio.driver:file;audio.file.name:" + wav).toUtf8().constData()));
        test::App()->SetHiddenPropertyValue_string(kSlotAFonts, CString(font));
        ASSERT_TRUE(Start({scorePath}, false));
        test::StateReport report =
            WaitFor([](const test::StateReport& r) { return !test::ReportValues(r, "document").isEmpty(); });
        ASSERT_EQ(test::ReportValues(report, "document").size(), 1) << "the score did not open";
        // The main window, whose title gains the score's name as it opens.
        const auto hasKeyboard = [](const test::StateReport& r) {
            return test::ReportValue(r, "keyboard window").startsWith(kProgramTitle);
        };
        // The window may be shown again as the score opens: focus it until the
        // program says it has the keyboard.
        for (int attempt = 0; attempt < 5 && !hasKeyboard(report); ++attempt) {
            QThread::msleep(500);
            test::FocusWindow(m_display, m_window);
            report = WaitFor(hasKeyboard, 1500);
        }
        ASSERT_TRUE(hasKeyboard(report))
            << "the window has not the keyboard; dialogs: "
            << test::ReportValues(report, "dialog").join(", ").toStdString()
            << "; messages: " << test::ReportValues(report, "message").join(", ").toStdString();
        ASSERT_TRUE(test::PressKeys(m_display, "space"));
        const auto playing = [](const test::StateReport& r) {
            return test::ReportValue(r, "playback").startsWith("playing 1");
        };
        report = WaitFor(playing, 10000);
        ASSERT_TRUE(playing(report)) << test::ReportValue(report, "playback").toStdString() << " | keyboard "
                                     << test::ReportValue(report, "keyboard window").toStdString() << " | focus "
                                     << test::ReportValue(report, "focus widget").toStdString();
        if (lookWhilePlaying) {
            const auto timeOf = [](const test::StateReport& r) {
                return test::ReportValue(r, "playback").section(" | ", 1, 1).section(' ', 1, 1).toLongLong();
            };
            const auto litOf = [](const test::StateReport& r) {
                return test::ReportValue(r, "playback").section(" | ", 2, 2).section(' ', 1);
            };
            // Reports sampled while it plays: the play time must advance and
            // a note be lit in one of them (notes and rests take turns, so a
            // few fixed instants may all fall on rests).
            QElapsedTimer clock;
            clock.start();
            const test::StateReport first = WaitFor([](const test::StateReport&) { return true; }, 0);
            test::StateReport last = first;
            QString lit = litOf(first);
            while (clock.elapsed() < 1200) {
                QThread::msleep(100);
                const test::StateReport now = WaitFor([](const test::StateReport&) { return true; }, 0);
                if (!now.empty() && test::ReportValue(now, "playback").startsWith("playing 1"))
                    last = now;
                if (lit.isEmpty())
                    lit = litOf(now);
            }
            EXPECT_GT(timeOf(last), timeOf(first)) << "the play time does not advance";
            EXPECT_FALSE(lit.isEmpty()) << "no note lit";
            // The picture while a note is lit (notes and rests take turns).
            WaitFor([&](const test::StateReport& r) { return !litOf(r).isEmpty(); }, 3000);
            const QImage window = test::GrabWindow(m_display, m_window);
            if (!window.isNull() && QDir().mkpath(QString::fromUtf8(QN_TEST_OUTPUT_DIR)))
                window.save(QDir(QString::fromUtf8(QN_TEST_OUTPUT_DIR)).filePath("playback-lit-note.png"), "PNG");
        }
        report = WaitFor(
            [](const test::StateReport& r) { return test::ReportValue(r, "playback").startsWith("playing 0"); },
            10000);
        EXPECT_TRUE(test::ReportValue(report, "playback").startsWith("playing 0")) << "playback did not end";
        // The synthesizer writes on (silence) after the end: what it holds of
        // the notes reaches the file.
        QThread::msleep(1000);
        m_program.reset();
    }

private:
    CString m_settings;
    CString m_fonts;
};

int Peak(const Wave& w)
{
    int peak = 0;
    for (int v : w.left)
        peak = std::max(peak, std::abs(v));
    return peak;
}

TEST_F(PlaybackRoad, SpacePlaysTheScoreThroughTheSynthesizerAndLightsItsNotes)
{
    const QString scorePath = Path("Rising.enf");
    std::vector<ExpectedNote> expected;
    delete WriteScore(scorePath, &expected);
    ASSERT_EQ(expected.size(), 4u);
    // A machine busy with other programs may hold the synthesizer's or the
    // timer's thread back now and then: a take late by more than 5 ms is
    // played again, up to three takes, and the last one is checked.
    constexpr int kTakes = 3;
    for (int take = 0; take < kTakes; ++take) {
        SCOPED_TRACE("take " + std::to_string(take + 1));
        const QString wav = Path(QStringLiteral("slot-a-%1.wav").arg(take + 1));
        PlayThroughSlotA(scorePath, wav, QN_SINE_FONT, take == 0);
        if (HasFatalFailure() || HasNonfatalFailure())
            return;

        const Wave w = ReadWave(wav);
        ASSERT_GT(w.rate, 0) << "no WAVE file written at " << wav.toStdString();
        const int peak = Peak(w);
        ASSERT_GT(peak, 100) << "silent";
        const double start = Onset(w, 0, peak);
        ASSERT_GE(start, 0);
        // Each note's onset where the first one puts it: the score's times
        // shifted so that the first note is on time give every onset within
        // 5 ms.
        std::vector<double> onsets;
        for (const ExpectedNote& n : expected) {
            const double near = start + (n.seconds - expected.front().seconds);
            onsets.push_back(Onset(w, near - 0.05, peak));
        }
        const double offset = onsets.front() - expected.front().seconds;
        double worst = 0;
        std::cout << "[ onsets ] take " << take + 1 << ", deviations from the score's times after the first (ms):";
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double deviation = onsets[i] - expected[i].seconds - offset;
            worst = std::max(worst, std::abs(deviation));
            std::cout << ' ' << deviation * 1000.0;
        }
        std::cout << std::endl;
        if (worst > 0.005 && take + 1 < kTakes)
            continue;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const ExpectedNote& n = expected[i];
            SCOPED_TRACE(n.pitch);
            EXPECT_NEAR(onsets[i], n.seconds + offset, 0.005);
            const double hz = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
            const double measured = Frequency(w, onsets[i] + 0.03, onsets[i] + 0.2);
            EXPECT_NEAR(1200.0 * std::log2(measured / hz), 0.0, 10.0) << measured << " Hz";
        }
        break;
    }
}

// The font a fresh install plays with: the distribution's General MIDI font.
TEST_F(PlaybackRoad, TheDistributionsFontSoundsTheScore)
{
    constexpr const char* kGeneralMidi = "/usr/share/sounds/sf2/default-GM.sf2";
    if (!QFile::exists(QString::fromUtf8(kGeneralMidi)))
        GTEST_SKIP() << "the General MIDI sound font is not installed (timgm6mb-soundfont)";
    const QString wav = Path("slot-a-gm.wav");
    const QString scorePath = Path("Rising.enf");
    std::vector<ExpectedNote> expected;
    delete WriteScore(scorePath, &expected);
    PlayThroughSlotA(scorePath, wav, kGeneralMidi, false);
    if (HasFatalFailure())
        return;
    const Wave w = ReadWave(wav);
    ASSERT_GT(w.rate, 0) << "no WAVE file written at " << wav.toStdString();
    EXPECT_GT(Peak(w), 100) << "silent";
}

} // namespace
} // namespace qn
