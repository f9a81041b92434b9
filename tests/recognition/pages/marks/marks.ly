\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-mark-pages.py: pedal marks, arpeggios, octave lines.
upper = {
  \clef treble \time 4/4
  <c' e' g'>2\arpeggio <d' f' a'>2 | <e' g' c''>2\arpeggio r2 | \ottava #1 c'''4 d''' e''' f''' \ottava #0 | <c' e' g'>1\arpeggio | \break
  <c' e' g'>2\arpeggio <d' f' a'>2 | <e' g' c''>2\arpeggio r2 | \ottava #1 c'''4 d''' e''' f''' \ottava #0 | <c' e' g'>1\arpeggio | \break
  <c' e' g'>2\arpeggio <d' f' a'>2 | <e' g' c''>2\arpeggio r2 | \ottava #1 c'''4 d''' e''' f''' \ottava #0 | <c' e' g'>1\arpeggio | \break
  <c' e' g'>2\arpeggio <d' f' a'>2 | <e' g' c''>2\arpeggio r2 | \ottava #1 c'''4 d''' e''' f''' \ottava #0 | <c' e' g'>1\arpeggio | \break
  \bar "|."
}
lower = {
  \clef bass \time 4/4
  <c e g>2\arpeggio\sustainOn d2\sustainOff | c2\sustainOn e2\sustainOff | c1 | \ottava #-1 c,4 d, e, f, \ottava #0 |
  <c e g>2\arpeggio\sustainOn d2\sustainOff | c2\sustainOn e2\sustainOff | c1 | \ottava #-1 c,4 d, e, f, \ottava #0 |
  <c e g>2\arpeggio\sustainOn d2\sustainOff | c2\sustainOn e2\sustainOff | c1 | \ottava #-1 c,4 d, e, f, \ottava #0 |
  <c e g>2\arpeggio\sustainOn d2\sustainOff | c2\sustainOn e2\sustainOff | c1 | \ottava #-1 c,4 d, e, f, \ottava #0 |
}
\score { \new PianoStaff \with { connectArpeggios = ##t } << \new Staff \upper \new Staff \lower >> }
