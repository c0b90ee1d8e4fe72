#pragma once
// How the game's animations look when drawn: the bubbles' touch, pops and breaks, the effect
// balls, the lanterns, the freed-kid display and the smoke cover, by the names the game plays.
void RegisterMotions();
