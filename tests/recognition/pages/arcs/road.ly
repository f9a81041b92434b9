\version "2.22.0"
% The page the program's recognition road opens: ties, slurs, a crescendo
% and a decrescendo, a bracketed triplet and first and second endings on
% one stave per system.  What the page holds (the road test reads the next
% line):
% holds: ties 2 slurs 2 hairpins 2 tuplets 1 endings 2
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  e''2~ e''4 r4 | g'4( a' b' c'') | c'2\< g'2\! | \tuplet 3/2 { c''4 d'' e'' } f''2 | \break
  \repeat volta 2 { f'2~ f'2 | d''4( c'' b' a') | }
  \alternative { { g''2\> c''2\! | } { e''1 | } } \bar "|." \break
}
\score { \new Staff \music }
