#include "game/board/bubble_board.h"

void BubbleBoard::GetConnectedBubble(Bubble*, std::vector<engine::Ref<Bubble>>&, bool, int, int, int) {}
void BubbleBoard::ClearVisited(bool) {}
void BubbleBoard::UpdateProcessList() {}
void BubbleBoard::GetLockedChainList(Bubble*) {}
bool BubbleBoard::CanRemovable(Bubble*) { return false; }
bool BubbleBoard::CanRemovableID(int) { return false; }
void BubbleBoard::DropEveryThing() {}
