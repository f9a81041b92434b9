\version "2.22.0"
% Two staff sizes on one A5 page: small staves, then large ones.
\paper { #(set-paper-size "a5") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
\score { \new Staff \relative c'' { \repeat unfold 8 { c4 d e f | } }
         \layout { #(layout-set-staff-size 16) system-count = 2 } }
\score { \new Staff \relative c'' { \repeat unfold 8 { c4 d e f | } }
         \layout { #(layout-set-staff-size 22) system-count = 2 } }
