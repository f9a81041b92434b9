\version "2.22.0"
% Texts for the text engines: a title, tempo words, chord names, lyrics,
% ending numbers, multi-measure rest counts, octave 8s and tuplet digits.
% make-text-pages.py engraves it twice: in black for the page, and with
% each kind of text in a hue of its own for the ground truth.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-bottom = ##t }
colour = ##f
#(define (hue r g b) (if colour (rgb-color r g b) black))
\header {
  title = \markup \with-color #(hue 0 0 1) "Sonata in Seven Keys"
  tagline = ##f
}
melody = \relative c'' {
  \override Score.VoltaBracket.color = #(hue 1 0 0)
  \override Score.MetronomeMark.color = #(hue 1 0.5 0)
  \override Staff.OttavaBracket.color = #(hue 1 1 0)
  \override Score.MultiMeasureRestNumber.color = #(hue 0 1 0)
  \override TupletNumber.color = #(hue 0 1 1)
  \set Staff.ottavation = #"8"
  \compressMMRests {
  \tempo "Allegro"
  c4 d e f | \tuplet 3/2 { g8 a b } c4 c2 |
  \repeat volta 2 { e4 d c b | } \alternative { { a2 g | } { f1 | } }
  R1*4 |
  \ottava #1 c4 d e f | g1 | \ottava #0
  \tuplet 5/4 { c,8 d e f g } a2 |
  \tempo "Andante"
  R1*12 |
  \repeat volta 2 { g4 f e d | } \alternative { { c2 d | } { e1 | } }
  \tuplet 6/4 { c8 d e f g a } b2 |
  \ottava #1 c4 b a g | f1 | \ottava #0
  \tempo "Lento"
  R1*3 |
  \tuplet 3/2 { e4 f g } a2 |
  \repeat volta 2 { b4 a g f | } \alternative { { e2 d | } { c1 | } }
  R1*7 |
  \ottava #1 d4 e f g | a1 | \ottava #0
  \tuplet 3/2 { b8 c d } e2. |
  \tempo "Moderato"
  f4 e d c | b1 | R1*9 |
  \repeat volta 2 { c4 d e f | } \alternative { { g2 a | } { b1 | } }
  \tuplet 5/4 { a8 g f e d } c2 |
  }
}
words = \lyricmode {
  Sing a song of joy and light sing a long the way
  morning comes with gentle rain birds are singing clear
  home again the river flows dance along the shore
  sleeping hills and quiet fields stars above the town
  wind and water song and sky over the green hills
  night will fall and we go home
}
harmonies = \chordmode {
  c1 a:m7 d:m g:7 c:maj7
}
\score {
  <<
    \new ChordNames \with { \override ChordName.color = #(hue 1 0 1) } \harmonies
    \new Staff \new Voice = "v" \melody
    \new Lyrics \with { \override LyricText.color = #(hue 0 0.5 1) } \lyricsto "v" \words
  >>
  \layout { }
}
