\version "2.22.0"
#(set-global-staff-size 20)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
% Made by make-grace-pages.py: single grace notes before some beats.
\score { \new Staff { \clef treble \time 4/4 \autoBeamOff \accidentalStyle forget
  \acciaccatura a'8 g''4 \acciaccatura a''8 g'4 f''4 fis''4 | \slashedGrace des''8 a4 <b' d'>4 r4 \acciaccatura g'8 fis'8 f''8 | des''8 b8 r4 g'4 e'4 | b'8. gis''16 \acciaccatura fes''8 des''4 \slashedGrace dis''8 eis''4 r4 | \break
  <b' a''>4 b'4 \appoggiatura b'8 ais''4 \appoggiatura b'8 a4 | g'8. b'16 cis''4 c'8 f''8 r4 | dis''4 \appoggiatura fis'8 <e' d'>4 b'4 \grace g'16 e'8 f'8 | \appoggiatura c''8 <e' b>4 r4 \slashedGrace b'8 gis'4 r4 | \break
  \grace d''16 e''8 d'8 eis'4 ges''4 eis'4 | \acciaccatura gis'8 a''4 d''4 d''4 c''4 | d'4 c'8 dis'8 r4 a''4 | \acciaccatura bis8 <b' d'>4 r4 f''4 \slashedGrace c'8 f'4 | \break
  \slashedGrace g''8 <f' a>4 c'4 <g' b>4 \grace c''16 b4 | ais''4 \acciaccatura des'8 des''4 \acciaccatura g'8 ais'4 \grace e''16 b'4 | \grace e''16 d''4 \grace c''16 f'4 d'4 \appoggiatura ees'8 g''8. d''16 | \grace d'16 ees'4 \acciaccatura b'8 fes'4 \acciaccatura eis''8 bis8. fis''16 f''4 | \break
  b8. f''16 \acciaccatura e''8 c'8 c'8 r4 ais''4 | c''8. a''16 r4 \appoggiatura e'8 e'4 a'8 bes'8 | \slashedGrace a8 g'4 r4 r4 \appoggiatura ces'8 e''4 | \acciaccatura c'8 gis'4 d''4 \slashedGrace f'8 des'8 d''8 r4 | \break
  r4 dis''4 fis'8 ees'8 e''4 | b4 ces'8 d'8 \grace g'16 <a' d''>4 e''4 | \acciaccatura c'8 e'4 d''8 b8 r4 \grace aes'16 f''4 | r4 c''4 eis'8 d'8 \grace c'16 ces''4 | \break
  c''4 g''4 \appoggiatura c''8 a'4 \acciaccatura bis'8 fis''4 | \grace f''16 f'4 \slashedGrace f'8 a'4 aes'8 gis'8 \slashedGrace c''8 e''8 g''8 | e''4 <a' c''>4 bes'4 r4 | c''4 \acciaccatura g'8 eis''8. d''16 f''4 fis''8. f'16 | \break
  \grace ais'16 d''4 \grace b16 b4 \acciaccatura g'8 b'4 \grace ees'16 eis'4 | \grace f'16 b'4 b'4 \appoggiatura g''8 c''4 g''8. f'16 | eis'4 c''8 ees''8 \slashedGrace dis'8 fes''4 \slashedGrace f'8 <e' b>4 | cis'4 a4 \grace b16 <a'' c''>4 d'4 | \break
  \grace a'16 c'4 \acciaccatura ais''8 a'4 \slashedGrace g''8 fes''4 r4 | a''4 \acciaccatura c''8 <a a>4 \acciaccatura a8 a'4 ces'4 | dis'4 \grace d''16 ges''8 g'8 c''4 c''4 | r4 r4 bes'4 e'4 | \break
  <e' c'>4 aes''4 b4 \acciaccatura a'8 b4 | f''8. a''16 \acciaccatura g''8 e'4 \slashedGrace fes''8 <f' e''>4 \grace b'16 gis''4 | r4 bes8 b'8 e''8. a16 ces'4 | \grace ges'16 fis'4 e''4 c'4 <c'' b>4 | \break
  \bar "|." } }
