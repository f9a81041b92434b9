\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-dynamics-pages.py: dynamics marks under half notes.
music = {
  \time 4/4
  c'2\p c'2\pp | c'2\mp c'2\mf | c'2\f c'2\ff | c'2\fp c'2\sf | \break
  c'2\sfz c'2\mf | c'2\p c'2\sfz | c'2\f c'2\pp | c'2\sf c'2\mp | \break
  c'2\ff c'2\fp | c'2\ff c'2\sf | c'2\p c'2\fp | c'2\mp c'2\sfz | \break
  c'2\pp c'2\f | c'2\mf c'2 | \break
  \bar "|."
}
\score { \new Staff \music }
