#include "tools/shooter_headless/autopilot.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/list.h"
#include "game/game_state.h"
#include "game/title.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"

namespace {

constexpr int32_t ShipRow = 568;
constexpr int32_t ShipRightmost = 768;
constexpr int32_t ShotRow = ShipRow - 32;  // where a player shot starts
constexpr int32_t PlayerShotSpeed = 8;
constexpr int32_t EnemyShotSpeed = 5;
constexpr int32_t FormationRight = 767;  // the sweep turns at these
constexpr int32_t FormationLeft = 0;
constexpr int32_t LettersLanded = 300;
// In play the pointer stays below the menu's items, so that the title is entered with none
// under it and no press can reach "Beenden".
constexpr int32_t PlayPointerY = 500;
constexpr int32_t ItemX = 400;
// "Spiel starten", "Gegner", "Feuerwerk", "Beenden".
constexpr int32_t ItemCentreY[] = {245, 315, 385, 455};
constexpr int32_t KeyEscape = 1;
constexpr int32_t KeySpace = 57;
// A cell's opaque ring spans a little under 32 pixels; closer than this is a hit.
constexpr int32_t HitReach = 34;

enum class TitleStep { Choose, Aim, Open, Watch, Close, Rest, AimStart, Press, AimQuit, Quit };

struct Pilot {
    bool started = false;
    uint64_t random = 0;
    void (*written)(const std::string& lines) = nullptr;
    std::string lines;       // the next frame's events
    int32_t quietUntil = 0;  // no events for frames up to this one (see SwitchAwayAndBack)
    int32_t quitAfter = 0;   // 0: never
    bool switchAway = true;
    int32_t titles = 0;      // entered so far
    bool quitting = false;   // in this title
    // Title.
    bool inTitle = false;
    TitleStep step = TitleStep::Choose;
    int32_t item = 1;
    int32_t wait = 0;
    int32_t visitsLeft = 0;
    int32_t visitedItem = 0;  // 2 or 3 once a screen was visited in this title
    // Play: what this life is like.
    int32_t lives = -1;
    int32_t carefulFrames = 0;
    int32_t carelessFrames = 0;
    bool shieldsInsteadOfDodging = false;
    bool shieldByKey = false;
    int32_t shieldTap = 0;
    int32_t escapeDelay = 0;
};

Pilot P;

// splitmix64: the autopilot's own numbers, so that the game's generator is left alone.
uint64_t NextNumber() {
    uint64_t z = (P.random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(NextNumber() % static_cast<uint64_t>(high - low + 1));
}

bool OneIn(int32_t n) { return NextNumber() % static_cast<uint64_t>(n) == 0; }

// The input wanted in the next frame: -1 leaves a button or key as it is.
struct Want {
    bool point = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button[3] = {-1, -1, -1};
    int32_t escape = -1;
    int32_t space = -1;
};

[[gnu::format(printf, 2, 3)]] void Emit(int32_t frame, const char* format, ...) {
    char line[64];
    int length = std::snprintf(line, sizeof line, "%d ", frame);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line + length, sizeof line - static_cast<size_t>(length), format, arguments);
    va_end(arguments);
    P.lines += line;
    P.lines += '\n';
}

// A press when the button should be down and is up, and the other way round; the state is the
// game's own reading, so input lost while the program was away is simply sent again.
void EmitWanted(int32_t frame, const Want& want) {
    if (want.point && (MouseX() != want.x || MouseY() != want.y))
        Emit(frame, "moveto %d %d", want.x, want.y);
    for (int32_t b = 1; b <= 3; ++b) {
        int32_t wanted = want.button[b - 1];
        if (wanted < 0 || wanted == MouseButton(b)) continue;
        Emit(frame, "%s %d", wanted ? "press" : "release", b);
    }
    for (auto [code, wanted] :
         {std::pair{KeyEscape, want.escape}, std::pair{KeySpace, want.space}}) {
        if (wanted < 0 || wanted == (IsKeyDown(code) != 0 ? 1 : 0)) continue;
        Emit(frame, "%s %d", wanted ? "keydown" : "keyup", code);
    }
}

// A button pressed in one frame and let go in the next: one shot per two frames.
int32_t Tapped(int32_t button) { return MouseButton(button) ? 0 : 1; }

void ReleaseAll(Want& want) {
    for (int32_t& b : want.button) b = 0;
    want.escape = 0;
    want.space = 0;
}

// ----- The title ---------------------------------------------------------------------------

// The first title of a run shows both screens before the first game; a title entered after
// the frame to quit from ends the program.
void EnterTitle(int32_t frame) {
    P.inTitle = true;
    P.quitting = P.quitAfter > 0 && frame > P.quitAfter;
    P.step = TitleStep::Choose;
    P.visitedItem = 0;
    int32_t roll = Between(0, 99);
    P.visitsLeft = P.titles++ == 0 ? 2 : roll < 50 ? 0 : roll < 85 ? 1 : 2;
}

void Title(int32_t frame, Want& want) {
    if (!P.inTitle) EnterTitle(frame);
    ReleaseAll(want);
    want.point = true;
    want.x = ItemX;
    if (P.quitting && P.step != TitleStep::AimQuit && P.step != TitleStep::Quit) {
        // The item must be under the pointer for a menu pass before the press.
        P.item = 4;
        P.step = TitleStep::AimQuit;
        P.wait = Between(3, 40);
    }
    if (P.step == TitleStep::Choose) {
        if (P.visitsLeft > 0) {
            // A second visit goes to the other screen.
            P.item = P.visitedItem ? 5 - P.visitedItem : Between(2, 3);
            P.visitedItem = P.item;
            P.step = TitleStep::Aim;
            P.wait = Between(5, 40);
        } else {
            P.item = 1;
            P.step = TitleStep::AimStart;
            P.wait = Between(3, 40);  // a menu pass must see the pointer on the item first
        }
    }
    want.y = ItemCentreY[P.item - 1];
    switch (P.step) {
    case TitleStep::Choose: break;
    case TitleStep::Aim:
        if (--P.wait <= 0) {
            P.step = TitleStep::Open;
            P.wait = Between(2, 12);
        }
        break;
    case TitleStep::Open:
        // A click opens the screen, which stays until the next press.
        want.button[0] = 1;
        if (--P.wait <= 0) {
            P.step = TitleStep::Watch;
            P.wait = Between(20, 240);
        }
        break;
    case TitleStep::Watch:
        if (--P.wait <= 0) {
            P.step = TitleStep::Close;
            P.wait = Between(2, 12);
        }
        break;
    case TitleStep::Close:
        want.button[0] = 1;
        if (--P.wait <= 0) {
            P.step = TitleStep::Rest;
            P.wait = Between(5, 30);
            --P.visitsLeft;
        }
        break;
    case TitleStep::Rest:
        if (--P.wait <= 0) P.step = TitleStep::Choose;
        break;
    case TitleStep::AimStart:
        if (--P.wait <= 0) P.step = TitleStep::Press;
        break;
    case TitleStep::Press: want.button[0] = 1; break;
    case TitleStep::AimQuit:
        if (--P.wait <= 0) P.step = TitleStep::Quit;
        break;
    case TitleStep::Quit: want.button[0] = 1; break;
    }
}

// ----- Play --------------------------------------------------------------------------------

void NewLife() {
    P.lives = GameState.Lives;
    int32_t roll = Between(0, 99);
    P.carefulFrames = roll < 20 ? Between(100, 600) : roll < 80 ? Between(600, 3000)
                                                               : Between(3000, 10000);
    P.carelessFrames = 0;
    P.shieldsInsteadOfDodging = OneIn(3);
    P.shieldByKey = OneIn(2);
    P.shieldTap = 0;
    P.escapeDelay = Between(0, 90);
}

ListElement* FirstOf(const ListVariable& list) {
    return list.Header ? list.Header->First : nullptr;
}

// The formation's sweep over the next frames, as the frame loop does it: how far it has moved
// after steps sweeps.
int32_t SweepOffset(int32_t steps, int32_t minX, int32_t maxX) {
    int32_t direction = GameState.MovingLeft ? -1 : GameState.MovingRight ? 1 : 0;
    int32_t offset = 0;
    for (int32_t i = 0; i < steps; ++i) {
        if (maxX + offset >= FormationRight) direction = -1;
        if (minX + offset <= FormationLeft) direction = 1;
        offset += direction * GameState.FormationSpeed;
    }
    return offset;
}

// Where to stand so that a shot fired now meets an enemy of the lowest row: the one nearest
// to the ship, led by the formation's sweep over the shot's flight. False without enemies.
bool AimPoint(int32_t* x) {
    int32_t lowest = -1, minX = 0, maxX = 0;
    bool any = false;
    for (ListElement* e = FirstOf(GameState.Enemies); e; e = e->Next) {
        const EnemyPayload& enemy = *PayloadOf<EnemyPayload>(e);
        minX = any ? std::min<int32_t>(minX, enemy.X) : enemy.X;
        maxX = any ? std::max<int32_t>(maxX, enemy.X) : enemy.X;
        lowest = std::max<int32_t>(lowest, enemy.Y);
        any = true;
    }
    if (!any) return false;
    const EnemyPayload* target = nullptr;
    for (ListElement* e = FirstOf(GameState.Enemies); e; e = e->Next) {
        const EnemyPayload& enemy = *PayloadOf<EnemyPayload>(e);
        if (enemy.Y != lowest) continue;
        if (!target ||
            std::abs(enemy.X - GameState.PlayerX) < std::abs(target->X - GameState.PlayerX))
            target = &enemy;
    }
    int32_t flight = std::max(0, (ShotRow - lowest) / PlayerShotSpeed);
    *x = std::clamp(target->X + SweepOffset(flight, minX, maxX), 0, ShipRightmost);
    return true;
}

// Whether an enemy shot meets the ship at x in this frame or one of the next two.
bool Dangerous(int32_t x) {
    for (ListElement* e = FirstOf(GameState.EnemyShots); e; e = e->Next) {
        const ShotPayload& shot = *PayloadOf<ShotPayload>(e);
        if (std::abs(shot.X - x) >= HitReach) continue;
        for (int32_t t = 0; t <= 2; ++t)
            if (std::abs(shot.Y + t * EnemyShotSpeed - ShipRow) < HitReach) return true;
    }
    return false;
}

int32_t NearestSafe(int32_t x) {
    for (int32_t d = 0; d <= ShipRightmost; d += 4)
        for (int32_t candidate : {x - d, x + d})
            if (candidate >= 0 && candidate <= ShipRightmost && !Dangerous(candidate))
                return candidate;
    return x;
}

// The enemy shot nearest to landing, for a pilot who has stopped caring.
bool NearestEnemyShot(int32_t* x) {
    int32_t best = -1;
    for (ListElement* e = FirstOf(GameState.EnemyShots); e; e = e->Next) {
        const ShotPayload& shot = *PayloadOf<ShotPayload>(e);
        if (shot.Y <= ShipRow && shot.Y > best) {
            best = shot.Y;
            *x = std::clamp<int32_t>(shot.X, 0, ShipRightmost);
        }
    }
    return best >= 0;
}

void Play(Want& want) {
    P.inTitle = false;
    if (GameState.Lives != P.lives) NewLife();
    want.point = true;
    want.x = MouseX();
    want.y = PlayPointerY;
    if (GameState.Lives == 0) {
        // Game over: everything let go, and Escape once the letters have landed.
        ReleaseAll(want);
        if (GameState.GameOverY == LettersLanded && P.escapeDelay-- <= 0) want.escape = 1;
        return;
    }
    want.escape = 0;
    bool alive = GameState.PlayerReady == 1 && GameState.PlayerHit == 0;
    bool careful = P.carefulFrames > 0;
    if (alive) {
        if (careful)
            --P.carefulFrames;
        else
            ++P.carelessFrames;
    }
    int32_t aim = 0;
    bool target = AimPoint(&aim);
    if (target) want.x = aim;
    bool shield = false;
    if (careful) {
        if (P.shieldTap == 0 && GameState.ShieldEnergy >= 50 && OneIn(600))
            P.shieldTap = Between(10, 80);
        if (P.shieldTap > 0) {
            --P.shieldTap;
            shield = true;
        }
        if (Dangerous(want.x)) {
            if (P.shieldsInsteadOfDodging && GameState.ShieldEnergy > 0)
                shield = true;
            else
                want.x = NearestSafe(want.x);
        }
    } else if (P.carelessFrames > 1500) {
        NearestEnemyShot(&want.x);  // walks into the fire
    }
    want.button[0] = target && !shield ? Tapped(1) : 0;
    want.button[1] = target && !shield && GameState.HasTripleShots && OneIn(90) ? Tapped(2) : 0;
    want.button[2] = shield && !P.shieldByKey ? 1 : 0;
    want.space = shield && P.shieldByKey ? 1 : 0;
}

// Away for the next frame and back in the one after, with nothing else queued for these two:
// the program takes no input while it is away.
void SwitchAwayAndBack(int32_t next) {
    Emit(next, "focus lost");
    Emit(next + 1, "focus gained");
    P.quietUntil = next + 1;
}

}  // namespace

