\version "2.22.0"
% Single staves with every barline sign.
\include "bars.ily"
\paper { #(set-paper-size "a4") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
\score { \new Staff \bars \layout { } }
