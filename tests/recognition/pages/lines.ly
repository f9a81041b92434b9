\version "2.22.0"
% Staves of one, four and five lines in one group on an A5 page.
\paper { #(set-paper-size "a5") indent = 0 ragged-right = ##f ragged-last = ##f
         ragged-bottom = ##t system-count = 3 }
\header { tagline = ##f }
\score {
  \new StaffGroup <<
    \new RhythmicStaff { \repeat unfold 12 { c4 c8 c c4 c | } }
    \new TabStaff \with { stringTunings = \stringTuning <e, a, d g> }
      { \repeat unfold 12 { e,4 a, d g | } }
    \new Staff \relative c'' { \repeat unfold 12 { c4 d e f | } }
  >>
  \layout { }
}
