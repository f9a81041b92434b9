\version "2.22.0"
% Forty single four-line staves on one tall page: more than a page description
% holds (and, of five-line staves, more than the handle list takes).
#(set-global-staff-size 10)
\paper { paper-width = 120\mm paper-height = 470\mm indent = 0 ragged-right = ##f ragged-last = ##f
         ragged-bottom = ##t system-count = 40 top-margin = 5\mm bottom-margin = 5\mm
         system-system-spacing = #'((basic-distance . 8) (minimum-distance . 7) (padding . 1)) }
\header { tagline = ##f }
\score { \new Staff \with { \override StaffSymbol.line-count = #4 } \relative c'' { \repeat unfold 40 { c4 d e f | } } \layout { } }
