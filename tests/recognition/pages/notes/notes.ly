\version "2.22.0"
% Stems up and down, flags of 1 to 4, beams of 1 to 3 levels, level and
% slanted, on one stave per system.
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t page-count = 1 }
\header { tagline = ##f }
music = {
  \time 4/4 \autoBeamOff
  c'4 a'' d'2 | e'8 r8 b''8 r8 f'16 r16 r8 c'''16 r16 r8 |
  g'32 r32 r16 r8 a''32 r32 r16 r8 c'64 r64 r32 r16 r8 b''64 r64 r32 r16 r8 |
  c'8[ e' g' c''] a''8[ f'' d'' b'] | c'16[ d' e' f'] g''16[ f'' e'' d''] c'8[ d'] e''8[ d''] | \break
  c'8[ g''] g''8[ c'] d'16[ e' f' g'] b''16[ g'' e'' c''] | c'32[ d' e' f' g' a' b' c''] c'''32[ b'' a'' g'' f'' e'' d'' c''] c'4 b'' |
  e'4 f' g' a' | d''8[ f''] e''8[ g''] f'4 d''8 r8 | \break
  a'8[ c'' e'' a''] c'''16[ a'' f'' d''] r4 | b8[ d' f' b'] g''32[ e'' c'' a'] r8 r4 |
  f'4 e'' c'8 r8 g''16 r16 r8 | d'8.[ e'16] c''8.[ b'16] a'16[ b'8.] f''4 | \break
  c'8[ e'8 g'16 c''16] a''4 c'2 | e''16[ g''16 e''8] b'4 d'8[ f'' a' c'''] |
  g'4 c''4 e'4 a''4 | f'8[ a'] c''8[ e''] g'8[ b'] d''8[ f''] | \bar "|." \break
}
\score { \new Staff \music }
