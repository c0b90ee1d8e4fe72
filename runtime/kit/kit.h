#pragma once
// The scene-authoring kit in one include: node keys, wiring, templates, build scopes and the
// standard tick rig.
#include "nodes/node_key.h"
#include "runtime/kit/build_scope.h"
#include "runtime/kit/connect.h"
#include "runtime/kit/template.h"
#include "runtime/kit/tick_rig.h"
