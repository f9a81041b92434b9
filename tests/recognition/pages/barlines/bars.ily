% The barline signs of the barline pages: every kind the recognition types,
% with stems and clef changes right beside barlines.
bars = {
  \time 4/4
  c''4 d'' e'' f'' | g''4 a'' b'' c''' \bar "||" c''2 c'' | d''8 e'' f'' g'' a''2 \bar "|." \break
  \bar ".|:" e''4 f'' g'' a'' | b''1 \bar ":|." c''4 d'' e'' f'' | g''1 \bar ":|.|:" \break
  c''4 c'' c'' c'' | d''8 d'' d'' d'' d'' d'' d'' d'' \bar "||" e''1 | f''2 f'' \bar ":|." \break
  a'4 b' c'' d'' | \clef bass c4 d e f | \clef treble g'1 \bar "|." a'4 b' c'' d'' \bar "||" \break
  e''2 e'' | f''4 f'' f'' f'' \bar ".|:" g''1 | a''2 a'' \bar ":|." \break
  b'8 c'' d'' e'' f'' g'' a'' b'' | c'''1 \bar "||" b''4 a'' g'' f'' | e''1 \bar "|." \break
}
