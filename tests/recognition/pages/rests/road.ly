\version "2.22.0"
% The page the program's recognition road opens for rests and marks: rests
% of five values, a multi-measure rest of twelve measures, the dynamics p,
% mf and sfz under half notes and an arpeggio beside a chord, on one stave
% per system.  What the page holds (the road test reads the next line):
% holds: rests 13 multirest 12 p 1 mf 1 sfz 1 arpeggios 1
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \override MultiMeasureRest.expand-limit = #1 \compressMMRests {
  g'2\p r2 | r4 g'4 r8 g'8 r4 | g'2\mf r4 r8 r8 | <e' g' c''>2\arpeggio r2 | \break
  R1*12 | g'2\sfz r2 | r16 r16 r8 r4 g'2 | g'1 \bar "|." \break
  }
}
\score { \new Staff \music }
