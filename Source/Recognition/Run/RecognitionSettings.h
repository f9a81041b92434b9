// The hidden settings of the recognition, by their identifiers: the
// recognition dialog stores them, the run, its passes and the page score
// builder read them.
#pragma once

namespace qn {

constexpr unsigned int kSettingFretboardStrings = 513;  // strings of the guitar chord frames; 0 none
constexpr unsigned int kSettingSingleDigits = 515;
constexpr unsigned int kSettingText = 516;             // the text pass: title and lyrics read (off by default)
constexpr unsigned int kSettingTuplets = 517;           // tuplets recognized (on by default)
constexpr unsigned int kSettingHymnal = 520;
constexpr unsigned int kSettingPedals = 522;            // pedal marks recognized
constexpr unsigned int kSettingBowings = 523;
constexpr unsigned int kSettingPartLinking = 524;
constexpr unsigned int kSettingJoinVoices = 525;
constexpr unsigned int kSettingOssias = 529;
constexpr unsigned int kSettingTripletsOnly = 533;
constexpr unsigned int kSettingOpenPdfInEditor = 544;
constexpr unsigned int kSettingAskPdfQuestion = 545;
constexpr unsigned int kSettingPercussion = 547;

} // namespace qn
