// The sample game: a program of our own that the setup takes for Rainbow Six, because its header
// carries the accepted values. A team finds its way through a building to the hostage, and the
// debriefing depends on every step, so that it shows whether recompiled code did the same work:
// recursion, switches, indirect calls, 64-bit and floating-point arithmetic.

#include <stdint.h>
#include <windows.h>

#include "routines.h"

enum { kRows = 7, kColumns = 24, kFarAway = 999 };

// '#' is a wall, 'T' a terrorist and 'H' the hostage; the rest is floor. The team starts top left.
#ifdef MISSION_PACK
static const char kTitle[] = "Sample mission pack (not Eagle Watch)";
static const char kBuilding[kRows][kColumns] = {
    "########################",  //
    "#..,,#..T..**..#..T,,..#",  //
    "###.,#.######..#.####*.#",  //
    "#T...#.,,T..#,.#./H.#.T#",  //
    "#.#########.#.T######..#",  //
    "#..**..T.,,.#....,,..T.#",  //
    "########################",
};
#else
static const char kTitle[] = "Sample game (not Rainbow Six)";
static const char kBuilding[kRows][kColumns] = {
    "########################",  //
    "#..,,..T..#..**..T.,,..#",  //
    "#.######..#.########.#.#",  //
    "#..T*..#,.T.#..H.*.#.#T#",  //
    "######.######.####.#.#.#",  //
    "#..,,..T....#..,T.....,#",  //
    "########################",
};
#endif

typedef struct {
  int row, column;
} Place;

typedef struct {
  Place place;
  int steps, noise, shots;
  double exposure;
  uint64_t luck;
} Team;

static const Place kMoves[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
enum { kMoveCount = sizeof kMoves / sizeof *kMoves };

static int steps_to_hostage[kRows][kColumns];

static Place Moved(Place place, int move) {
  return (Place){place.row + kMoves[move].row, place.column + kMoves[move].column};
}

static char TileAt(Place place) { return kBuilding[place.row][place.column]; }
static int* StepsFrom(Place place) { return &steps_to_hostage[place.row][place.column]; }

static void Flood(Place place, int steps) {
  if (TileAt(place) == '#' || *StepsFrom(place) <= steps) return;
  *StepsFrom(place) = steps;
  for (int move = 0; move < kMoveCount; ++move) Flood(Moved(place, move), steps + 1);
}

static Place FindHostage(void) {
  int cell = 0;
  while (kBuilding[cell / kColumns][cell % kColumns] != 'H') ++cell;
  return (Place){cell / kColumns, cell % kColumns};
}

// A linear congruential generator, with Knuth's constants.
static uint32_t Roll(Team* team, uint32_t sides) {
  team->luck = team->luck * 6364136223846793005u + 1442695040888963407u;
  return (uint32_t)(team->luck >> 32) % sides;
}

static double Distance(Place from, Place to) {
  const double rows = to.row - from.row;
  const double columns = to.column - from.column;
  return __builtin_sqrt(rows * rows + columns * columns);
}

static void FirePistol(Team* team) {
  do ++team->shots;
  while (Roll(team, 3) != 0);
}

static void FireBurst(Team* team) {
  team->shots += 3;
  team->noise += (int)(team->exposure * 1.5f);
}

static void ThrowFlashbang(Team* team) {
  team->noise += 20;
  if (team->exposure > 2.25) team->exposure /= 3;
}

static void (*const kTactics[])(Team*) = {FirePistol, FireBurst, ThrowFlashbang};

static void MeetChance(Team* team) {
  switch (Roll(team, 8)) {
    case 0: team->noise -= team->noise / 4; break;
    case 1: team->noise += (int8_t)team->luck >> 6; break;
    case 2: team->exposure *= 0.875; break;
    case 3: team->exposure += __builtin_fabs(team->noise * -0.01); break;
    case 4: team->luck ^= (uint64_t)(int64_t)(team->exposure * 1e12); break;
    case 5: team->luck -= (uint64_t)((int64_t)team->noise * -team->steps); break;
    default: break;
  }
}

static void Advance(Team* team, Place hostage) {
  int move = 0;
  while (*StepsFrom(Moved(team->place, move)) >= *StepsFrom(team->place)) ++move;
  team->place = Moved(team->place, move);
  team->steps += 1;
  team->noise += StepNoise(TileAt(team->place));
  team->exposure += team->noise / (1 + Distance(team->place, hostage));
  if (TileAt(team->place) == 'T') kTactics[Roll(team, sizeof kTactics / sizeof *kTactics)](team);
  MeetChance(team);
}

static char* AppendText(char* end, const char* text) {
  const size_t length = TextLength(text);
  CopyBytes(end, text, length);
  return end + length;
}

static char* AppendNumber(char* end, uint32_t number) {
  if (number >= 10) end = AppendNumber(end, number / 10);
  *end = (char)('0' + number % 10);
  return end + 1;
}

static BOOL Debrief(const Team* team) {
  char line[200];
  char* end = AppendText(line, kTitle);
  end = AppendNumber(AppendText(end, ": hostage reached in "), team->steps);
  end = AppendNumber(AppendText(end, " steps, shots "), team->shots);
  end = AppendNumber(AppendText(end, ", noise "), team->noise);
  end = AppendNumber(AppendText(end, ", score "), (int)(1e7 / team->exposure));
  end = AppendNumber(AppendText(end, ", luck "), (uint32_t)team->luck);
  end = AppendText(end, ".\r\n");
  DWORD written = 0;
  return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, end - line, &written, NULL);
}

__attribute__((section(".text.entry"))) void Start(void) {
  const Place hostage = FindHostage();
  FillWords(steps_to_hostage, kFarAway, kRows * kColumns);
  Flood(hostage, 0);

  Team team = {.place = {1, 1}, .luck = 1998};
  while (TileAt(team.place) != 'H') Advance(&team, hostage);
  ExitProcess(Debrief(&team) ? 0 : 1);
}
