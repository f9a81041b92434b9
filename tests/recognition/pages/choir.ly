\version "2.22.0"
% A choir: four bracketed staves per system on an A5 page.
\paper { #(set-paper-size "a5") indent = 0 ragged-right = ##f ragged-last = ##f
         ragged-bottom = ##t system-count = 2 }
\header { tagline = ##f }
\score {
  \new ChoirStaff <<
    \new Staff \relative c'' { \repeat unfold 6 { g4 a b c | d2 c | } }
    \new Staff \relative c'' { \repeat unfold 6 { e4 f g e | f2 e | } }
    \new Staff \relative c' { \clef "treble_8" \repeat unfold 6 { c4 d e g | a2 g | } }
    \new Staff \relative c { \clef bass \repeat unfold 6 { c4 b a g | f2 c' | } }
  >>
  \layout { }
}
