\version "2.22.0"
% Triplets, quintuplets and sextuplets with and without brackets, numbers
% above and below the notes, on one stave per system.  The numbers in
% reading order (make-tuplet-pages.py reads them from the next line):
% numbers: 3 3 3 3 3 3 3 3 5 5 6 6 3 3 5 3 3 3
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  \tuplet 3/2 { c''4 d'' e'' } \tuplet 3/2 { g'4 a' b' } |
  \tupletDown \tuplet 3/2 { e''4 f'' g'' } \tupletUp \tuplet 3/2 { f'4 e' d' } | \tupletNeutral \break
  \tuplet 3/2 { c''8 d'' e'' } \tuplet 3/2 { f''8 e'' d'' } \tuplet 3/2 { g'8 a' b' } \tuplet 3/2 { a'8 g' f' } | \break
  \tuplet 5/4 { c''16 d'' e'' f'' g'' } \tuplet 5/4 { a'16 g' f' e' d' } r2 |
  \tuplet 6/4 { c''16 d'' e'' f'' g'' a'' } \tuplet 6/4 { e'16 f' g' a' b' c'' } r2 | \break
  \override TupletBracket.bracket-visibility = ##t
  \tuplet 3/2 { c''8 d'' e'' } \tuplet 3/2 { g'8 f' e' } \tuplet 5/4 { c''16 d'' e'' f'' g'' } r4 |
  \revert TupletBracket.bracket-visibility
  \tuplet 3/2 { c''2 e''2 g''2 } | \tuplet 3/2 { g'4 r4 g'4 } \tuplet 3/2 { e''4 d''2 } | \bar "|." \break
}
\score { \new Staff \music }
