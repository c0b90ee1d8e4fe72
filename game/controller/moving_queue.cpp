#include "game/controller/moving_queue.h"

void MovingQueue::moveTo(engine::Vector3, float, engine::Vector3, NextAction, float) {}
engine::Routine MovingQueue::tweenTo(engine::Vector3, float, engine::Vector3, NextAction, float) { co_return; }
engine::Routine MovingQueue::tweenToLocal(engine::Vector3, float, engine::Vector3, NextAction) { co_return; }
void MovingQueue::moveToLocal(engine::Vector3, float, engine::Vector3, NextAction) {}
