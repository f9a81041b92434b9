// Prints the key tables the transposition tests compare with: for each
// major key of -7 to 7 accidentals, its tonic, its relative minor and its
// scale as note names with their pitch class and alteration; then middle
// C's MIDI number and octave; then the semitones and letter steps between
// every pair of tonics, rising.
"use strict";
const { Key, Note, Interval } = require("@tonaljs/tonal");

const tonics = [];
for (let k = -7; k <= 7; ++k) {
  const signature = k < 0 ? "b".repeat(-k) : "#".repeat(k);
  const tonic = Key.majorTonicFromKeySignature(signature);
  const key = Key.majorKey(tonic);
  tonics.push(tonic);
  const scale = key.scale.map((n) => `${n}:${Note.get(n).chroma}:${Note.get(n).alt}`);
  console.log(`key ${k} ${tonic} ${key.minorRelative} ${scale.join(" ")}`);
}
console.log(`middle ${Note.midi("C4")} ${Note.get("C4").oct}`);
for (let a = 0; a < tonics.length; ++a)
  for (let b = 0; b < tonics.length; ++b) {
    const ivl = Interval.get(Interval.distance(tonics[a] + "4", tonics[b] + "5"));
    console.log(`interval ${a - 7} ${b - 7} ${((ivl.semitones % 12) + 12) % 12} ${((ivl.step % 7) + 7) % 7}`);
  }
