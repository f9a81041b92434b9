\version "2.22.0"
% A piano page: two voices on the upper stave (shared heads, seconds,
% unisons, beamed groups of 1 to 3 levels, a broken beam, a whole note over
% halves) over a lower stave with flipped (kneed) beams and a beam reaching
% into the upper stave.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t system-count = 6 page-count = 1 }
\header { tagline = ##f }
upper = {
  \time 4/4 \autoBeamOff
  \repeat unfold 6 {
    << { e''4 c''4 g'4 f''8[ e''8] } \\ { c''4 b'4 g'4 a'4 } >> |
    << { g''16[ f'' e'' d''] c''8[ e''] d''2 } \\ { e'2 f'4 g'4 } >> |
    << { c''32[ d'' e'' f'' g'' a'' b'' c'''] c'''4 b''8.[ a''16] g''4 } \\ { a'2 e'4 d'4 } >> |
    << { e''1 } \\ { g'2 e'2 } >> | \break
  }
  \bar "|."
}
lower = {
  \clef bass \autoBeamOff
  \repeat unfold 6 {
    c4 e4 g4 c'4 |
    \stemUp c,8[ \stemDown c'8] \stemUp e,8[ \stemDown e'8] \stemNeutral f4 g4 |
    c8[ e8 g8 \change Staff = "up" c'8] \change Staff = "down" d4 e4 |
    c2 g,2 | \break
  }
}
\score { \new PianoStaff << \new Staff = "up" \upper \new Staff = "down" \lower >> \layout { } }
