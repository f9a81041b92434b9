\version "2.22.0"
% Made by make-sign-pages.py: time signatures at the starts of lines and as changes inside them.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \set Staff.explicitClefVisibility = #end-of-line-invisible
  \override Staff.TimeSignature.break-visibility = #end-of-line-invisible
  \clef treble \numericTimeSignature \time 9/8 b'1*9/8 | b'1*9/8 | \numericTimeSignature \time 2/4 b'1*2/4 | b'1*2/4 | \break
  \clef bass \numericTimeSignature \time 4/4 d1*4/4 | d1*4/4 | \numericTimeSignature \time 3/4 d1*3/4 | d1*3/4 | \break
  \clef treble \numericTimeSignature \time 2/2 b'1*2/2 | b'1*2/2 | \numericTimeSignature \time 9/8 b'1*9/8 | b'1*9/8 | \break
  \clef bass \numericTimeSignature \time 3/4 d1*3/4 | d1*3/4 | \numericTimeSignature \time 6/8 d1*6/8 | d1*6/8 | \break
  \clef treble \numericTimeSignature \time 9/8 b'1*9/8 | b'1*9/8 | \numericTimeSignature \time 12/8 b'1*12/8 | b'1*12/8 | \break
  \clef bass \numericTimeSignature \time 6/8 d1*6/8 | d1*6/8 | \numericTimeSignature \time 2/2 d1*2/2 | d1*2/2 | \break
  \clef treble \numericTimeSignature \time 3/4 b'1*3/4 | b'1*3/4 | \defaultTimeSignature \time 4/4 b'1*4/4 | b'1*4/4 | \break
  \clef bass \defaultTimeSignature \time 2/2 d1*2/2 | d1*2/2 | \numericTimeSignature \time 6/8 d1*6/8 | d1*6/8 | \break
  \clef treble \defaultTimeSignature \time 4/4 b'1*4/4 | b'1*4/4 | \defaultTimeSignature \time 2/2 b'1*2/2 | b'1*2/2 | \break
  \clef bass \numericTimeSignature \time 12/8 d1*12/8 | d1*12/8 | \numericTimeSignature \time 9/8 d1*9/8 | d1*9/8 | \break
  \clef treble \numericTimeSignature \time 2/4 b'1*2/4 | b'1*2/4 | \numericTimeSignature \time 4/4 b'1*4/4 | b'1*4/4 | \break
  \clef bass \numericTimeSignature \time 9/8 d1*9/8 | d1*9/8 | \numericTimeSignature \time 3/4 d1*3/4 | d1*3/4 | \break
  \bar "|."
}
\score { \new Staff \music }
