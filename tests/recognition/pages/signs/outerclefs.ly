\version "2.22.0"
% Made by make-sign-pages.py: clefs on the outer lines and the F clef on the middle line.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \clef soprano g'4 g' g' g' | g'4 g' g' g' | g'4 g' \clef alto c' c' | c'4 c' c' c' | \break
  \clef varbaritone f4 f f f | f4 f f f | f4 f \clef treble b' b' | b'4 b' b' b' | \break
  \clef baritone f4 f f f | f4 f f f | f4 f \clef bass d d | d4 d d d | \break
  \clef treble b'4 b' b' b' | b'4 b' b' b' | b'4 b' \clef soprano g' g' | g'4 g' g' g' | \break
  \clef bass d4 d d d | d4 d d d | d4 d \clef varbaritone f f | f4 f f f | \break
  \clef alto c'4 c' c' c' | c'4 c' c' c' | c'4 c' \clef baritone f f | f4 f f f | \break
  \clef soprano g'4 g' g' g' | g'4 g' g' g' | g'4 g' \clef varbaritone f f | f4 f f f | \break
  \clef varbaritone f4 f f f | f4 f f f | f4 f \clef soprano g' g' | g'4 g' g' g' | \break
  \clef baritone f4 f f f | f4 f f f | f4 f \clef tenor a a | a4 a a a | \break
  \clef tenor a4 a a a | a4 a a a | a4 a \clef soprano g' g' | g'4 g' g' g' | \break
  \clef mezzosoprano f'4 f' f' f' | f'4 f' f' f' | f'4 f' \clef varbaritone f f | f4 f f f | \break
  \clef soprano g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \bar "|."
}
\score { \new Staff \music }
