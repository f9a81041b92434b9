\version "2.22.0"
% Braced piano systems with every barline sign through both staves.
\include "bars.ily"
#(set-global-staff-size 18)
\paper { #(set-paper-size "a4") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
\score {
  \new PianoStaff << \new Staff \bars \new Staff { \clef bass \transpose c'' c \bars } >>
  \layout { }
}
