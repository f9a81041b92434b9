\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-rest-pages.py: rests of every value, one stave per system.
music = {
  \time 4/4
  r1 | r2 r2 | r4 r4 r4 r4 | r8 r8 r8 r8 r8 r8 r8 r8 | \break
  r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 r16 | r2 r4 r8 r8 | \break
  r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 r32 | r4 r8 r16 r16 r2 | \break
  r8 r4 r8 r2 | r16 r16 r8 r4 r32 r32 r16 r8 r8 | \break
  r1 | r4 r2 r4 | r32 r32 r32 r32 r32 r32 r32 r32 r4 r2 | \break
  \bar "|."
}
\score { \new Staff \music }
