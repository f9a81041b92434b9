// The editor's mode bits and the palette commands that chord stems and
// tablature stems and notes answer (IsOperationRealizable, GetMainCommand
// and the sub-commands).
#pragma once

namespace qn::stemcommands {

// Mode bits besides CChunk's insert and delete modes.
inline constexpr unsigned kModeStem = 0x100;
inline constexpr unsigned kModeNote = 0x400;
inline constexpr unsigned kModeNoCommand = 0x10000;

// Commands.
inline constexpr unsigned kNoteCommandBase = 16399;  // + value: "Note 2/1" 16400 ... "Note 1/128" 16408
inline constexpr unsigned kFirstNoteCommand = 16400;
inline constexpr unsigned kQuarterNoteCommand = 16403;
inline constexpr unsigned kLastNoteCommand = 16408;
inline constexpr unsigned kClusterCommand = 16409;
inline constexpr unsigned kRightBeamCommand = 16410;
inline constexpr unsigned kMiddleBeamCommand = 16411;
inline constexpr unsigned kLeftBeamCommand = 16412;
inline constexpr unsigned kMultipleTieCommand = 16415;
inline constexpr unsigned kDotCommand = 16432;
inline constexpr unsigned kDoubleDotCommand = 16433;
inline constexpr unsigned kFirstArticulationCommand = 16434;
inline constexpr unsigned kLegatoCommand = 16436;
inline constexpr unsigned kLastArticulationCommand = 16446;
inline constexpr unsigned kFirstTupletCommand = 16498;
inline constexpr unsigned kLastTupletCommand = 16507;
inline constexpr unsigned kSforzatoCommand = 16516;
inline constexpr unsigned kSforzandoCommand = 16517;
inline constexpr unsigned kFirstBowingCommand = 16546;
inline constexpr unsigned kLastBowingCommand = 16550;
inline constexpr unsigned kTupletCommand = 16561;
inline constexpr unsigned kFirstTremoloCommand = 16564;
inline constexpr unsigned kLastTremoloCommand = 16567;

} // namespace qn::stemcommands
