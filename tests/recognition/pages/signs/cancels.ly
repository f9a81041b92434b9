\version "2.22.0"
% Made by make-sign-pages.py: keys at the starts of lines and key changes with cancelling naturals.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #'#(#f #t #f)
  \clef treble \key d \major b'4 b' b' b' | b'4 b' b' b' | \key c \major b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key a \major b'4 b' b' b' | b'4 b' b' b' | \key f \major b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key ees \major b'4 b' b' b' | b'4 b' b' b' | \key g \major b'4 b' b' b' | b'4 b' b' b' | \break
  \clef bass \key e \major d4 d d d | d4 d d d | \key d \major d4 d d d | d4 d d d | \break
  \clef bass \key bes \major d4 d d d | d4 d d d | \key c \major d4 d d d | d4 d d d | \break
  \clef alto \key d \major c'4 c' c' c' | c'4 c' c' c' | \key c \major c'4 c' c' c' | c'4 c' c' c' | \break
  \clef tenor \key f \major a4 a a a | a4 a a a | \key c \major a4 a a a | a4 a a a | \break
  \clef treble \key aes \major b'4 b' b' b' | b'4 b' b' b' | \key c \major b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key b \major b'4 b' b' b' | b'4 b' b' b' | \key c \major b'4 b' b' b' | b'4 b' b' b' | \break
  \clef bass \key a \major d4 d d d | d4 d d d | \key bes \major d4 d d d | d4 d d d | \break
  \clef alto \key bes \major c'4 c' c' c' | c'4 c' c' c' | \key d \major c'4 c' c' c' | c'4 c' c' c' | \break
  \clef tenor \key d \major a4 a a a | a4 a a a | \key c \major a4 a a a | a4 a a a | \break
  \bar "|."
}
\score { \new Staff \music }
