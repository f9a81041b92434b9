// The karaoke view: one line of syllables per track with lyrics, following
// playback.  The syllable at the play position is drawn in the current-lyric
// colour, the sung ones fade toward the background the further left they
// stand, those to come are in the lyric-text colour.  In lyrics mode every
// line scrolls by itself so that its play position stays at a tenth of the
// width; in ball mode the lines are aligned in time, move together page by
// page, and a ball bounces over them with the beat.
//
// The options (text size, ball frequency, scrolling mode, dashes, colours)
// are global settings shared by every karaoke view; the colours belong to
// the theme (one set of properties for the light and one for the dark).
#pragma once

#include "App/MidiViews/MidiView.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "UIResources/Theme.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <vector>

class QFontMetrics;

namespace qn {

class CDC;
class CMidiPart;
class CMidiTrack;
class CPlaybackOrder;

// One track's syllables laid out along a line.
//
// qn::CMidiKaraokeView (App/MidiViews/MidiKaraokeView.h) shows one qn::CKaraokeLine of syllables a
// track with lyrics, along the played systems (repeats unrolled, the verse of each pass, a measure
// repeating the previous one singing its lyrics again, a 100-pixel placeholder for a measure without
// lyrics). The current syllable is in the current-lyric colour, sung ones fade toward the background,
// a ball bounces with the beat (its frequency never divides by zero); lyrics mode keeps every line's
// play position at a tenth of the width, ball mode aligns the lines in time and pages them together.
// Its options are the global settings 1448, 1449, 1451 and 1452, which the application declares and
// keeps (the Options menu of the karaoke bar sets them, and every karaoke view opened later shows
// them); the colours are the theme's properties 1445-1447 and 8385-8387, declared with the theme's
// defaults. Its frame qn::CMidiKaraokeFrame (App/MidiViews/MidiKaraokeFrame.h) is a band across the
// top of the document area, a third of its height. Pictures: docs/screenshots/event-list.png,
// docs/screenshots/karaoke-light- dark.png, docs/screenshots/karaoke-options-kept.png (a karaoke
// window opened again after Options > Text size > Largest).
class CKaraokeLine
{
public:
    struct Entry
    {
        CMidiSyllabe syllable;
        int startX = 0;
        int endX = 0;
    };

    CKaraokeLine() = default;
    explicit CKaraokeLine(CMidiTrack* track) : m_pTrack(track) {}

    // The x of the time along the line: between two syllables' starts in
    // proportion, before the first one pixel per tick to the left, after
    // the last along its extent.  With `update` the current index follows
    // (-1 before the first entry, the count after the end of the last).
    int FindPosForTime(long time, bool update);

    CMidiTrack* m_pTrack = nullptr;  // null: an empty place
    std::vector<Entry> m_entries;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nCurrent = 0;
};

class CMidiKaraokeView : public CMidiScrView
{
    DECLARE_DYNCREATE(CMidiKaraokeView)
public:
    // Global settings.
    static constexpr unsigned kShowDashesSetting = 1448;
    static constexpr unsigned kBallModeSetting = 1449;
    static constexpr unsigned kBallFrequencySetting = 1451;
    static constexpr unsigned kTextSizeSetting = 1452;
    static constexpr unsigned kBallBitmap = 267;
    static constexpr int kBallSize = 32;
    static constexpr int kPlaceholderWidth = 100;

    CMidiKaraokeView();
    ~CMidiKaraokeView() override;

    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    int OnEraseBkgnd(CDC* pDC) override;

    // A new font height: nothing when it is the current one and a font
    // exists; otherwise the font is made again and the lines rebuilt.
    void ChangeFontSize(int size);

