\version "2.22.0"
% A piano piece: braced two-stave systems across an A4 page.
\paper { #(set-paper-size "a4") indent = 0 ragged-right = ##f ragged-last = ##f
         ragged-bottom = ##t system-count = 6 }
\header { tagline = ##f }
upper = \relative c'' { \time 4/4 \repeat unfold 12 { c4 e g c | b8 a g f e4 d | } }
lower = \relative c { \clef bass \repeat unfold 12 { c2 g' | f4 e d g, | } }
\score { \new PianoStaff << \new Staff \upper \new Staff \lower >> \layout { } }
