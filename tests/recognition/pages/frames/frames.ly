\version "2.22.0"
% Guitar chord frames above a stave: six and four strings, dots in the first
% to third fret spaces, open strings (rings) and muted ones (crosses), one
% frame a measure, four measures a system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  c'1^\markup \fret-diagram-terse "x;3;2;o;1;o;" | g'1^\markup \fret-diagram-terse "3;2;o;o;o;3;" |
  d'1^\markup \fret-diagram-terse "x;x;o;2;3;2;" | a'1^\markup \fret-diagram-terse "x;o;2;2;2;o;" | \break
  e'1^\markup \fret-diagram-terse "o;2;2;1;o;o;" | a'1^\markup \fret-diagram-terse "x;o;2;2;1;o;" |
  e'1^\markup \fret-diagram-terse "o;2;2;o;o;o;" | d'1^\markup \fret-diagram-terse "x;x;o;2;3;1;" | \break
  c'1^\markup \fret-diagram-terse "o;o;o;3;" | f'1^\markup \fret-diagram-terse "2;o;1;o;" |
  g'1^\markup \fret-diagram-terse "o;2;3;2;" | a'1^\markup \fret-diagram-terse "2;1;o;o;" | \break
  b1^\markup \fret-diagram-terse "x;2;1;2;o;2;" | e'1^\markup \fret-diagram-terse "o;2;o;1;o;o;" |
  a1^\markup \fret-diagram-terse "x;o;2;o;2;o;" | d'1^\markup \fret-diagram-terse "x;x;o;2;1;2;" | \break
  c'1^\markup \fret-diagram-terse "x;3;2;o;1;o;" | g'1^\markup \fret-diagram-terse "3;2;o;o;o;3;" |
  e'1^\markup \fret-diagram-terse "o;2;2;1;o;o;" | a'1^\markup \fret-diagram-terse "x;o;2;2;2;o;" | \break
  d'1^\markup \fret-diagram-terse "x;x;o;2;3;2;" | c''1^\markup \fret-diagram-terse "o;o;o;3;" |
  e'1^\markup \fret-diagram-terse "o;2;2;o;o;o;" | g'1^\markup \fret-diagram-terse "3;2;o;o;o;3;" | \bar "|." \break
}
\score { \new Staff \music }
