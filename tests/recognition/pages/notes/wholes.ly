\version "2.22.0"
% Whole notes in spaces, on lines and on ledger lines, chords, clusters of
% seconds and a dotted one, with half and quarter notes among them, on one
% stave per system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  c'1 | e'1 | g'1 | b'1 | \break
  d''1 | f''1 | a''1 | c'''1 | \break
  <c' e' g'>1 | <f' a' c''>1 | <e' f'>1 | <g' a' b'>1 | \break
  f'1 | a'2 c''2 | d'1 | c''4 d'' e'' f'' | \break
  a1 | b1 | g''1 | e'''1 | \break
  <d' f' a' c''>1 | b''1 | \time 6/4 e''1. | <c'' d''>1. | \bar "|." \break
}
\score { \new Staff \music }
