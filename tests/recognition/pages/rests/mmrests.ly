\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-rest-pages.py: multi-measure rests between measures of notes.
music = {
  \time 4/4 \override MultiMeasureRest.expand-limit = #1 \compressMMRests {
  c'1 | R1*2 |
  c'1 | R1*3 |
  c'1 | R1*4 | \break
  c'1 | R1*5 |
  c'1 | R1*7 |
  c'1 | R1*9 | \break
  c'1 | R1*12 |
  c'1 | R1*16 |
  c'1 | R1*20 | \break
  c'1 \bar "|." }
}
\score { \new Staff \music }
