\version "2.22.0"
% First and second endings (1. and 2., 1.-2. and 3.), closed and open, on
% one stave per system.  The endings' numbers in reading order, each a set
% of digits (make-ending-pages.py reads them from the next line):
% endings: 1 2 1 2 12 3 1 2
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4
  \repeat volta 2 { c''4 d'' e'' f'' | g''2 g''2 | }
  \alternative { { a'4 b' c'' d'' | } { e''1 | } } \break
  \repeat volta 2 { e'4 f' g' a' | b'2 g'2 | }
  \alternative { { c''2 c''2 | } { c''1 | } } \break
  \repeat volta 3 { g'4 a' b' c'' | d''2 d''2 | }
  \alternative { { e''4 d'' c'' b' | } { a'1 | } } \break
  \repeat volta 2 { f''4 e'' d'' c'' | b'2 a'2 | }
  \alternative { { g'4 a' b' c'' | } { c''1 | } } \bar "|." \break
}
\score { \new Staff \music }
