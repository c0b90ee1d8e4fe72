#include "game/board/bubble_board.h"

void BubbleBoard::UpdateFlyingBubble() {}
Bubble* BubbleBoard::MeetAnyBubble(engine::Vector3, bool, Bubble*) { return nullptr; }
void BubbleBoard::CalculateVelocity(Bubble*, Bubble*) {}
void BubbleBoard::AddFlyingBubble(Bubble*, Bubble*) {}
void BubbleBoard::AddFlyingBubble(Bubble*, int, int) {}
void BubbleBoard::AppendFlyingBubble(Bubble*, int, int, int) {}
engine::Routine BubbleBoard::MoveTouchedBubble(engine::Ref<Bubble>, engine::Ref<Bubble>) { co_return; }
void BubbleBoard::AddCannonBubble(Bubble*, int, int) {}
