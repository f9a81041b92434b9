\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-pitch-pages.py: notes under clefs and keys.
\score { \new Staff { \clef treble \key g \major \time 4/4 fis'4 d'' fis' d'' | e'4 e'' e'' fis' | e''4 g' a' b' | e'4 e'' fis' d'' \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef bass \key f \major \time 4/4 bes,4 f a g, | d4 e g g | c4 g f c | c4 c g, a \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef treble \key bes \major \time 4/4 bes'4 g' f' d'' | a'4 d'' es'' es'' | es''4 f'' f'' a' | bes'4 es'' es'' g' \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef alto \key a \major \time 4/4 b4 fis' gis fis | e'4 fis cis' e' | d'4 fis' d' e' | fis'4 cis' fis a \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef tenor \key ees \major \time 4/4 es'4 f d as | es'4 d' es f | bes4 as es es' | g4 d es es \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef bass \key e \major \time 4/4 dis4 gis gis dis | a,4 gis, gis dis | e4 e fis cis | gis4 fis gis, dis \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef treble \key d \major \time 4/4 g'4 d'' e' d'' | e''4 a' g' e' | e'4 d'' cis'' cis'' | e''4 fis' b' a' \bar "|." } \layout { indent = 0 } }
\score { \new Staff { \clef treble \key aes \major \time 4/4 bes'4 g' f'' bes' | bes'4 bes' des'' es'' | f''4 as' f' es'' | bes'4 as' des'' es'' \bar "|." } \layout { indent = 0 } }
