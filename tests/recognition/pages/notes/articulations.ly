\version "2.22.0"
% One unbeamed quarter per stem, each measure's four notes with one kind of
% mark, stems up and down: fermatas, tenuto dashes, marcatos, mordents,
% prall trills (inverted mordents), and plain notes; one stave per system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \autoBeamOff
  g'4\fermata c''4\fermata f''4\fermata d'4\fermata | a'4-- d''4-- e''4-- f'4-- | g'4-^ c''4-^ e''4-^ e'4-^ | \break
  a'4\mordent c''4\mordent d''4\mordent f'4\mordent | g'4\prall b'4\prall e''4\prall e'4\prall | f'4 a'4 c''4 e''4 | \break
  d''4\fermata f'4\fermata a'4\fermata e''4\fermata | c''4-- g'4-- f''4-- e'4-- | d''4-^ a'4-^ f''4-^ g'4-^ | \break
  e''4\mordent g'4\mordent f''4\mordent a'4\mordent | d''4\prall f'4\prall c''4\prall g'4\prall | b'4 d''4 e'4 g'4 | \bar "|." \break
}
\score { \new Staff \music }
