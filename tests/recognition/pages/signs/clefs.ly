\version "2.22.0"
% Made by make-sign-pages.py: clefs at the starts of staves and as changes inside measures.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef bass d d | d4 d d d | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef treble b' b' | b'4 b' b' b' | \break
  \clef alto c'4 c' c' c' | c'4 c' c' c' | c'4 c' \clef treble b' b' | b'4 b' b' b' | \break
  \clef tenor a4 a a a | a4 a a a | a4 a \clef bass d d | d4 d d d | \break
  \clef mezzosoprano f'4 f' f' f' | f'4 f' f' f' | f'4 f' \clef alto c' c' | c'4 c' c' c' | \break
  \clef percussion b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef tenor a a | a4 a a a | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef alto c' c' | c'4 c' c' c' | \break
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef bass d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef alto c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef tenor a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \bar "|."
}
\score { \new Staff \music }
