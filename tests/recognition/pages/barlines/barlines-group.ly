\version "2.22.0"
% Bracketed groups of four staves with every barline sign through the group.
\include "bars.ily"
#(set-global-staff-size 16)
\paper { #(set-paper-size "a4") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
\score {
  \new StaffGroup <<
    \new Staff \bars
    \new Staff \transpose c'' c' \bars
    \new Staff { \clef bass \transpose c'' c \bars }
    \new Staff { \clef bass \transpose c'' c, \bars }
  >>
  \layout { }
}
