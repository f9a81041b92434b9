\version "2.22.0"
% Made by make-sign-pages.py: key signatures of one to seven sharps and flats, page 4 of 4.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #all-invisible
  \clef tenor \key g \major a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \clef tenor \key a \major a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \clef tenor \key e \major a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \clef tenor \key b \major ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | \break
  \clef tenor \key fis \major ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | \break
  \clef tenor \key cis \major ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | ais4 ais ais ais | \break
  \clef tenor \key bes \major a4 a a a | a4 a a a | a4 a a a | a4 a a a | \break
  \clef tenor \key ees \major aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | \break
  \clef tenor \key aes \major aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | \break
  \clef tenor \key des \major aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | \break
  \clef tenor \key ges \major aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | \break
  \clef tenor \key ces \major aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | aes4 aes aes aes | \break
  \bar "|."
}
\score { \new Staff \music }
