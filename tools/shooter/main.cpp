// shooter: the game on the play backend. It takes no arguments; run it in the folder that
// holds shooter.pak.
#include "game/startup.h"

int main() { GameMain(); }
