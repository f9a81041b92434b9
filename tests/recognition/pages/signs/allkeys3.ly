\version "2.22.0"
% Made by make-sign-pages.py: key signatures of one to seven sharps and flats, page 3 of 4.
#(set-global-staff-size 18)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \set Staff.explicitClefVisibility = #end-of-line-invisible
  \set Staff.explicitKeySignatureVisibility = #end-of-line-invisible
  \override Staff.KeyCancellation.break-visibility = #all-invisible
  \clef bass \key aes \major des4 des des des | des4 des des des | des4 des des des | des4 des des des | \break
  \clef bass \key ges \major des4 des des des | des4 des des des | des4 des des des | des4 des des des | \break
  \clef bass \key ces \major des4 des des des | des4 des des des | des4 des des des | des4 des des des | \break
  \clef alto \key g \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef alto \key a \major cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | \break
  \clef alto \key b \major cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | \break
  \clef alto \key fis \major cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | \break
  \clef alto \key cis \major cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | cis'4 cis' cis' cis' | \break
  \clef alto \key f \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef alto \key aes \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef alto \key des \major c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | c'4 c' c' c' | \break
  \clef alto \key ges \major ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | \break
  \clef alto \key ces \major ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | ces'4 ces' ces' ces' | \break
  \bar "|."
}
\score { \new Staff \music }
