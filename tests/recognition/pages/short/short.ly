\version "2.24.0"
% One stave of two bars on a default page: the stave ends well before the
% page's middle.
\score {
  \relative c'' { \clef treble \time 4/4 c4 d e f | g2 g | }
  \layout { }
}
