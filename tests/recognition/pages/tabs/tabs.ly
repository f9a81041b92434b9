\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Written by make-tab-pages.py from its table MEASURES; edit the table there.
\paper { page-count = 1 system-system-spacing.basic-distance = #14 }
\score {
  <<
  \new TabStaff \with { stringTunings = #guitar-tuning } {
  \time 4/4
  e'4\1 c'4\2 a4\3 f4\4 | d4\5 b,4\6 <g'\1 b\2>4 <g\3 e\4>4 | e''4\1 a'4\2 e'4\3 cis'4\4 | <g,\6 b,\5 b\2>4 <f'\1 d'\2 a\3>4 a,4\5 e,4\6 \break
  a'4\1 g'4\2 d'4\3 a4\4 | g''4\1 c''4\2 a'4\3 d'4\4 | <e'\1 c'\2 g\3 e\4 c\5>4 gis'4\1 f'4\2 b4\3 | f,4\6 c4\5 f4\4 gis4\3 \break
  g4\5 d'4\4 fis'4\3 a'4\2 | <fis'\1 a\3>4 <d'\2 fis\4>4 b'4\1 cis'4\3 | e4\6 b4\5 d'4\4 <e''\1 c''\2>4 | <e'\1 b\2 gis\3 e\4 b,\5 e,\6>4 e'4\2 c''4\1 b4\4 \break
  }
  >>
}
\score {
  <<
  \new TabStaff \with { stringTunings = #bass-tuning } {
  \time 4/4
  e,,4\4 b,,4\3 f,4\2 c4\1 | g,,4\4 d,4\3 a,4\2 e4\1 | g4\1 c4\2 g,4\4 gis,4\3 | <e,,\4 e,\2>4 cis,4\3 dis,4\2 g,4\1 \break
  f,,4\4 g,,4\4 a,,4\3 d,4\3 | e,4\2 fis,4\2 cis4\1 d4\1 | g,4\3 d4\2 a4\1 e,4\4 | <a,,\4 e,\3>4 d,4\2 a,4\1 e,,4\4 \bar "|."
  }
  >>
}
