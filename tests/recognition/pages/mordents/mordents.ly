\version "2.22.0"
\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }
\header { tagline = ##f }
% Made by make-mordent-pages.py: mordents with and without the stroke.
music = {
  \time 4/4
  g'4\prall a'4\prall d''4\mordent e''4\mordent | f'4\prall c''4\prall b'4\mordent g''4\mordent | g'4\prall a'4\prall d''4\mordent e''4\mordent | f'4\prall c''4\prall b'4\mordent g''4\mordent | \break
  g'4\mordent a'4\mordent d''4\prall e''4\prall | f'4\mordent c''4\mordent b'4\prall g''4\prall | g'4\mordent a'4\mordent d''4\prall e''4\prall | f'4\mordent c''4\mordent b'4\prall g''4\prall | \break
  g'4\prall a'4\prall d''4\mordent e''4\mordent | f'4\prall c''4\prall b'4\mordent g''4\mordent | g'4\prall a'4\prall d''4\mordent e''4\mordent | f'4\prall c''4\prall b'4\mordent g''4\mordent | \break
  \bar "|."
}
\score { \new Staff \music }
