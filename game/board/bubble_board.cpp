#include "game/board/bubble_board.h"

void BubbleBoard::Awake() {}
void BubbleBoard::Start() {}
void BubbleBoard::Update() {}
void BubbleBoard::InitBubbleBoard() {}
bool BubbleBoard::IsShiftedRow(int) const { return false; }
Bubble* BubbleBoard::At(int, int) const { return nullptr; }
Bubble* BubbleBoard::AtArray(int, int) const { return nullptr; }
void BubbleBoard::SetAtArray(int, int, Bubble*) {}
void BubbleBoard::GrowGrid() {}
void BubbleBoard::UpdateLoadingMap() {}
Bubble* BubbleBoard::CreateBubbleAt(int, int, int, int, int, int) { return nullptr; }
void BubbleBoard::SetBubbleLinks(Bubble*) {}
void BubbleBoard::AddLinkedBubbles(Bubble*, Bubble*) {}
std::vector<engine::Ref<Bubble>> BubbleBoard::GetNormalList() const { return {}; }
bool BubbleBoard::isRandomID(int) const { return false; }
int BubbleBoard::GetRandomNormalBubble(int) { return 0; }
int BubbleBoard::GetRandomColor() { return 0; }
bool BubbleBoard::IsValidPosition(int, int) { return false; }
engine::Vector3 BubbleBoard::IndexToPosition(int, int) { return {}; }
void BubbleBoard::ResetBadBubbles(int, int) {}
void BubbleBoard::ResetGiftBubble(Bubble*) {}
void BubbleBoard::GetRandomGiftBubble(Bubble*, const std::string&) {}
