\version "2.22.0"
% Bracket pedal lines below the stave, with and without pedal-change
% notches, and measure repeats (\repeat percent), one stave per system.
% The pedal lines' notch counts in reading order (make-pedal-pages.py reads
% them from the next line):
% notches: 0 1 2 0 1 0
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##f page-count = 1 }
\header { tagline = ##f }
music = \relative c'' {
  \time 4/4
  \set Staff.pedalSustainStyle = #'bracket
  c4\sustainOn d e f | g2 e2\sustainOff |
  \repeat percent 2 { a4 g f e | } \break
  d4\sustainOn e f g | a2\sustainOff\sustainOn f2 | e1\sustainOff |
  \repeat percent 2 { c4 e g e | } \break
  \repeat percent 2 { b4 d g d | }
  c4\sustainOn e\sustainOff\sustainOn g c, | e2\sustainOff\sustainOn g\sustainOff | \break
  f4 a c a\sustainOn | g2 b2 | c1\sustainOff |
  \repeat percent 2 { e4 d c b | } \break
  a4\sustainOn c e c | b2\sustainOff\sustainOn d2 | c1\sustainOff |
  \repeat percent 2 { g4 a b c | } \break
  c4\sustainOn b a g | f2 e2\sustainOff |
  \repeat percent 2 { d4 e f g | } c1 \bar "|." \break
}
\score { \new Staff \music }
