\version "2.22.0"
% One note per stem, none beamed or flagged: sharps, flats, naturals, double
% sharps and flats, dotted values, staccato dots and accents, on one stave
% per system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \autoBeamOff \accidentalStyle forget
  cis''4 bes'4 e'2 | d'2. fis''4 | ees''4-. g'4-> b'2 | aes'4 c''4-. a'2 | \break
  f'2. gis''4 | bis'4 des''4 e''!2-. | g'2. c''4-> | fisis'4 beses'4 d''2 | \break
  a'4-. b'4-. c''4-. d''4-. | e''4-> f''4-> g'4-> a'4-> | bes'2. ees'4 | cis'4 fis''4 ais'2 | \break
  g''2. e'4 | d'4 f'2. | b'4-. d''4 fisis''4 beses'4 | c''2. c'!4 | \bar "|." \break
}
\score { \new Staff \music }
