\version "2.22.0"
% Made by make-sign-pages.py: mezzo-soprano and percussion clefs as changes inside measures.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef mezzosoprano f' f' | f'4 f' f' f' | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef percussion b' b' | b'4 b' b' b' | \break
  \clef alto c'4 c' c' c' | c'4 c' c' c' | c'4 c' \clef mezzosoprano f' f' | f'4 f' f' f' | \break
  \clef tenor a4 a a a | a4 a a a | a4 a \clef percussion b' b' | b'4 b' b' b' | \break
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef percussion b' b' | b'4 b' b' b' | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef mezzosoprano f' f' | f'4 f' f' f' | \break
  \clef mezzosoprano f'4 f' f' f' | f'4 f' f' f' | f'4 f' \clef treble b' b' | b'4 b' b' b' | \break
  \clef alto c'4 c' c' c' | c'4 c' c' c' | c'4 c' \clef percussion b' b' | b'4 b' b' b' | \break
  \clef tenor a4 a a a | a4 a a a | a4 a \clef mezzosoprano f' f' | f'4 f' f' f' | \break
  \clef mezzosoprano f'4 f' f' f' | f'4 f' f' f' | f'4 f' \clef bass d d | d4 d d d | \break
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef mezzosoprano f' f' | f'4 f' f' f' | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef percussion b' b' | b'4 b' b' b' | \break
  \bar "|."
}
\score { \new Staff \music }
