\version "2.22.0"
% Ruled paper: empty staves only, on an A5 page.
\paper { #(set-paper-size "a5") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##f
         system-count = 9 }
\header { tagline = ##f }
\score {
  \new Staff \with { \remove "Clef_engraver" \remove "Time_signature_engraver" \remove "Bar_engraver" }
    { \repeat unfold 9 { s1 \break } }
  \layout { }
}
