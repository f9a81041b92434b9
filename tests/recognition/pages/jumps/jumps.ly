\version "2.22.0"
#(set-global-staff-size 20)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-jump-pages.py: segno and coda signs over barlines.
\score { \new Staff { \clef treble \time 4/4
   e'8 f' g' a' b'4 c'' | \mark \markup { \musicglyph "scripts.coda" } g'2 a'4-3 b'-4 | \mark \markup { \musicglyph "scripts.segno" } d''4. c''8 b'2 | \mark \markup "Fine" c'1 | \break
   g'2 a'4-3 b'-4 | \mark \markup { \musicglyph "scripts.coda" } c'1 | \mark \markup { \musicglyph "scripts.coda" } c''4 d'' e'' f'' | \mark \markup { \musicglyph "scripts.coda" } a'4 c'' e''2 | \break
   f''2\p d'' | \mark \markup { \musicglyph "scripts.coda" } g'2 a'4-3 b'-4 | \mark \default c''4 d'' e'' f'' | \mark \markup { \musicglyph "scripts.segno" } g'4 g' r2 | \break
  \clef treble c'1 | \mark \markup { \musicglyph "scripts.coda" } c'1 | \mark \markup "D.C." f''2\p d'' | \mark \markup "Fine" g'4 g' r2 | \break
  \clef treble f''2\p d'' | \mark \markup { \musicglyph "scripts.coda" } d''4. c''8 b'2 | \mark \default c'1 | \mark \markup "D.C." g'2 a'4-3 b'-4 | \break
  \clef treble a'4 c'' e''2 | \mark \markup { \musicglyph "scripts.segno" } b4 d' g'2\mf |  g'4 g' r2 | \clef treble g'4 g' r2 | \break
   f''2\p d'' | \mark \markup { \musicglyph "scripts.segno" } e''4 c'' g' e' | \mark \markup "Fine" g'4 g' r2 | \mark \markup { \musicglyph "scripts.coda" } c''4 d'' e'' f'' | \break
   c'1 | \mark \markup { \musicglyph "scripts.coda" } e'8 f' g' a' b'4 c'' | \mark \markup { \musicglyph "scripts.coda" } b4 d' g'2\mf | \mark \markup { \musicglyph "scripts.segno" } g'4 g' r2 | \break
  \clef treble e'8 f' g' a' b'4 c'' | \mark \markup { \musicglyph "scripts.coda" } c'1 | \mark \markup { \musicglyph "scripts.coda" } c''4 d'' e'' f'' | \mark \markup { \musicglyph "scripts.coda" } a'4 c'' e''2 | \break
   e''4 c'' g' e' | \mark \markup { \musicglyph "scripts.coda" } c'1 | \mark \markup { \musicglyph "scripts.coda" } e'8 f' g' a' b'4 c'' | \mark \markup { \musicglyph "scripts.coda" } c''4 d'' e'' f'' | \break
  \bar "|." } }
