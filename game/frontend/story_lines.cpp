// The subtitle lines of the two story scenes, as in assets/text/story.txt.
#include "game/frontend/frontend.h"

namespace {
// Times count hundredths from the scene's start, the same clock that Scene in story_intro.cpp uses
// to move the actors, so a change here must keep step with the spans there: the line at 1500
// appears just before the villain's walk begins at 1501. Rows run in time order without overlap,
// and the last ends at 8200, inside the scene's end of 8300; later text would be cut off.
constexpr StoryLine kIntroLines[] = {
    {300, 600, "IT WAS A WARM AND BRIGHT SUNNY DAY;"},
    {700, 1000, "QUIB PLAYED HIS FAVOURITE GAME;"},
    {1100, 1400, "IT WAS CALLED SMOLDERIX;"},
    {1500, 1800, "SUDDENLY AN EVIL MONSTER SHOWED UP;"},
    {1900, 2200, "IT CALLED ITSELF GROMP AND CAME OUT OF"},
    {2300, 2600, "ITS DUNGEON TO SPEAK TO QUIB;"},
    {2800, 3100, "<GROMP> HEY KIDDO@ WHATCHA DOING THERE?"},
    {3200, 3500, "<QUIB> I AM PLAYING WITH MY HANDHELD;"},
    {3600, 3900, "<GROMP> A HANDHELD? LET ME SEE THAT@"},
    {4000, 4300, "<QUIB> NO WAY@ IT IS MINE@"},
    {4400, 4700, "<QUIB> GO AND GET YOUR OWN HANDHELD@"},
    {4800, 5100, "<GROMP> HA HA@ I NEVER ASK TWICE;"},
    {5200, 5500, "<GROMP> I WILL TAKE IT TO MY DUNGEON;"},
    {5600, 5900, "<GROMP> COME AND GET IT IF YOU DARE@"},
    {6200, 6500, "<QUIB> HEY@ GIVE ME BACK MY HANDHELD@"},
    {6600, 6900, "<QUIB> WAIT FOR ME@ I AM COMING@"},
    {7100, 7400, "SO QUIB FOLLOWED GROMP"},
    {7500, 7800, "INTO HIS DUNGEON NOT KNOWING OF"},
    {7900, 8200, "THE DANGER THAT LAY AHEAD;;;"},
};
// Same row layout and rising order as the intro table. The pauses are uneven: after 4700 no line
// is due until 5400, and after 6700 none until 7600.
constexpr StoryLine kEndingLines[] = {
    {300, 600, "<GROMP> YOU@ HOW DID YOU GET IN HERE?"},
    {700, 1000, "<GROMP> NOBODY GETS THROUGH MY DUNGEON@"},
    {1200, 1500, "<QUIB> I DID@ NOW GIVE IT BACK@"},
    {1600, 1900, "<QUIB> I WANT MY HANDHELD BACK;"},
    {2000, 2300, "<GROMP> NEVER@ I CANNOT STOP PLAYING@"},
    {2400, 2700, "<QUIB> YOU DO NOT EVEN KNOW ITS NAME;"},
    {2800, 3100, "<GROMP> OF COURSE I DO; IT IS;;;"},
    {3200, 3500, "<GROMP> UMM;;; WAIT;;;"},
    {3600, 3900, "<GROMP> IT IS ON THE TIP OF MY TONGUE;"},
    {4000, 4300, "<GROMP> SMOLDERIX?"},
    {4400, 4700, "<QUIB> RIGHT@ DO YOU KNOW WHAT IT DOES?"},
    {5400, 5700, "<QUIB> IT SMOLDERS@ HA HA@"},
    {6000, 6300, "<QUIB> TOBB@ I GOT MY HANDHELD BACK@"},
    {6400, 6700, "<QUIB> HUH? WHY IS IT GETTING SO HOT?"},
    {7600, 7900, "<TOBB> OH QUIB;;; READ THE MANUAL@"},
};
}  // namespace

// The count comes from the table's own size, so a new row is passed on without other edits. count
// is written unchecked and must not be null.
const StoryLine* ScreenIntroLines(int* count) {
  *count = static_cast<int>(sizeof kIntroLines / sizeof kIntroLines[0]);
  // The table has static storage, so the pointer stays valid and the caller has nothing to free.
  return kIntroLines;
}

const StoryLine* ScreenEndingLines(int* count) {
  *count = static_cast<int>(sizeof kEndingLines / sizeof kEndingLines[0]);
  return kEndingLines;
}
