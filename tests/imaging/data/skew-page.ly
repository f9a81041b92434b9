% A page of piano music for the skew and orientation tests of the image
% library; rendered with `lilypond --png -dresolution=150 skew-page.ly` and
% turned into skew-page.tif (one bilevel G4 page).
\version "2.24.0"
\header { title = "Study for the skew test" composer = "Quillatone" tagline = ##f }
\paper { #(set-paper-size "a5") }
upper = \relative c'' {
  \clef treble \key g \major \time 4/4
  \repeat unfold 6 { g8 a b c d4 e | fis8 e d c b2 | a4 b c d | g,1 | }
}
lower = \relative c {
  \clef bass \key g \major \time 4/4
  \repeat unfold 6 { g4 d' g, d' | c a d d, | e fis g b | g1 | }
}
\score { \new PianoStaff << \new Staff \upper \new Staff \lower >> \layout { } }
