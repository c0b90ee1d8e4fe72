#include "game/board/bubble_board.h"

void BubbleBoard::UpdateBoardedBubbles() {}
engine::Routine BubbleBoard::UpdateMoving(float) { co_return; }
void BubbleBoard::MovingBack(float) {}
void BubbleBoard::UpdateWinLose() {}
void BubbleBoard::StartScrollPass() {}
