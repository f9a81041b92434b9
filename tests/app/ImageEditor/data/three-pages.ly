% Three A4 pages of a melody, one staff line per page, for the PDF
% conversion tests of the image editor.
\version "2.24.0"
\paper {
  #(set-paper-size "a4")
  print-page-number = ##f
  tagline = ##f
}
\header { tagline = ##f }
\relative c' {
  c4 d e f | g a b c | \break \pageBreak
  c b a g | f e d c | \break \pageBreak
  e g c e | d b g d | c1 \bar "|."
}
