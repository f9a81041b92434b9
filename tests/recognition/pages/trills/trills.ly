\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-trill-pages.py: trill signs among other marks.
music = {
  \clef treble \time 4/4
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  c''2\trill e''4-3 g''4\trill | a'4\p b' c''2 | f''2\trill d'4 e' | b''2\trill a'4\trill r4 | \break
  \bar "|."
}
\score { \new Staff \music }
