\version "2.22.0"
% A song page for the text pass: a title, and one verse of lyrics under
% quarter and half notes (a few words split by hyphens), three systems.
% make-lyrics-page.py engraves it at 300 dpi.
#(set-global-staff-size 20)
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-bottom = ##t page-count = 1 }
\header { title = "Morning Song" tagline = ##f }
melody = \relative c'' {
  \clef treble \time 4/4 \autoBeamOff
  c4 d e f | g2 e | a4 g f e | d1 | \break
  e4 f g a | g2 c, | d4 e f d | c1 | \break
  g'4 a b c | b2 g | f4 e d e | c1 \bar "|."
}
words = \lyricmode {
  Sing a song of morn -- ing light birds are sing -- ing
  wake and rise to greet the new day sun is high
  let us walk a -- long the road then home we go
}
\score {
  <<
    \new Staff \new Voice = "v" \melody
    \new Lyrics \lyricsto "v" \words
  >>
  \layout { }
}
