\version "2.22.0"
% Ties and slurs above and below the notes, short and long, over barlines,
% and crescendo and decrescendo hairpins, on one stave per system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  e''2~ e''4 r4 | c'2~ c'4 r4 | g'4( a' b' c'') | d''4( c'' b' a') | \break
  c'2\< g'2\! | g''2\> c''2\! | f''4~ f''4 b'4~ b'4 | e'4( g' e'' d'') | \break
  a'2.~ a'4~ | a'4 r4 r2 | c''8( d'' e'' f'' g'' f'' e'' d'') | d'1\< | g'1\! | \break
  b'4( g') c''( e'') | f'2~ f'2 | a''2\> f''2 | d''1\! | \break
  c''4( d'' e'' f'' | g'' a'' b'' c''') | e'2~ e'2 | g''4( e'' c'' a') | \bar "|." \break
}
\score { \new Staff \music }
