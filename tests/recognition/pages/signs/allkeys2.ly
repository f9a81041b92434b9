\version "2.22.0"
% Made by make-sign-pages.py: key signatures of one to seven sharps and flats, page 2 of 4.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #all-invisible
  \clef soprano \key ces \major ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | \break
  \clef treble \key g \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key e \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key fis \major b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | b'4 b' b' b' | \break
  \clef treble \key f \major bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | \break
  \clef treble \key bes \major bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | \break
  \clef treble \key des \major bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | \break
  \clef treble \key ces \major bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | bes'4 bes' bes' bes' | \break
  \clef bass \key g \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key d \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key fis \major dis4 dis dis dis | dis4 dis dis dis | dis4 dis dis dis | dis4 dis dis dis | \break
  \clef bass \key f \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \clef bass \key ees \major d4 d d d | d4 d d d | d4 d d d | d4 d d d | \break
  \bar "|."
}
\score { \new Staff \music }
