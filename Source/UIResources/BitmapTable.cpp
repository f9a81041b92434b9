#include "UIResources/BitmapTable.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <initializer_list>

namespace qn {

namespace {

struct ImageEntry
{
    unsigned int id;
    const char* path;
};

// The built-in images; entries are added here as the images arrive.
const std::initializer_list<ImageEntry> kBitmaps = {
    {647965, ":/toolbar/scroll-left.svg"},   // scrolls a command-bar page back
    {647966, ":/toolbar/scroll-right.svg"},  // and forward
    {1171, ":/transport/rewind.svg"},         // playback: to the beginning
    {1172, ":/transport/stop.svg"},           // stop
    {1173, ":/transport/play.svg"},           // play or pause
    {647970, ":/toolbar/lock.svg"},          // the lock buttons of the MIDI console's channel grid
    // The status bar's page-layout buttons, under their commands.
    {906, ":/statusbar/add-pages.svg"},          // add empty pages
    {904, ":/statusbar/layout-horizontal.svg"},  // pages side by side
    {905, ":/statusbar/layout-vertical.svg"},    // pages one below the other
    {903, ":/statusbar/layout-facing.svg"},      // facing pages
    {902, ":/statusbar/layout-long.svg"},        // one long page
    // The symbol palette's buttons, each under its command identifier.
    // Palette icons (written by tools/palette/MakePaletteIcons).
    {16416, ":/palette/icons/16416.svg"},  // Sharp
    {16417, ":/palette/icons/16417.svg"},  // Double Sharp
    {16418, ":/palette/icons/16418.svg"},  // Flat
    {16419, ":/palette/icons/16419.svg"},  // Double Flat
    {16420, ":/palette/icons/16420.svg"},  // Natural
    {16421, ":/palette/icons/16421.svg"},  // Parenthesis
    {16436, ":/palette/icons/16436.svg"},  // Legato
    {16548, ":/palette/icons/16548.svg"},  // Turn
    {16439, ":/palette/icons/16439.svg"},  // Fermata
    {16434, ":/palette/icons/16434.svg"},  // Staccato
    {16435, ":/palette/icons/16435.svg"},  // Tenuto
    {16437, ":/palette/icons/16437.svg"},  // Accent
    {16438, ":/palette/icons/16438.svg"},  // Soft Accent
    {16440, ":/palette/icons/16440.svg"},  // Trill
    {16441, ":/palette/icons/16441.svg"},  // Mordent
    {16442, ":/palette/icons/16442.svg"},  // Inverted Mordent
    {16443, ":/palette/icons/16443.svg"},  // Tremolo
    {16564, ":/palette/icons/16564.svg"},  // Tremolo
    {16444, ":/palette/icons/16444.svg"},  // Tremolo
    {16565, ":/palette/icons/16565.svg"},  // Tremolo
    {16445, ":/palette/icons/16445.svg"},  // Tremolo
    {16566, ":/palette/icons/16566.svg"},  // Tremolo
    {16446, ":/palette/icons/16446.svg"},  // Tremolo
    {16567, ":/palette/icons/16567.svg"},  // Tremolo
    {16556, ":/palette/icons/16556.svg"},  // Arpeggio
    {16557, ":/palette/icons/16557.svg"},  // Glissando
    {16456, ":/palette/icons/16456.svg"},  // Barline
    {16457, ":/palette/icons/16457.svg"},  // Double Barline
    {16459, ":/palette/icons/16459.svg"},  // Left Repeat
    {16460, ":/palette/icons/16460.svg"},  // Right Repeat
    {16461, ":/palette/icons/16461.svg"},  // Double Repeat
    {16458, ":/palette/icons/16458.svg"},  // Ending Barline
    {16468, ":/palette/icons/16468.svg"},  // Start of alternative repetition
    {16469, ":/palette/icons/16469.svg"},  // End of alternative repetition
    {16473, ":/palette/icons/16473.svg"},  // Repeat last measure
    {16465, ":/palette/icons/16465.svg"},  // Da Capo Al Segno
    {16463, ":/palette/icons/16463.svg"},  // Da Capo Al Fine
    {16470, ":/palette/icons/16470.svg"},  // Dal Segno al Fine
    {16462, ":/palette/icons/16462.svg"},  // Da Capo al Coda
    {16464, ":/palette/icons/16464.svg"},  // Dal Segno al Coda
    {16559, ":/palette/icons/16559.svg"},  // Da Capo
    {16560, ":/palette/icons/16560.svg"},  // Dal Segno
    {16467, ":/palette/icons/16467.svg"},  // Segno
    {16466, ":/palette/icons/16466.svg"},  // Fine
    {16471, ":/palette/icons/16471.svg"},  // Coda
    {16472, ":/palette/icons/16472.svg"},  // To Coda
    {16447, ":/palette/icons/16447.svg"},  // Treble Clef
    {16452, ":/palette/icons/16452.svg"},  // Ottava Alta
    {16453, ":/palette/icons/16453.svg"},  // Ottava Bassa
    {16448, ":/palette/icons/16448.svg"},  // Bass Clef
    {16454, ":/palette/icons/16454.svg"},  // Ottava Alta
    {16455, ":/palette/icons/16455.svg"},  // Ottava Bassa
    {16449, ":/palette/icons/16449.svg"},  // Mezzosoprano Clef
    {16450, ":/palette/icons/16450.svg"},  // Alto Clef
    {16451, ":/palette/icons/16451.svg"},  // Tenor Clef
    {16504, ":/palette/icons/16504.svg"},  // Crescendo
    {16505, ":/palette/icons/16505.svg"},  // Decrescendo
    {16506, ":/palette/icons/16506.svg"},  // Crescendo
    {16507, ":/palette/icons/16507.svg"},  // Decrescendo
    {16555, ":/palette/icons/16555.svg"},  // ffff
    {16515, ":/palette/icons/16515.svg"},  // fff
    {16514, ":/palette/icons/16514.svg"},  // Fortissimo
    {16513, ":/palette/icons/16513.svg"},  // Forte
    {16512, ":/palette/icons/16512.svg"},  // Mezzoforte
    {16558, ":/palette/icons/16558.svg"},  // Fortepiano
    {16511, ":/palette/icons/16511.svg"},  // Mezzopiano
    {16510, ":/palette/icons/16510.svg"},  // Piano
    {16509, ":/palette/icons/16509.svg"},  // Pianissimo
    {16508, ":/palette/icons/16508.svg"},  // ppp
    {16554, ":/palette/icons/16554.svg"},  // pppp
    {16516, ":/palette/icons/16516.svg"},  // Sforzato
    {16517, ":/palette/icons/16517.svg"},  // Sforzando
    {16563, ":/palette/icons/16563.svg"},  // Expression
    {16534, ":/palette/icons/16534.svg"},  // Pedal
    {16535, ":/palette/icons/16535.svg"},  // Pedal
    {16532, ":/palette/icons/16532.svg"},  // Pedal
    {16533, ":/palette/icons/16533.svg"},  // Pedal
    {16549, ":/palette/icons/16549.svg"},  // Down Bow
    {16550, ":/palette/icons/16550.svg"},  // Up Bow
    {16482, ":/palette/icons/16482.svg"},  // C Major / A Minor
    {16483, ":/palette/icons/16483.svg"},  // G Major / E Minor
    {16484, ":/palette/icons/16484.svg"},  // D Major / B Minor
    {16485, ":/palette/icons/16485.svg"},  // A Major / F# Minor
    {16486, ":/palette/icons/16486.svg"},  // E Major / C# Minor
    {16487, ":/palette/icons/16487.svg"},  // B Major / G# Minor
    {16488, ":/palette/icons/16488.svg"},  // F# Major / D# Minor
    {16489, ":/palette/icons/16489.svg"},  // C# Major / A# Minor
    {16490, ":/palette/icons/16490.svg"},  // F Major / D Minor
    {16491, ":/palette/icons/16491.svg"},  // Bb Major / G Minor
    {16492, ":/palette/icons/16492.svg"},  // Eb Major / C Minor
    {16493, ":/palette/icons/16493.svg"},  // Ab Major / F Minor
    {16494, ":/palette/icons/16494.svg"},  // Db Major / Bb Minor
    {16495, ":/palette/icons/16495.svg"},  // Gb Major / Eb Minor
    {16496, ":/palette/icons/16496.svg"},  // Cb Major / Ab Minor
    {16400, ":/palette/icons/16400.svg"},  // Note 2/1
    {16401, ":/palette/icons/16401.svg"},  // Note 1/1
    {16402, ":/palette/icons/16402.svg"},  // Note 1/2
    {16403, ":/palette/icons/16403.svg"},  // Note 1/4
    {16404, ":/palette/icons/16404.svg"},  // Note 1/8
    {16405, ":/palette/icons/16405.svg"},  // Note 1/16
    {16406, ":/palette/icons/16406.svg"},  // Note 1/32
    {16407, ":/palette/icons/16407.svg"},  // Note 1/64
    {16408, ":/palette/icons/16408.svg"},  // Note 1/128
    {16409, ":/palette/icons/16409.svg"},  // Cluster
    {16414, ":/palette/icons/16414.svg"},  // Tie
    {16415, ":/palette/icons/16415.svg"},  // Multiple Tie
    {16432, ":/palette/icons/16432.svg"},  // Dot
    {16433, ":/palette/icons/16433.svg"},  // Double Dot
    {16575, ":/palette/icons/16575.svg"},  // Appoggiatura
    {16574, ":/palette/icons/16574.svg"},  // Acciaccatura
    {16410, ":/palette/icons/16410.svg"},  // Right Beam
    {16412, ":/palette/icons/16412.svg"},  // Left Beam
    {16411, ":/palette/icons/16411.svg"},  // Middle Beam
    {16546, ":/palette/icons/16546.svg"},  // Ottava alto
    {16547, ":/palette/icons/16547.svg"},  // Ottava basso
    {16422, ":/palette/icons/16422.svg"},  // Rest 2/1
    {16423, ":/palette/icons/16423.svg"},  // Rest 1/1
    {16424, ":/palette/icons/16424.svg"},  // Rest 1/2
    {16425, ":/palette/icons/16425.svg"},  // Rest 1/4
    {16426, ":/palette/icons/16426.svg"},  // Rest 1/8
    {16427, ":/palette/icons/16427.svg"},  // Rest 1/16
    {16428, ":/palette/icons/16428.svg"},  // Rest 1/32
    {16429, ":/palette/icons/16429.svg"},  // Rest 1/64
    {16430, ":/palette/icons/16430.svg"},  // Rest 1/128
    {16431, ":/palette/icons/16431.svg"},  // Multiple-measure Rest
    {16528, ":/palette/icons/16528.svg"},  // Metronome Mark
    {16518, ":/palette/icons/16518.svg"},  // Lento
    {16519, ":/palette/icons/16519.svg"},  // Largo
    {16520, ":/palette/icons/16520.svg"},  // Adagio
    {16521, ":/palette/icons/16521.svg"},  // Andante
    {16522, ":/palette/icons/16522.svg"},  // Allegro
    {16523, ":/palette/icons/16523.svg"},  // Allegretto
    {16524, ":/palette/icons/16524.svg"},  // Presto
    {16525, ":/palette/icons/16525.svg"},  // Prestissimo
    {16562, ":/palette/icons/16562.svg"},  // a tempo
    {16527, ":/palette/icons/16527.svg"},  // Accelerando
    {16552, ":/palette/icons/16552.svg"},  // decel.
    {16526, ":/palette/icons/16526.svg"},  // Ritenuto
    {16529, ":/palette/icons/16529.svg"},  // Text
    {16530, ":/palette/icons/16530.svg"},  // Lyric
    {16531, ":/palette/icons/16531.svg"},  // Guitar chord
    {16577, ":/palette/icons/16577.svg"},  // Rehearsal marks
    {16551, ":/palette/icons/16551.svg"},  // Breath
    {32957, ":/palette/icons/32957.svg"},  // Edit the shape or position of notation object
    {16474, ":/palette/icons/16474.svg"},  // Time Signature 4/0
    {16475, ":/palette/icons/16475.svg"},  // Time Signature 2/0
    {16476, ":/palette/icons/16476.svg"},  // Time Signature
    {16477, ":/palette/icons/16477.svg"},  // Time Signature
    {16478, ":/palette/icons/16478.svg"},  // Time Signature
    {16479, ":/palette/icons/16479.svg"},  // Time Signature
    {16480, ":/palette/icons/16480.svg"},  // Time Signature
    {16481, ":/palette/icons/16481.svg"},  // Time Signature
    {16497, ":/palette/icons/16497.svg"},  // Time Signature (other)
    {16498, ":/palette/icons/16498.svg"},  // Duplet
    {16499, ":/palette/icons/16499.svg"},  // Triplet
    {16500, ":/palette/icons/16500.svg"},  // Quadruplet
    {16501, ":/palette/icons/16501.svg"},  // Quintuplet
    {16502, ":/palette/icons/16502.svg"},  // Sextuplet
    {16561, ":/palette/icons/16561.svg"},  // Septuplet
    {16503, ":/palette/icons/16503.svg"},  // Custom Rhythmic Group
    // End of the palette icons.
};

// The mouse cursors, each under its identifier.
const std::initializer_list<ImageEntry> kCursors = {
    // Palette cursors (written by tools/palette/MakePaletteIcons).
    {16434, ":/cursors/palettes/1AStacc_ins.cur"},  // Staccato, insertion
    {16946, ":/cursors/palettes/1AStacc_del.cur"},  // Staccato, deletion
    {16435, ":/cursors/palettes/1APortat_ins.cur"},  // Tenuto, insertion
    {16947, ":/cursors/palettes/1APortat_del.cur"},  // Tenuto, deletion
    {16436, ":/cursors/palettes/1ALegato_ins.cur"},  // Legato, insertion
    {16948, ":/cursors/palettes/1ALegato_del.cur"},  // Legato, deletion
    {16437, ":/cursors/palettes/1AAccent_ins.cur"},  // Accent, insertion
    {16949, ":/cursors/palettes/1AAccent_del.cur"},  // Accent, deletion
    {16438, ":/cursors/palettes/1AAccInv_ins.cur"},  // Soft Accent, insertion
    {16950, ":/cursors/palettes/1AAccInv_del.cur"},  // Soft Accent, deletion
    {16439, ":/cursors/palettes/1AFermat_ins.cur"},  // Fermata, insertion
    {16951, ":/cursors/palettes/1AFermat_del.cur"},  // Fermata, deletion
    {16440, ":/cursors/palettes/1ATrill_ins.cur"},  // Trill, insertion
    {16952, ":/cursors/palettes/1ATrill_del.cur"},  // Trill, deletion
    {16441, ":/cursors/palettes/1AMorden_ins.cur"},  // Mordent, insertion
    {16953, ":/cursors/palettes/1AMorden_del.cur"},  // Mordent, deletion
    {16442, ":/cursors/palettes/1AMorInv_ins.cur"},  // Inverted Mordent, insertion
    {16954, ":/cursors/palettes/1AMorInv_del.cur"},  // Inverted Mordent, deletion
    {16443, ":/cursors/palettes/1ATrem1_ins.cur"},  // Tremolo, insertion
    {16955, ":/cursors/palettes/1ATrem1_del.cur"},  // Tremolo, deletion
    {16444, ":/cursors/palettes/1ATrem2_ins.cur"},  // Tremolo, insertion
    {16956, ":/cursors/palettes/1ATrem2_del.cur"},  // Tremolo, deletion
    {16445, ":/cursors/palettes/1ATrem3_ins.cur"},  // Tremolo, insertion
    {16957, ":/cursors/palettes/1ATrem3_del.cur"},  // Tremolo, deletion
    {16446, ":/cursors/palettes/1ATrem4_ins.cur"},  // Tremolo, insertion
    {16958, ":/cursors/palettes/1ATrem4_del.cur"},  // Tremolo, deletion
    {16556, ":/cursors/palettes/1AArpgio_ins.cur"},  // Arpeggio, insertion
    {17068, ":/cursors/palettes/1AArpgio_del.cur"},  // Arpeggio, deletion
    {16557, ":/cursors/palettes/1AGlissndo_ins.cur"},  // Glissando, insertion
    {17069, ":/cursors/palettes/1AGlissndo_del.cur"},  // Glissando, deletion
    {16563, ":/cursors/palettes/1AExpression_ins.cur"},  // Expression, insertion
    {17075, ":/cursors/palettes/1AExpression_del.cur"},  // Expression, deletion
    {16564, ":/cursors/palettes/1AaTrem1_ins.cur"},  // Tremolo, insertion
    {17076, ":/cursors/palettes/1AaTrem1_del.cur"},  // Tremolo, deletion
    {16565, ":/cursors/palettes/1AaTrem2_ins.cur"},  // Tremolo, insertion
    {17077, ":/cursors/palettes/1AaTrem2_del.cur"},  // Tremolo, deletion
    {16566, ":/cursors/palettes/1AaTrem3_ins.cur"},  // Tremolo, insertion
    {17078, ":/cursors/palettes/1AaTrem3_del.cur"},  // Tremolo, deletion
    {16567, ":/cursors/palettes/1AaTrem4_ins.cur"},  // Tremolo, insertion
    {17079, ":/cursors/palettes/1AaTrem4_del.cur"},  // Tremolo, deletion
    {16456, ":/cursors/palettes/1BSIMPL_ins.cur"},  // Barline, insertion
    {16968, ":/cursors/palettes/1BSIMPL_del.cur"},  // Barline, deletion
    {16457, ":/cursors/palettes/1BDBL_ins.cur"},  // Double Barline, insertion
    {16969, ":/cursors/palettes/1BDBL_del.cur"},  // Double Barline, deletion
    {16458, ":/cursors/palettes/1BEND_ins.cur"},  // Ending Barline, insertion
    {16970, ":/cursors/palettes/1BEND_del.cur"},  // Ending Barline, deletion
    {16459, ":/cursors/palettes/1BRLEFT_ins.cur"},  // Left Repeat, insertion
    {16971, ":/cursors/palettes/1BRLEFT_del.cur"},  // Left Repeat, deletion
    {16460, ":/cursors/palettes/1BRRGHT_ins.cur"},  // Right Repeat, insertion
    {16972, ":/cursors/palettes/1BRRGHT_del.cur"},  // Right Repeat, deletion
    {16461, ":/cursors/palettes/1BRDBL_ins.cur"},  // Double Repeat, insertion
    {16973, ":/cursors/palettes/1BRDBL_del.cur"},  // Double Repeat, deletion
    {16462, ":/cursors/palettes/1BRDC_ins.cur"},  // Da Capo al Coda, insertion
    {16974, ":/cursors/palettes/1BRDC_del.cur"},  // Da Capo al Coda, deletion
    {16463, ":/cursors/palettes/1BRDCAF_ins.cur"},  // Da Capo Al Fine, insertion
    {16975, ":/cursors/palettes/1BRDCAF_del.cur"},  // Da Capo Al Fine, deletion
    {16464, ":/cursors/palettes/1BRDS_ins.cur"},  // Dal Segno al Coda, insertion
    {16976, ":/cursors/palettes/1BRDS_del.cur"},  // Dal Segno al Coda, deletion
    {16465, ":/cursors/palettes/1BRDCAS_ins.cur"},  // Da Capo Al Segno, insertion
    {16977, ":/cursors/palettes/1BRDCAS_del.cur"},  // Da Capo Al Segno, deletion
    {16466, ":/cursors/palettes/1BRFine_ins.cur"},  // Fine, insertion
    {16978, ":/cursors/palettes/1BRFine_del.cur"},  // Fine, deletion
    {16467, ":/cursors/palettes/1BRSegno_ins.cur"},  // Segno, insertion
    {16979, ":/cursors/palettes/1BRSegno_del.cur"},  // Segno, deletion
    {16468, ":/cursors/palettes/1BAREPB_ins.cur"},  // Start of alternative repetition, insertion
    {16980, ":/cursors/palettes/1BAREPB_del.cur"},  // Start of alternative repetition, deletion
    {16469, ":/cursors/palettes/1BAREPE_ins.cur"},  // End of alternative repetition, insertion
    {16981, ":/cursors/palettes/1BAREPE_del.cur"},  // End of alternative repetition, deletion
    {16470, ":/cursors/palettes/1ERdsaf_ins.cur"},  // Dal Segno al Fine, insertion
    {16982, ":/cursors/palettes/1ERdsaf_del.cur"},  // Dal Segno al Fine, deletion
    {16471, ":/cursors/palettes/1ERCoda_ins.cur"},  // Coda, insertion
    {16983, ":/cursors/palettes/1ERCoda_del.cur"},  // Coda, deletion
    {16472, ":/cursors/palettes/1ERToCod_ins.cur"},  // To Coda, insertion
    {16984, ":/cursors/palettes/1ERToCod_del.cur"},  // To Coda, deletion
    {16473, ":/cursors/palettes/1ERMea_ins.cur"},  // Repeat last measure, insertion
    {16985, ":/cursors/palettes/1ERMea_del.cur"},  // Repeat last measure, deletion
    {16559, ":/cursors/palettes/1br_dc_ins.cur"},  // Da Capo, insertion
    {17071, ":/cursors/palettes/1br_dc_del.cur"},  // Da Capo, deletion
    {16560, ":/cursors/palettes/1br_ds_ins.cur"},  // Dal Segno, insertion
    {17072, ":/cursors/palettes/1br_ds_del.cur"},  // Dal Segno, deletion
    {16447, ":/cursors/palettes/1CTREBL_ins.cur"},  // Treble Clef, insertion
    {16959, ":/cursors/palettes/1CTREBL_del.cur"},  // Treble Clef, deletion
    {16448, ":/cursors/palettes/1CBASS_ins.cur"},  // Bass Clef, insertion
    {16960, ":/cursors/palettes/1CBASS_del.cur"},  // Bass Clef, deletion
    {16449, ":/cursors/palettes/1CMEZZO_ins.cur"},  // Mezzosoprano Clef, insertion
    {16961, ":/cursors/palettes/1CMEZZO_del.cur"},  // Mezzosoprano Clef, deletion
    {16450, ":/cursors/palettes/1CALTO_ins.cur"},  // Alto Clef, insertion
    {16962, ":/cursors/palettes/1CALTO_del.cur"},  // Alto Clef, deletion
    {16451, ":/cursors/palettes/1CTENOR_ins.cur"},  // Tenor Clef, insertion
    {16963, ":/cursors/palettes/1CTENOR_del.cur"},  // Tenor Clef, deletion
    {16452, ":/cursors/palettes/1CTREBLA_ins.cur"},  // Ottava Alta, treble clef, insertion
    {16964, ":/cursors/palettes/1CTREBLA_del.cur"},  // Ottava Alta, treble clef, deletion
    {16453, ":/cursors/palettes/1CTREBLB_ins.cur"},  // Ottava Bassa, treble clef, insertion
    {16965, ":/cursors/palettes/1CTREBLB_del.cur"},  // Ottava Bassa, treble clef, deletion
    {16454, ":/cursors/palettes/1CBASSA_ins.cur"},  // Ottava Alta, bass clef, insertion
    {16966, ":/cursors/palettes/1CBASSA_del.cur"},  // Ottava Alta, bass clef, deletion
    {16455, ":/cursors/palettes/1CBASSB_ins.cur"},  // Ottava Bassa, bass clef, insertion
    {16967, ":/cursors/palettes/1CBASSB_del.cur"},  // Ottava Bassa, bass clef, deletion
    {16553, ":/cursors/palettes/1ECPERC_ins.cur"},  // Percussion Clef, insertion
    {17065, ":/cursors/palettes/1ECPERC_del.cur"},  // Percussion Clef, deletion
    {16504, ":/cursors/palettes/1DHarLft_ins.cur"},  // Crescendo hairpin, insertion
    {17016, ":/cursors/palettes/1DHarLft_del.cur"},  // Crescendo hairpin, deletion
    {16505, ":/cursors/palettes/1DHarRgt_ins.cur"},  // Decrescendo hairpin, insertion
    {17017, ":/cursors/palettes/1DHarRgt_del.cur"},  // Decrescendo hairpin, deletion
    {16506, ":/cursors/palettes/1DCresc_ins.cur"},  // Crescendo, insertion
    {17018, ":/cursors/palettes/1DCresc_del.cur"},  // Crescendo, deletion
    {16507, ":/cursors/palettes/1DDecres_ins.cur"},  // Decrescendo, insertion
    {17019, ":/cursors/palettes/1DDecres_del.cur"},  // Decrescendo, deletion
    {16508, ":/cursors/palettes/1Dppp_ins.cur"},  // ppp, insertion
    {17020, ":/cursors/palettes/1Dppp_del.cur"},  // ppp, deletion
    {16509, ":/cursors/palettes/1Dpp_ins.cur"},  // Pianissimo, insertion
    {17021, ":/cursors/palettes/1Dpp_del.cur"},  // Pianissimo, deletion
    {16510, ":/cursors/palettes/1Dp_ins.cur"},  // Piano, insertion
    {17022, ":/cursors/palettes/1Dp_del.cur"},  // Piano, deletion
    {16511, ":/cursors/palettes/1Dmp_ins.cur"},  // Mezzopiano, insertion
    {17023, ":/cursors/palettes/1Dmp_del.cur"},  // Mezzopiano, deletion
    {16512, ":/cursors/palettes/1Dmf_ins.cur"},  // Mezzoforte, insertion
    {17024, ":/cursors/palettes/1Dmf_del.cur"},  // Mezzoforte, deletion
    {16513, ":/cursors/palettes/1Df_ins.cur"},  // Forte, insertion
    {17025, ":/cursors/palettes/1Df_del.cur"},  // Forte, deletion
    {16514, ":/cursors/palettes/1Dff_ins.cur"},  // Fortissimo, insertion
    {17026, ":/cursors/palettes/1Dff_del.cur"},  // Fortissimo, deletion
    {16515, ":/cursors/palettes/1Dfff_ins.cur"},  // fff, insertion
    {17027, ":/cursors/palettes/1Dfff_del.cur"},  // fff, deletion
    {16516, ":/cursors/palettes/1EDsfp_ins.cur"},  // Sforzato, insertion
    {17028, ":/cursors/palettes/1EDsfp_del.cur"},  // Sforzato, deletion
    {16517, ":/cursors/palettes/1EDsfz_ins.cur"},  // Sforzando, insertion
    {17029, ":/cursors/palettes/1EDsfz_del.cur"},  // Sforzando, deletion
    {16554, ":/cursors/palettes/1Dpppp_ins.cur"},  // pppp, insertion
    {17066, ":/cursors/palettes/1Dpppp_del.cur"},  // pppp, deletion
    {16555, ":/cursors/palettes/1Dffff_ins.cur"},  // ffff, insertion
    {17067, ":/cursors/palettes/1Dffff_del.cur"},  // ffff, deletion
    {16526, ":/cursors/palettes/1ETRIT_ins.cur"},  // Ritenuto, insertion
    {17038, ":/cursors/palettes/1ETRIT_del.cur"},  // Ritenuto, deletion
    {16527, ":/cursors/palettes/1ETACCEL_ins.cur"},  // Accelerando, insertion
    {17039, ":/cursors/palettes/1ETACCEL_del.cur"},  // Accelerando, deletion
    {16528, ":/cursors/palettes/1ETMARK_ins.cur"},  // Metronome Mark, insertion
    {17040, ":/cursors/palettes/1ETMARK_del.cur"},  // Metronome Mark, deletion
    {16552, ":/cursors/palettes/1ETDECEL_ins.cur"},  // decel., insertion
    {17064, ":/cursors/palettes/1ETDECEL_del.cur"},  // decel., deletion
    {16530, ":/cursors/palettes/1ELyric_ins.cur"},  // Lyric, insertion
    {17042, ":/cursors/palettes/1ELyric_del.cur"},  // Lyric, deletion
    {16531, ":/cursors/palettes/1EGuch_ins.cur"},  // Guitar chord, insertion
    {17043, ":/cursors/palettes/1EGuch_del.cur"},  // Guitar chord, deletion
    {16532, ":/cursors/palettes/1EPEDP_ins.cur"},  // Pedal, insertion
    {17044, ":/cursors/palettes/1EPEDP_del.cur"},  // Pedal, deletion
    {16533, ":/cursors/palettes/1EPEDA_ins.cur"},  // Pedal, insertion
    {17045, ":/cursors/palettes/1EPEDA_del.cur"},  // Pedal, deletion
    {16534, ":/cursors/palettes/1EPEDV_ins.cur"},  // Pedal, insertion
    {17046, ":/cursors/palettes/1EPEDV_del.cur"},  // Pedal, deletion
    {16535, ":/cursors/palettes/1EPEDN_ins.cur"},  // Pedal, insertion
    {17047, ":/cursors/palettes/1EPEDN_del.cur"},  // Pedal, deletion
    {16536, ":/cursors/palettes/1ECIRC01_ins.cur"},  // Rehearsal mark 1, insertion
    {17048, ":/cursors/palettes/1ECIRC01_del.cur"},  // Rehearsal mark 1, deletion
    {16537, ":/cursors/palettes/1ECIRC02_ins.cur"},  // Rehearsal mark 2, insertion
    {17049, ":/cursors/palettes/1ECIRC02_del.cur"},  // Rehearsal mark 2, deletion
    {16538, ":/cursors/palettes/1ECIRC03_ins.cur"},  // Rehearsal mark 3, insertion
    {17050, ":/cursors/palettes/1ECIRC03_del.cur"},  // Rehearsal mark 3, deletion
    {16539, ":/cursors/palettes/1ECIRC04_ins.cur"},  // Rehearsal mark 4, insertion
    {17051, ":/cursors/palettes/1ECIRC04_del.cur"},  // Rehearsal mark 4, deletion
    {16540, ":/cursors/palettes/1ECIRC05_ins.cur"},  // Rehearsal mark 5, insertion
    {17052, ":/cursors/palettes/1ECIRC05_del.cur"},  // Rehearsal mark 5, deletion
    {16541, ":/cursors/palettes/1ECIRC06_ins.cur"},  // Rehearsal mark 6, insertion
    {17053, ":/cursors/palettes/1ECIRC06_del.cur"},  // Rehearsal mark 6, deletion
    {16542, ":/cursors/palettes/1ECIRC07_ins.cur"},  // Rehearsal mark 7, insertion
    {17054, ":/cursors/palettes/1ECIRC07_del.cur"},  // Rehearsal mark 7, deletion
    {16543, ":/cursors/palettes/1ECIRC08_ins.cur"},  // Rehearsal mark 8, insertion
    {17055, ":/cursors/palettes/1ECIRC08_del.cur"},  // Rehearsal mark 8, deletion
    {16544, ":/cursors/palettes/1ECIRC09_ins.cur"},  // Rehearsal mark 9, insertion
    {17056, ":/cursors/palettes/1ECIRC09_del.cur"},  // Rehearsal mark 9, deletion
    {16545, ":/cursors/palettes/1ECIRC10_ins.cur"},  // Rehearsal mark 10, insertion
    {17057, ":/cursors/palettes/1ECIRC10_del.cur"},  // Rehearsal mark 10, deletion
    {16546, ":/cursors/palettes/1EALT8A_ins.cur"},  // Ottava alto, insertion
    {17058, ":/cursors/palettes/1EALT8A_del.cur"},  // Ottava alto, deletion
    {16547, ":/cursors/palettes/1EALT8B_ins.cur"},  // Ottava basso, insertion
    {17059, ":/cursors/palettes/1EALT8B_del.cur"},  // Ottava basso, deletion
    {16548, ":/cursors/palettes/1EGRUPP_ins.cur"},  // Turn, insertion
    {17060, ":/cursors/palettes/1EGRUPP_del.cur"},  // Turn, deletion
    {16549, ":/cursors/palettes/1EBOWGUP_ins.cur"},  // Down Bow, insertion
    {17061, ":/cursors/palettes/1EBOWGUP_del.cur"},  // Down Bow, deletion
    {16550, ":/cursors/palettes/1EBOWGDN_ins.cur"},  // Up Bow, insertion
    {17062, ":/cursors/palettes/1EBOWGDN_del.cur"},  // Up Bow, deletion
    {16551, ":/cursors/palettes/1EBREATH_ins.cur"},  // Breath, insertion
    {17063, ":/cursors/palettes/1EBREATH_del.cur"},  // Breath, deletion
    {16409, ":/cursors/palettes/1NCLUST_ins.cur"},  // Cluster, insertion
    {16921, ":/cursors/palettes/1NCLUST_del.cur"},  // Cluster, deletion
    {16414, ":/cursors/palettes/1NTIE_ins.cur"},  // Tie, insertion
    {16926, ":/cursors/palettes/1NTIE_del.cur"},  // Tie, deletion
    {16415, ":/cursors/palettes/1NTIEMU_ins.cur"},  // Multiple Tie, insertion
    {16927, ":/cursors/palettes/1NTIEMU_del.cur"},  // Multiple Tie, deletion
    {16416, ":/cursors/palettes/1NACCS_ins.cur"},  // Sharp, insertion
    {16928, ":/cursors/palettes/1NACCS_del.cur"},  // Sharp, deletion
    {16417, ":/cursors/palettes/1NACCSD_ins.cur"},  // Double Sharp, insertion
    {16929, ":/cursors/palettes/1NACCSD_del.cur"},  // Double Sharp, deletion
    {16418, ":/cursors/palettes/1NACCF_ins.cur"},  // Flat, insertion
    {16930, ":/cursors/palettes/1NACCF_del.cur"},  // Flat, deletion
    {16419, ":/cursors/palettes/1NACCFD_ins.cur"},  // Double Flat, insertion
    {16931, ":/cursors/palettes/1NACCFD_del.cur"},  // Double Flat, deletion
    {16420, ":/cursors/palettes/1NACCN_ins.cur"},  // Natural, insertion
    {16932, ":/cursors/palettes/1NACCN_del.cur"},  // Natural, deletion
    {16432, ":/cursors/palettes/1NDOT_ins.cur"},  // Dot, insertion
    {16944, ":/cursors/palettes/1NDOT_del.cur"},  // Dot, deletion
    {16433, ":/cursors/palettes/1NDotDbl_ins.cur"},  // Double Dot, insertion
    {16945, ":/cursors/palettes/1NDotDbl_del.cur"},  // Double Dot, deletion
    {16422, ":/cursors/palettes/1RR000_ins.cur"},  // Rest 2/1, insertion
    {16934, ":/cursors/palettes/1RR000_del.cur"},  // Rest 2/1, deletion
    {16423, ":/cursors/palettes/1RR001_ins.cur"},  // Rest 1/1, insertion
    {16935, ":/cursors/palettes/1RR001_del.cur"},  // Rest 1/1, deletion
    {16424, ":/cursors/palettes/1RR002_ins.cur"},  // Rest 1/2, insertion
    {16936, ":/cursors/palettes/1RR002_del.cur"},  // Rest 1/2, deletion
    {16425, ":/cursors/palettes/1RR004_ins.cur"},  // Rest 1/4, insertion
    {16937, ":/cursors/palettes/1RR004_del.cur"},  // Rest 1/4, deletion
    {16426, ":/cursors/palettes/1RR008_ins.cur"},  // Rest 1/8, insertion
    {16938, ":/cursors/palettes/1RR008_del.cur"},  // Rest 1/8, deletion
    {16427, ":/cursors/palettes/1RR016_ins.cur"},  // Rest 1/16, insertion
    {16939, ":/cursors/palettes/1RR016_del.cur"},  // Rest 1/16, deletion
    {16428, ":/cursors/palettes/1RR032_ins.cur"},  // Rest 1/32, insertion
    {16940, ":/cursors/palettes/1RR032_del.cur"},  // Rest 1/32, deletion
    {16429, ":/cursors/palettes/1RR064_ins.cur"},  // Rest 1/64, insertion
    {16941, ":/cursors/palettes/1RR064_del.cur"},  // Rest 1/64, deletion
    {16430, ":/cursors/palettes/1RR128_ins.cur"},  // Rest 1/128, insertion
    {16942, ":/cursors/palettes/1RR128_del.cur"},  // Rest 1/128, deletion
    {16431, ":/cursors/palettes/1RCUSTM_ins.cur"},  // Multiple-measure Rest, insertion
    {16943, ":/cursors/palettes/1RCUSTM_del.cur"},  // Multiple-measure Rest, deletion
    {16498, ":/cursors/palettes/1G23_ins.cur"},  // Duplet, insertion
    {17010, ":/cursors/palettes/1G23_del.cur"},  // Duplet, deletion
    {16499, ":/cursors/palettes/1G32_ins.cur"},  // Triplet, insertion
    {17011, ":/cursors/palettes/1G32_del.cur"},  // Triplet, deletion
    {16500, ":/cursors/palettes/1G43_ins.cur"},  // Quadruplet, insertion
    {17012, ":/cursors/palettes/1G43_del.cur"},  // Quadruplet, deletion
    {16501, ":/cursors/palettes/1G54_ins.cur"},  // Quintuplet, insertion
    {17013, ":/cursors/palettes/1G54_del.cur"},  // Quintuplet, deletion
    {16502, ":/cursors/palettes/1G64_ins.cur"},  // Sextuplet, insertion
    {17014, ":/cursors/palettes/1G64_del.cur"},  // Sextuplet, deletion
    {16503, ":/cursors/palettes/1GMN_ins.cur"},  // Custom Rhythmic Group, insertion
    {17015, ":/cursors/palettes/1GMN_del.cur"},  // Custom Rhythmic Group, deletion
    {16561, ":/cursors/palettes/1G72_ins.cur"},  // Septuplet, insertion
    {17073, ":/cursors/palettes/1G72_del.cur"},  // Septuplet, deletion
    {16474, ":/cursors/palettes/1SC_ins.cur"},  // Time Signature, common time, insertion
    {16986, ":/cursors/palettes/1SC_del.cur"},  // Time Signature, common time, deletion
    {16475, ":/cursors/palettes/1SCX_ins.cur"},  // Time Signature, cut time, insertion
    {16987, ":/cursors/palettes/1SCX_del.cur"},  // Time Signature, cut time, deletion
    {16476, ":/cursors/palettes/1S22_ins.cur"},  // Time Signature 2/2, insertion
    {16988, ":/cursors/palettes/1S22_del.cur"},  // Time Signature 2/2, deletion
    {16477, ":/cursors/palettes/1S24_ins.cur"},  // Time Signature 2/4, insertion
    {16989, ":/cursors/palettes/1S24_del.cur"},  // Time Signature 2/4, deletion
    {16478, ":/cursors/palettes/1S34_ins.cur"},  // Time Signature 3/4, insertion
    {16990, ":/cursors/palettes/1S34_del.cur"},  // Time Signature 3/4, deletion
    {16479, ":/cursors/palettes/1S44_ins.cur"},  // Time Signature 4/4, insertion
    {16991, ":/cursors/palettes/1S44_del.cur"},  // Time Signature 4/4, deletion
    {16480, ":/cursors/palettes/1S38_ins.cur"},  // Time Signature 3/8, insertion
    {16992, ":/cursors/palettes/1S38_del.cur"},  // Time Signature 3/8, deletion
    {16481, ":/cursors/palettes/1S68_ins.cur"},  // Time Signature 6/8, insertion
    {16993, ":/cursors/palettes/1S68_del.cur"},  // Time Signature 6/8, deletion
    {16497, ":/cursors/palettes/1SCUSTM_ins.cur"},  // Time Signature, custom, insertion
    {17009, ":/cursors/palettes/1SCUSTM_del.cur"},  // Time Signature, custom, deletion
    {16482, ":/cursors/palettes/1SSharp0_ins.cur"},  // C Major / A Minor, insertion
    {16994, ":/cursors/palettes/1SSharp0_del.cur"},  // C Major / A Minor, deletion
    {16483, ":/cursors/palettes/1SSharp1_ins.cur"},  // G Major / E Minor, insertion
    {16995, ":/cursors/palettes/1SSharp1_del.cur"},  // G Major / E Minor, deletion
    {16484, ":/cursors/palettes/1SSharp2_ins.cur"},  // D Major / B Minor, insertion
    {16996, ":/cursors/palettes/1SSharp2_del.cur"},  // D Major / B Minor, deletion
    {16485, ":/cursors/palettes/1SSharp3_ins.cur"},  // A Major / F# Minor, insertion
    {16997, ":/cursors/palettes/1SSharp3_del.cur"},  // A Major / F# Minor, deletion
    {16486, ":/cursors/palettes/1SSharp4_ins.cur"},  // E Major / C# Minor, insertion
    {16998, ":/cursors/palettes/1SSharp4_del.cur"},  // E Major / C# Minor, deletion
    {16487, ":/cursors/palettes/1SSharp5_ins.cur"},  // B Major / G# Minor, insertion
    {16999, ":/cursors/palettes/1SSharp5_del.cur"},  // B Major / G# Minor, deletion
    {16488, ":/cursors/palettes/1SSharp6_ins.cur"},  // F# Major / D# Minor, insertion
    {17000, ":/cursors/palettes/1SSharp6_del.cur"},  // F# Major / D# Minor, deletion
    {16489, ":/cursors/palettes/1SSharp7_ins.cur"},  // C# Major / A# Minor, insertion
    {17001, ":/cursors/palettes/1SSharp7_del.cur"},  // C# Major / A# Minor, deletion
    {16490, ":/cursors/palettes/1SFlat1_ins.cur"},  // F Major / D Minor, insertion
    {17002, ":/cursors/palettes/1SFlat1_del.cur"},  // F Major / D Minor, deletion
    {16491, ":/cursors/palettes/1SFlat2_ins.cur"},  // Bb Major / G Minor, insertion
    {17003, ":/cursors/palettes/1SFlat2_del.cur"},  // Bb Major / G Minor, deletion
    {16492, ":/cursors/palettes/1SFlat3_ins.cur"},  // Eb Major / C Minor, insertion
    {17004, ":/cursors/palettes/1SFlat3_del.cur"},  // Eb Major / C Minor, deletion
    {16493, ":/cursors/palettes/1SFlat4_ins.cur"},  // Ab Major / F Minor, insertion
    {17005, ":/cursors/palettes/1SFlat4_del.cur"},  // Ab Major / F Minor, deletion
    {16494, ":/cursors/palettes/1SFlat5_ins.cur"},  // Db Major / Bb Minor, insertion
    {17006, ":/cursors/palettes/1SFlat5_del.cur"},  // Db Major / Bb Minor, deletion
    {16495, ":/cursors/palettes/1SFlat6_ins.cur"},  // Gb Major / Eb Minor, insertion
    {17007, ":/cursors/palettes/1SFlat6_del.cur"},  // Gb Major / Eb Minor, deletion
    {16496, ":/cursors/palettes/1SFlat7_ins.cur"},  // Cb Major / Ab Minor, insertion
    {17008, ":/cursors/palettes/1SFlat7_del.cur"},  // Cb Major / Ab Minor, deletion
    {16518, ":/cursors/palettes/1TLento_ins.cur"},  // Lento, insertion
    {17030, ":/cursors/palettes/1TLento_del.cur"},  // Lento, deletion
    {16519, ":/cursors/palettes/1TLargo_ins.cur"},  // Largo, insertion
    {17031, ":/cursors/palettes/1TLargo_del.cur"},  // Largo, deletion
    {16520, ":/cursors/palettes/1TAdagio_ins.cur"},  // Adagio, insertion
    {17032, ":/cursors/palettes/1TAdagio_del.cur"},  // Adagio, deletion
    {16521, ":/cursors/palettes/1TAndant_ins.cur"},  // Andante, insertion
    {17033, ":/cursors/palettes/1TAndant_del.cur"},  // Andante, deletion
    {16522, ":/cursors/palettes/1TAllegr_ins.cur"},  // Allegro, insertion
    {17034, ":/cursors/palettes/1TAllegr_del.cur"},  // Allegro, deletion
    {16523, ":/cursors/palettes/1TAllegt_ins.cur"},  // Allegretto, insertion
    {17035, ":/cursors/palettes/1TAllegt_del.cur"},  // Allegretto, deletion
    {16524, ":/cursors/palettes/1TPresto_ins.cur"},  // Presto, insertion
    {17036, ":/cursors/palettes/1TPresto_del.cur"},  // Presto, deletion
    {16525, ":/cursors/palettes/1TPresti_ins.cur"},  // Prestissimo, insertion
    {17037, ":/cursors/palettes/1TPresti_del.cur"},  // Prestissimo, deletion
    {16562, ":/cursors/palettes/1TATempo_ins.cur"},  // a tempo, insertion
    {17074, ":/cursors/palettes/1TATempo_del.cur"},  // a tempo, deletion
    {16529, ":/cursors/palettes/1EText_ins.cur"},  // Text, Rehearsal marks, insertion
    {16577, ":/cursors/palettes/1EText_ins.cur"},  // Text, Rehearsal marks, insertion
    {16833, ":/cursors/palettes/1EText_ins.cur"},  // Text, Rehearsal marks, insertion
    {17041, ":/cursors/palettes/1EText_del.cur"},  // Text, Rehearsal marks, deletion
    {17089, ":/cursors/palettes/1EText_del.cur"},  // Text, Rehearsal marks, deletion
    {16558, ":/cursors/palettes/id_ins1__ins.cur"},  // Fortepiano, insertion
    {17070, ":/cursors/palettes/1Dfp_del.cur"},  // Fortepiano, deletion
    {16576, ":/cursors/palettes/ProgramChange_insUP.cur"},  // Program change up, insertion
    {17088, ":/cursors/palettes/ProgramChange_delUP.cur"},  // Program change up, deletion
    {20021, ":/cursors/palettes/ProgramChange_insDOWN.cur"},  // Program change down, insertion
    {20022, ":/cursors/palettes/ProgramChange_delDOWN.cur"},  // Program change down, deletion
    {20011, ":/cursors/palettes/1ecirc_a_ins.cur"},  // Circled A, insertion
    {20001, ":/cursors/palettes/1ECIRC_A_del.cur"},  // Circled A, deletion
    {20012, ":/cursors/palettes/1ecirc_b_ins.cur"},  // Circled B, insertion
    {20002, ":/cursors/palettes/1ECIRC_B_del.cur"},  // Circled B, deletion
    {20013, ":/cursors/palettes/1ecirc_c_ins.cur"},  // Circled C, insertion
    {20003, ":/cursors/palettes/1ECIRC_C_del.cur"},  // Circled C, deletion
    {20014, ":/cursors/palettes/1ecirc_d_ins.cur"},  // Circled D, insertion
    {20004, ":/cursors/palettes/1ECIRC_D_del.cur"},  // Circled D, deletion
    {20015, ":/cursors/palettes/1ecirc_e_ins.cur"},  // Circled E, insertion
    {20005, ":/cursors/palettes/1ECIRC_E_del.cur"},  // Circled E, deletion
    {20016, ":/cursors/palettes/1ecirc_f_ins.cur"},  // Circled F, insertion
    {20006, ":/cursors/palettes/1ECIRC_F_del.cur"},  // Circled F, deletion
    {20017, ":/cursors/palettes/1ecirc_g_ins.cur"},  // Circled G, insertion
    {20007, ":/cursors/palettes/1ECIRC_G_del.cur"},  // Circled G, deletion
    {20018, ":/cursors/palettes/1ecirc_h_ins.cur"},  // Circled H, insertion
    {20008, ":/cursors/palettes/1ECIRC_H_del.cur"},  // Circled H, deletion
    {20019, ":/cursors/palettes/1ecirc_i_ins.cur"},  // Circled I, insertion
    {20009, ":/cursors/palettes/1ECIRC_I_del.cur"},  // Circled I, deletion
    {20020, ":/cursors/palettes/1ecirc_j_ins.cur"},  // Circled J, insertion
    {20010, ":/cursors/palettes/1ECIRC_J_del.cur"},  // Circled J, deletion
    {16400, ":/cursors/palettes/1NN000_ins.cur"},  // Note 2/1, stem up, insertion
    {16912, ":/cursors/palettes/1NN000_del.cur"},  // Note 2/1, stem up, deletion
    {16401, ":/cursors/palettes/1NN001_ins.cur"},  // Note 1/1, stem up, insertion
    {16913, ":/cursors/palettes/1NN001_del.cur"},  // Note 1/1, stem up, deletion
    {16402, ":/cursors/palettes/1NN002_ins.cur"},  // Note 1/2, stem up, insertion
    {16914, ":/cursors/palettes/1NN002_del.cur"},  // Note 1/2, stem up, deletion
    {16403, ":/cursors/palettes/1NN004_ins.cur"},  // Note 1/4, stem up, insertion
    {16915, ":/cursors/palettes/1NN004_del.cur"},  // Note 1/4, stem up, deletion
    {16404, ":/cursors/palettes/1NN008_ins.cur"},  // Note 1/8, stem up, insertion
    {16916, ":/cursors/palettes/1NN008_del.cur"},  // Note 1/8, stem up, deletion
    {16405, ":/cursors/palettes/1NN016_ins.cur"},  // Note 1/16, stem up, insertion
    {16917, ":/cursors/palettes/1NN016_del.cur"},  // Note 1/16, stem up, deletion
    {16406, ":/cursors/palettes/1NN032_ins.cur"},  // Note 1/32, stem up, insertion
    {16918, ":/cursors/palettes/1NN032_del.cur"},  // Note 1/32, stem up, deletion
    {16407, ":/cursors/palettes/1NN064_ins.cur"},  // Note 1/64, stem up, insertion
    {16919, ":/cursors/palettes/1NN064_del.cur"},  // Note 1/64, stem up, deletion
    {16408, ":/cursors/palettes/1NN128_ins.cur"},  // Note 1/128, stem up, insertion
    {16920, ":/cursors/palettes/1NN128_del.cur"},  // Note 1/128, stem up, deletion
    {17172, ":/cursors/palettes/2NN008_ins.cur"},  // Note 1/8, stem up, right beam, insertion
    {17684, ":/cursors/palettes/2NN008_del.cur"},  // Note 1/8, stem up, right beam, deletion
    {17173, ":/cursors/palettes/2NN016_ins.cur"},  // Note 1/16, stem up, right beam, insertion
    {17685, ":/cursors/palettes/2NN016_del.cur"},  // Note 1/16, stem up, right beam, deletion
    {17174, ":/cursors/palettes/2NN032_ins.cur"},  // Note 1/32, stem up, right beam, insertion
    {17686, ":/cursors/palettes/2NN032_del.cur"},  // Note 1/32, stem up, right beam, deletion
    {17175, ":/cursors/palettes/2NN064_ins.cur"},  // Note 1/64, stem up, right beam, insertion
    {17687, ":/cursors/palettes/2NN064_del.cur"},  // Note 1/64, stem up, right beam, deletion
    {17176, ":/cursors/palettes/2NN128_ins.cur"},  // Note 1/128, stem up, right beam, insertion
    {17688, ":/cursors/palettes/2NN128_del.cur"},  // Note 1/128, stem up, right beam, deletion
    {17236, ":/cursors/palettes/3NN008_ins.cur"},  // Note 1/8, stem up, middle beam, insertion
    {17748, ":/cursors/palettes/3NN008_del.cur"},  // Note 1/8, stem up, middle beam, deletion
    {17237, ":/cursors/palettes/3NN016_ins.cur"},  // Note 1/16, stem up, middle beam, insertion
    {17749, ":/cursors/palettes/3NN016_del.cur"},  // Note 1/16, stem up, middle beam, deletion
    {17238, ":/cursors/palettes/3NN032_ins.cur"},  // Note 1/32, stem up, middle beam, insertion
    {17750, ":/cursors/palettes/3NN032_del.cur"},  // Note 1/32, stem up, middle beam, deletion
    {17239, ":/cursors/palettes/3NN064_ins.cur"},  // Note 1/64, stem up, middle beam, insertion
    {17751, ":/cursors/palettes/3NN064_del.cur"},  // Note 1/64, stem up, middle beam, deletion
    {17240, ":/cursors/palettes/3NN128_ins.cur"},  // Note 1/128, stem up, middle beam, insertion
    {17752, ":/cursors/palettes/3NN128_del.cur"},  // Note 1/128, stem up, middle beam, deletion
    {17300, ":/cursors/palettes/4NN008_ins.cur"},  // Note 1/8, stem up, left beam, insertion
    {17812, ":/cursors/palettes/4NN008_del.cur"},  // Note 1/8, stem up, left beam, deletion
    {17301, ":/cursors/palettes/4NN016_ins.cur"},  // Note 1/16, stem up, left beam, insertion
    {17813, ":/cursors/palettes/4NN016_del.cur"},  // Note 1/16, stem up, left beam, deletion
    {17302, ":/cursors/palettes/4NN032_ins.cur"},  // Note 1/32, stem up, left beam, insertion
    {17814, ":/cursors/palettes/4NN032_del.cur"},  // Note 1/32, stem up, left beam, deletion
    {17303, ":/cursors/palettes/4NN064_ins.cur"},  // Note 1/64, stem up, left beam, insertion
    {17815, ":/cursors/palettes/4NN064_del.cur"},  // Note 1/64, stem up, left beam, deletion
    {17304, ":/cursors/palettes/4NN128_ins.cur"},  // Note 1/128, stem up, left beam, insertion
    {17816, ":/cursors/palettes/4NN128_del.cur"},  // Note 1/128, stem up, left beam, deletion
    {18450, ":/cursors/palettes/5NN002_ins.cur"},  // Note 1/2, stem down, insertion
    {18451, ":/cursors/palettes/5NN004_ins.cur"},  // Note 1/4, stem down, insertion
    {18452, ":/cursors/palettes/5NN008_ins.cur"},  // Note 1/8, stem down, insertion
    {18453, ":/cursors/palettes/5NN016_ins.cur"},  // Note 1/16, stem down, insertion
    {18454, ":/cursors/palettes/5NN032_ins.cur"},  // Note 1/32, stem down, insertion
    {18455, ":/cursors/palettes/5NN064_ins.cur"},  // Note 1/64, stem down, insertion
    {18456, ":/cursors/palettes/5NN128_ins.cur"},  // Note 1/128, stem down, insertion
    {19220, ":/cursors/palettes/6NN008_ins.cur"},  // Note 1/8, stem down, right beam, insertion
    {19221, ":/cursors/palettes/6NN016_ins.cur"},  // Note 1/16, stem down, right beam, insertion
    {19222, ":/cursors/palettes/6NN032_ins.cur"},  // Note 1/32, stem down, right beam, insertion
    {19223, ":/cursors/palettes/6NN064_ins.cur"},  // Note 1/64, stem down, right beam, insertion
    {19224, ":/cursors/palettes/6NN128_ins.cur"},  // Note 1/128, stem down, right beam, insertion
    {19284, ":/cursors/palettes/7NN008_ins.cur"},  // Note 1/8, stem down, middle beam, insertion
    {19285, ":/cursors/palettes/7NN016_ins.cur"},  // Note 1/16, stem down, middle beam, insertion
    {19286, ":/cursors/palettes/7NN032_ins.cur"},  // Note 1/32, stem down, middle beam, insertion
    {19287, ":/cursors/palettes/7NN064_ins.cur"},  // Note 1/64, stem down, middle beam, insertion
    {19288, ":/cursors/palettes/7NN128_ins.cur"},  // Note 1/128, stem down, middle beam, insertion
    {19348, ":/cursors/palettes/8NN008_ins.cur"},  // Note 1/8, stem down, left beam, insertion
    {19349, ":/cursors/palettes/8NN016_ins.cur"},  // Note 1/16, stem down, left beam, insertion
    {19350, ":/cursors/palettes/8NN032_ins.cur"},  // Note 1/32, stem down, left beam, insertion
    {19351, ":/cursors/palettes/8NN064_ins.cur"},  // Note 1/64, stem down, left beam, insertion
    {19352, ":/cursors/palettes/8NN128_ins.cur"},  // Note 1/128, stem down, left beam, insertion
    {342, ":/cursors/palettes/hand1.cur"},  // Hand
    {343, ":/cursors/palettes/hand2.cur"},  // Hand, grasping
    {165, ":/cursors/palettes/Paste.cur"},  // Paste
    {19353, ":/cursors/palettes/SelBmp.cur"},  // Select
    {20602, ":/cursors/palettes/DelAny.cur"},  // Delete
    {20603, ":/cursors/palettes/Zoom.cur"},  // Zoom
    {212, ":/cursors/palettes/Shape.cur"},  // Shape
    {221, ":/cursors/palettes/GRCT.cur"},  // Controller pencil
    {20607, ":/cursors/palettes/HidSym.cur"},  // Hidden symbols
    {292, ":/cursors/palettes/cursor1.cur"},  // Cross-hair
    {20601, ":/cursors/palettes/SArrows.cur"},  // (no image)
    {219, ":/cursors/palettes/PBSelect.cur"},  // (no image)
    {20604, ":/cursors/palettes/SHIF.cur"},  // Shift
    {20605, ":/cursors/palettes/ZoomVert.cur"},  // Zoom vertically
    {20606, ":/cursors/palettes/ZoomHorz.cur"},  // Zoom horizontally
    {248, ":/cursors/palettes/MidiShuttle.cur"},  // MIDI shuttle
    {1024, ":/cursors/palettes/BUT_D.cur"},  // Dot
    {1025, ":/cursors/palettes/BUT_X.cur"},  // Cross
    {1026, ":/cursors/palettes/BUT_T1.cur"},  // Arc from a square
    {1039, ":/cursors/palettes/BUT_T2.cur"},  // Arc to an arrow
    // End of the palette cursors.
};

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList()
{
    for (const ImageEntry& entry : kBitmaps)
        SetBitmapPath(entry.id, entry.path);
    for (const ImageEntry& entry : kCursors)
        SetCursorPath(entry.id, entry.path);
}

const char* CBitmapList::PathIn(const PathMap& map, unsigned int id)
{
    const auto found = map.find(id);
    return found != map.end() ? found->second.constData() : "";
}

const char* CBitmapList::GetBitmapPath(unsigned int id) const
{
    return PathIn(m_bitmaps, id);
}

bool CBitmapList::HasBitmap(unsigned int id) const
{
    if (id == 0)
        return false;
    const char* path = GetBitmapPath(id);
    return *path != '\0' && QFile::exists(QString::fromUtf8(path));
}

const char* CBitmapList::GetCursorPath(unsigned int id) const
{
    return PathIn(m_cursors, id);
}

void CBitmapList::SetBitmapPath(unsigned int id, const char* path)
{
    m_bitmaps[id] = QByteArray(path != nullptr ? path : "");
}

void CBitmapList::SetCursorPath(unsigned int id, const char* path)
{
    m_cursors[id] = QByteArray(path != nullptr ? path : "");
}

} // namespace qn
