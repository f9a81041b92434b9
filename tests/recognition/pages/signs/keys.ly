\version "2.22.0"
% Made by make-sign-pages.py: key signatures under treble, bass, alto and tenor clefs.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #all-invisible
  \clef treble \key d \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef bass \key cis \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef treble \key cis \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key ees \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key ges \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef bass \key a \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key b \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key bes \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key des \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef alto \key e \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef alto \key ees \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef tenor \key d \major a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \bar "|."
}
\score { \new Staff \music }
