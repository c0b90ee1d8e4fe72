#include "game/board/bubble_board.h"

void BubbleBoard::UpdateProccessListForSpecialBubble(Bubble*, std::vector<engine::Ref<Bubble>>*,
                                                     std::vector<engine::Ref<Bubble>>*) {}
void BubbleBoard::FireProcess(Bubble*, std::vector<engine::Ref<Bubble>>*) {}
void BubbleBoard::WaterProcess(Bubble*, int, int) {}
void BubbleBoard::VineBubbleProcess(Bubble*, int, int, int, int) {}
void BubbleBoard::SunBubbleProcess(Bubble*) {}
void BubbleBoard::FVSBubbleProcess(Bubble*) {}
void BubbleBoard::WVSBubbleProcess(Bubble*) {}
engine::Routine BubbleBoard::WaitBoardMoving(float, engine::Ref<Bubble>) { co_return; }
