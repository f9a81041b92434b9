\version "2.22.0"
% Made by make-sign-pages.py: key signatures of one to seven sharps and flats, page 1 of 4.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #all-invisible
  \clef soprano \key g \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key d \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key a \major gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | \break
  \clef soprano \key e \major gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | \break
  \clef soprano \key b \major gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | \break
  \clef soprano \key fis \major gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | \break
  \clef soprano \key cis \major gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | gis'4 gis' gis' gis' | \break
  \clef soprano \key f \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key bes \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key ees \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key aes \major g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | g'4 g' g' g' | \break
  \clef soprano \key des \major ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | \break
  \clef soprano \key ges \major ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | ges'4 ges' ges' ges' | \break
  \bar "|."
}
\score { \new Staff \music }