void AimFromGamePointer() {
    HeadlessSetPointerSource([](int32_t* x, int32_t* y) {
        *x = MouseX();
        *y = MouseY();
    });
}

void StartAutopilot(const AutopilotSettings& settings) {
    AimFromGamePointer();
    P = Pilot();
    P.started = true;
    P.random = settings.seed;
    P.written = settings.written;
    P.quitAfter = settings.quitAfter;
    P.switchAway = settings.switchAway;
}

void AutopilotPassEnded(int32_t frame) {
    if (!P.started) return;
    int32_t next = frame + 1;
    if (next <= P.quietUntil) return;
    P.lines.clear();
    Want want;
    if (P.switchAway && OneIn(5000)) {
        SwitchAwayAndBack(next);
    } else {
        switch (CurrentScreen) {
        case Screen::Intro: break;  // the intro reads no mouse
        case Screen::Title:
        case Screen::Enemies:
        case Screen::Fireworks: Title(frame, want); break;
        case Screen::Play: Play(want); break;
        }
        EmitWanted(next, want);
    }
    if (P.lines.empty()) return;
    std::string error;
    if (!HeadlessAddInputEvents(P.lines, &error)) {
        std::fprintf(stderr, "shooter-headless: autopilot: %s\n", error.c_str());
        std::abort();
    }
    if (P.written) P.written(P.lines);
}
