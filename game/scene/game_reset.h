#pragma once
// A fresh start for another game in the same process (tests, the automatic player): a new
// engine and device, an empty level table, and every class-wide value of the game as it starts.
// The random stream is left unseeded; the caller seeds it.
void ResetGameRun();