    // The lines of every part, or of one part, built without alignment.
    void PrepareLines();
    void PrepareLines(CMidiPart* part);
    // The line of the track, made at its absolute track number when missing.
    CKaraokeLine& AddLine(CMidiTrack* track);
    // The line's entries along the played systems (the order's, else the
    // part's own).
    void PrepareLine(CKaraokeLine& line, CPlaybackOrder* order);
    // The text a syllable shows: "_" shows none, and with dashes shown the
    // separator follows unless it is '_'.
    CString GetSyllable(const CMidiSyllabe& syllable) const;
    // Every line built, then moved so that syllables sung at one time
    // stand at one x in every line.
    void PrepareAlignedLines();
    CKaraokeLine* FindLine(CMidiTrack* track);

    void DrawForTime(CDC* pDC, long time);
    // The ball with its bounce at the time, inside the rectangle.
    void DrawBall(CDC* pDC, const CRect& rect, long time);

    // The ball's height above its lowest place at the time, for a bounce
    // room of `room` pixels: |sin| of the time in quarter notes divided by
    // the frequency.  0 when the step in ticks is not positive.
    static int BallBounce(long time, long division, int frequency, int room);
    // A past syllable's colour: from the background to the lyric text as
    // the centre x goes from 0 to the ball's x; the background at 0 or left
    // of it, the lyric text for a ball at 0 or left of the view.
    static COLORREF FadeColor(COLORREF background, COLORREF text, int centerX, int ballX);
    // The ball-mode offset paged for the ball at x: left by right - m while
    // the ball stands past right - m, back right by the same steps (not
    // below -m) while it stands left of m.  A page step of 0 or less leaves
    // the offset where it is.
    static int PageOffset(int offset, int position, int margin, int right);

    // Options.
    void OnOptionsColor(unsigned id);
    void OnOptionsTextsize(unsigned id);
    void OnUpdateOptionsTextsize(CCmdUI* pCmdUI, unsigned id);
    void OnOptionsBallfrequency(unsigned id);
    void OnUpdateOptionsBallfrequency(CCmdUI* pCmdUI, unsigned id);
    void OnOptionsScrollMode(unsigned id);
    void OnUpdateOptionsScrollMode(CCmdUI* pCmdUI, unsigned id);
    void OnShowDashesAndUnderlines();
    void OnUpdateShowDashesAndUnderlines(CCmdUI* pCmdUI);

    // The karaoke colours of the current theme (0x00BBGGRR).
    static COLORREF GetKaraokeViewColor(CTheme::KaraokeViewRole role);
    static void SetKaraokeViewColor(CTheme::KaraokeViewRole role, COLORREF colour);

    const std::vector<CKaraokeLine>& GetLines() const { return m_lines; }
    long GetCurrentTime() const { return m_nCurrentTime; }
    int GetFontSize() const { return m_nFontSize; }
    bool IsBallMode() const { return m_bBallMode; }
    bool ShowsDashes() const { return m_bShowDashes; }
    int GetBallFrequency() const { return m_nBallFrequency; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetCurrentColor() const { return m_crCurrent; }
    // Where the ball was drawn last (its top-left corner).
    CPoint GetLastBallPlace() const { return m_lastBall; }

    static void RegisterActions(QNQtActionManager& registry);

protected:
    // The width and height of a text in the view's font.
    virtual CSize MeasureText(const CString& text) const;

private:
    void ReadSettings();
    void RebuildLines();

    CBitmap m_ball;
    long m_nCurrentTime = -1;
    std::vector<CKaraokeLine> m_lines;
    int m_nFontSize = 40;
    std::unique_ptr<CFont> m_pFont;
    std::unique_ptr<QFontMetrics> m_pMetrics;  // the font measured, while the lines are built
    mutable QHash<QString, int> m_widths;       // the texts measured, while the lines are built
    bool m_bBallMode = false;
    bool m_bShowDashes = false;
    int m_nScrollOffset = 0;
    COLORREF m_crBackground = 0xFFFFFF;
    COLORREF m_crText = 0;
    COLORREF m_crCurrent = 0xFF;
    int m_nBallFrequency = 1;
    CPoint m_lastBall{0, 0};
};

} // namespace qn
